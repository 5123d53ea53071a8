#include "StatementImportWriter.h"

#include "data/ChangeLog.h"
#include "data/Identifiers.h"
#include "data/RowWriter.h"
#include "funds/RunningBalance.h"

#include <QHash>
#include <QSet>

namespace {

// What makes two lines the same transaction, as two independent 64-bit
// hashes: half a million lines are compared without holding their texts
// twice, and two different lines sharing both halves is out of reach.
struct LineKey {
    quint64 a = 0, b = 0;
    bool operator==(const LineKey &o) const { return a == o.a && b == o.b; }
};
size_t qHash(const LineKey &k, size_t seed = 0)
{
    return size_t(k.a) ^ seed;
}

// Texts in UTF-8, blanks around them trimmed.
LineKey keyOf(QDate date, Money debit, Money credit, QByteArrayView summary, QByteArrayView number)
{
    const qint64 day = date.toJulianDay();
    summary = summary.trimmed();
    number = number.trimmed();
    return {quint64(qHashMulti(0x4B6F7672, day, debit.units(), credit.units(), summary, number)),
            quint64(qHashMulti(0x656C3236, number, summary, credit.units(), debit.units(), day))};
}

LineKey keyOfId(QByteArrayView id)
{
    return {quint64(qHash(id, 0x4B6F7672)), quint64(qHash(id, 0x656C3236))};
}

// Partners by their exact name, so a counterparty the file names is linked
// to its partner; a name two partners share links to neither.
QHash<QString, QVariant> partnersByName(Database &db)
{
    QHash<QString, QVariant> byName;
    QSet<QString> shared;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, client_name FROM clientinfo WHERE client_name IS NOT NULL"));
    while (q.next()) {
        const QString name = q.value(1).toString().simplified();
        if (name.isEmpty())
            continue;
        if (byName.contains(name))
            shared.insert(name);
        byName.insert(name, q.value(0).toString());
    }
    for (const QString &name : shared)
        byName.remove(name);
    return byName;
}

// Which lines the account holds already (see MarkDuplicateLines).
std::vector<bool> HeldLines(Database &db, const QString &accountId, const StatementLines &lines)
{
    std::vector<bool> held(size_t(lines.size()), false);
    if (lines.isEmpty())
        return held;
    QDate from = lines.date(0), to = from;
    bool anyId = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        from = std::min(from, lines.date(i));
        to = std::max(to, lines.date(i));
        anyId = anyId || !lines.transactionId(i).isEmpty();
    }
    QSet<LineKey> heldIds;
    if (anyId) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT trans_id FROM check_bank WHERE bank_id = ? AND trans_id IS NOT NULL"),
                              {accountId});
        while (q.next())
            heldIds.insert(keyOfId(q.value(0).toString().toUtf8()));
    }
    QHash<LineKey, int> heldAll, heldTyped; // every held line; those without a bank id
    QSqlQuery q = db.exec(QStringLiteral("SELECT inout_date, in_money, out_money, summary, invoice_no, trans_id FROM check_bank "
                                         "WHERE bank_id = ? AND inout_date >= ? AND inout_date < ?"),
                          {accountId, from.startOfDay(), to.addDays(1).startOfDay()});
    while (q.next()) {
        const LineKey key = keyOf(Database::toDate(q.value(0)), Money::fromDb(q.value(1)), Money::fromDb(q.value(2)),
                                  q.value(3).toString().trimmed().toUtf8(), q.value(4).toString().trimmed().toUtf8());
        ++heldAll[key];
        if (q.value(5).isNull() || q.value(5).toString().isEmpty())
            ++heldTyped[key];
    }
    // The same bank id twice in one file: the second is the first again.
    // Found by sorting the ids' hashes and comparing the texts of equal ones.
    std::vector<bool> repeated(size_t(lines.size()), false);
    if (anyId) {
        std::vector<std::pair<quint64, quint32>> ids;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!lines.transactionId(i).isEmpty())
                ids.emplace_back(keyOfId(lines.transactionId(i)).a, quint32(i));
        std::sort(ids.begin(), ids.end());
        for (size_t k = 1; k < ids.size(); ++k)
            for (size_t j = k; j-- > 0 && ids[j].first == ids[k].first;)
                if (lines.transactionId(ids[j].second) == lines.transactionId(ids[k].second)) {
                    repeated[ids[k].second] = true; // sorted by index within a hash: k comes later in the file
                    break;
                }
    }
    // Counting equals only matters where the account holds some.
    QHash<LineKey, int> seenPlain, seenWithId;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView id = lines.transactionId(i);
        if (!id.isEmpty() && (repeated[size_t(i)] || heldIds.contains(keyOfId(id)))) {
            held[size_t(i)] = true;
            continue;
        }
        QHash<LineKey, int> &counts = id.isEmpty() ? heldAll : heldTyped;
        if (counts.isEmpty())
            continue;
        const LineKey key = keyOf(lines.date(i), lines.bankDebit(i), lines.bankCredit(i), lines.summary(i), lines.settlementNo(i));
        const int there = counts.value(key);
        if (there > 0)
            held[size_t(i)] = ++(id.isEmpty() ? seenPlain : seenWithId)[key] <= there;
    }
    return held;
}

struct Cancelled {};

} // namespace

void MarkDuplicateLines(Database &db, const QString &accountId, StatementLines &lines)
{
    const std::vector<bool> held = HeldLines(db, accountId, lines);
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines.setDuplicate(i, held[size_t(i)]);
}

StatementImportResult WriteImportedLines(Database &db, const QString &accountId, const QString &operatorId,
                                         const QString &payType, const StatementLines &lines, const ImportProgress &progress)
{
    StatementImportResult r;
    using K = BulkInsert::Kind;
    BulkInsert insert(db, QStringLiteral("check_bank"),
                      {{QStringLiteral("id")}, {QStringLiteral("bank_id")}, {QStringLiteral("inout_date"), K::Moment},
                       {QStringLiteral("summary")}, {QStringLiteral("pay_type")}, {QStringLiteral("invoice_no")},
                       {QStringLiteral("client_id")}, {QStringLiteral("client_name")}, {QStringLiteral("in_money"), K::Integer},
                       {QStringLiteral("out_money"), K::Integer}, {QStringLiteral("end_money"), K::Integer},
                       {QStringLiteral("io_type")}, {QStringLiteral("handleuser_id")}, {QStringLiteral("handledate"), K::Moment},
                       {QStringLiteral("state")}, {QStringLiteral("check_state")}, {QStringLiteral("note")},
                       {QStringLiteral("trans_id")}});
    try {
        Transaction tx(db);
        // Two workstations importing into one account queue here.
        if (db.scalar(QStringLiteral("SELECT is_bank FROM bankinfo WHERE id = ?") + db.forUpdate(), {accountId}).toString() != u"1") {
            r.error = QStringLiteral("请选择银行账户，否则无法导入对账单！");
            return r;
        }
        const std::vector<bool> held = HeldLines(db, accountId, lines);
        std::vector<quint32> fresh;
        fresh.reserve(size_t(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (held[size_t(i)])
                ++r.duplicates;
            else
                fresh.push_back(quint32(i));
        }
        if (fresh.empty()) {
            tx.commit();
            return r;
        }
        const int count = int(fresh.size());
        QDate earliest = lines.date(fresh.front());
        bool inDateOrder = true;
        for (size_t k = 1; k < fresh.size(); ++k) {
            earliest = std::min(earliest, lines.date(fresh[k]));
            inDateOrder = inDateOrder && lines.date(fresh[k - 1]) <= lines.date(fresh[k]);
        }
        // The usual month: every new line after the last one held. Their
        // balances follow from the one before them as they are written;
        // otherwise the account's balances are repaired once afterwards.
        const bool appended = inDateOrder && !db.scalar(QStringLiteral("SELECT 1 FROM check_bank WHERE bank_id = ? AND inout_date >= ? LIMIT 1"),
                                         {accountId, earliest.startOfDay()}).isValid();
        Money balance = appended ? BalanceBefore(db, Ledger::StatementLines, accountId, earliest.startOfDay()) : Money();
        if (!balance.isWithinBalanceLimit())
            throw BalanceOutOfRange();
        // The balance order puts the larger id first within a day, so the
        // file's first line of a day gets the largest.
        const IdRange ids = NewIdRange(db, QStringLiteral("Check_Bank"), count);
        const QHash<QString, QVariant> partners = partnersByName(db);
        const QString now = Database::toDbText(db.ServerNow());
        const QString fallbackPayType = payType.trimmed().isEmpty() ? QStringLiteral("其他") : payType.trimmed();
        QDate lastDay;
        QString lastDayText; // days repeat line after line
        QByteArrayView lastCounterparty;
        QString idText, ioType;
        QString partner;
        int firstWrong = -1; // the first line whose balance is not the file's
        Money wrongBalance;
        Money debits, credits;
        for (int k = 0; k < count; ++k) {
            const qsizetype i = fresh[size_t(k)];
            const QDate day = lines.date(i);
            if (day != lastDay) {
                lastDay = day;
                lastDayText = Database::toDbText(day);
            }
            if (appended) {
                balance += ChainAmount(Ledger::StatementLines, lines.bankDebit(i), lines.bankCredit(i));
                if (!balance.isWithinBalanceLimit())
                    throw BalanceOutOfRange();
                const std::optional<Money> stated = lines.fileBalance(i);
                if (stated && *stated != balance && firstWrong < 0) {
                    firstWrong = k;
                    wrongBalance = balance;
                }
            }
            const QByteArrayView counterparty = lines.counterparty(i);
            const QByteArrayView ownPayType = lines.payType(i);
            const QByteArrayView transId = lines.transactionId(i);
            if (counterparty != lastCounterparty) { // a partner's lines often follow one another
                lastCounterparty = counterparty;
                partner = partners.value(QString::fromUtf8(counterparty)).toString();
            }
            idText = ids.at(count - 1 - k);
            ioType = appended ? IoTypeOf(balance) : QStringLiteral("0");
            insert.text(idText).text(accountId).text(lastDayText).utf8(lines.summary(i));
            ownPayType.isEmpty() ? insert.text(fallbackPayType) : insert.utf8(ownPayType);
            insert.utf8(lines.settlementNo(i));
            partner.isEmpty() ? insert.null() : insert.text(partner);
            insert.utf8(counterparty).integer(lines.bankDebit(i).units()).integer(lines.bankCredit(i).units());
            debits += lines.bankDebit(i);
            credits += lines.bankCredit(i);
            insert.integer(balance.units()).text(ioType).text(operatorId).text(now);
            insert.text(u"1").text(u"0").text(u"");
            transId.isEmpty() ? insert.null() : insert.utf8(transId);
            insert.endRow();
            if ((k + 1) % 1000 == 0 && progress && !progress(k + 1, count))
                throw Cancelled{};
        }
        insert.flush();
        if (progress && !progress(count, count))
            throw Cancelled{};
        if (!appended) {
            RecalcBalancesFrom(db, Ledger::StatementLines, accountId, earliest.startOfDay());
            // Read inside the transaction: the balances as this import left
            // them, one pass over the rows from the first new day on.
            QSqlQuery q = db.exec(QStringLiteral("SELECT id, end_money FROM check_bank WHERE bank_id = ? AND inout_date >= ?"),
                                  {accountId, earliest.startOfDay()});
            while (q.next()) {
                const int at = ids.indexOf(q.value(0).toString());
                if (at < 0)
                    continue;
                const int k = count - 1 - at; // its place among the fresh lines
                const std::optional<Money> stated = lines.fileBalance(fresh[size_t(k)]);
                const Money stored = Money::fromDb(q.value(1));
                if (stated && *stated != stored && (firstWrong < 0 || k < firstWrong)) {
                    firstWrong = k;
                    wrongBalance = stored;
                }
            }
        }
        if (firstWrong >= 0) {
            const qsizetype i = fresh[size_t(firstWrong)];
            r.balanceWarning = QStringLiteral("第 %1 行（%2）文件中的余额为 %3，导入后对账单余额为 %4。\n请检查该账户的对账单期初余额和此前录入的对账单。")
                                   .arg(lines.source(i))
                                   .arg(lines.date(i).toString(QStringLiteral("yyyy-MM-dd")),
                                        lines.fileBalance(i)->toGroupedString(), wrongBalance.toGroupedString());
        }
        // One row for the whole file: its lines by their keys, and its sums.
        LogEvent(db, ChangeKind::Imported, QStringLiteral("check_bank"),
                 QJsonObject{{QStringLiteral("lines"), count},
                             {QStringLiteral("first_id"), ids.at(count - 1)},
                             {QStringLiteral("last_id"), ids.at(0)},
                             {QStringLiteral("in_money"), debits.toPlainString()},
                             {QStringLiteral("out_money"), credits.toPlainString()},
                             {QStringLiteral("duplicates"), r.duplicates}},
                 {accountId, QString(), QString()});
        tx.commit();
        r.added = count;
    } catch (const Cancelled &) {
        r = StatementImportResult{};
        r.cancelled = true;
        r.error = QStringLiteral("导入已取消，没有导入任何对账单。");
    }
    return r;
}
