#include "StatementImportWriter.h"

#include "data/Identifiers.h"
#include "funds/RunningBalance.h"

#include <QHash>
#include <QSet>

namespace {

// What makes two lines without a bank id the same transaction.
QString sameKey(QDate date, Money debit, Money credit, const QString &summary, const QString &number)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(date.toString(Qt::ISODate))
        .arg(debit.units())
        .arg(credit.units())
        .arg(summary.trimmed(), number.trimmed());
}

QString keyOf(const ImportedLine &l)
{
    return sameKey(l.date, l.bankDebit, l.bankCredit, l.summary, l.settlementNo);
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

// The first written line whose stored balance is not the one its file
// states, as a sentence; empty when all agree or the file states none.
QString BalanceDisagreement(Database &db, const QString &accountId, QDate earliest, const QStringList &ids,
                            const QList<const ImportedLine *> &fresh)
{
    // One read of the balances from the first new day on, not one per line.
    QHash<QString, Money> stored;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, end_money FROM check_bank WHERE bank_id = ? AND inout_date >= ?"),
                          {accountId, earliest.startOfDay()});
    while (q.next())
        stored.insert(q.value(0).toString(), Money::fromDb(q.value(1)));
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        const ImportedLine &l = *fresh[i];
        if (!l.fileBalance)
            continue;
        const Money balance = stored.value(ids[fresh.size() - 1 - i]);
        if (balance != *l.fileBalance)
            return QStringLiteral("第 %1 行（%2）文件中的余额为 %3，导入后对账单余额为 %4。\n请检查该账户的对账单期初余额和此前录入的对账单。")
                .arg(l.source)
                .arg(l.date.toString(QStringLiteral("yyyy-MM-dd")), l.fileBalance->toGroupedString(), balance.toGroupedString());
    }
    return {};
}

} // namespace

void MarkDuplicateLines(Database &db, const QString &accountId, QList<ImportedLine> &lines)
{
    if (lines.isEmpty())
        return;
    QDate from = lines.first().date, to = from;
    bool anyId = false;
    for (const ImportedLine &l : lines) {
        from = std::min(from, l.date);
        to = std::max(to, l.date);
        anyId = anyId || !l.transactionId.isEmpty();
    }
    QSet<QString> heldIds;
    if (anyId) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT trans_id FROM check_bank WHERE bank_id = ? AND trans_id IS NOT NULL"),
                              {accountId});
        while (q.next())
            heldIds.insert(q.value(0).toString());
    }
    QHash<QString, int> heldAll, heldTyped; // every held line; those without a bank id
    QSqlQuery q = db.exec(QStringLiteral("SELECT inout_date, in_money, out_money, summary, invoice_no, trans_id FROM check_bank "
                                         "WHERE bank_id = ? AND inout_date >= ? AND inout_date < ?"),
                          {accountId, from.startOfDay(), to.addDays(1).startOfDay()});
    while (q.next()) {
        const QString key = sameKey(Database::toDateTime(q.value(0)).date(), Money::fromDb(q.value(1)),
                                    Money::fromDb(q.value(2)), q.value(3).toString(), q.value(4).toString());
        ++heldAll[key];
        if (q.value(5).isNull() || q.value(5).toString().isEmpty())
            ++heldTyped[key];
    }
    QSet<QString> seenIds;
    QHash<QString, int> seenPlain, seenWithId;
    for (ImportedLine &l : lines) {
        const QString key = keyOf(l);
        if (l.transactionId.isEmpty()) {
            l.duplicate = ++seenPlain[key] <= heldAll.value(key);
        } else if (heldIds.contains(l.transactionId) || seenIds.contains(l.transactionId)) {
            l.duplicate = true;
        } else {
            seenIds.insert(l.transactionId);
            l.duplicate = ++seenWithId[key] <= heldTyped.value(key);
        }
    }
}

StatementImportResult WriteImportedLines(Database &db, const QString &accountId, const QString &operatorId,
                                         const QString &payType, QList<ImportedLine> lines)
{
    StatementImportResult r;
    // Prepared before the transaction opens, so on a failure the rollback
    // comes first and the statement is released on a usable connection.
    auto insert = db.prepare(QStringLiteral(
        "INSERT INTO check_bank (id, bank_id, inout_date, summary, pay_type, invoice_no, client_id, client_name, in_money, "
        "out_money, end_money, io_type, handleuser_id, handledate, state, check_state, note, trans_id) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '0', ?, ?, '1', '0', '', ?)"));
    Transaction tx(db);
    // Two workstations importing into one account queue here.
    if (db.scalar(QStringLiteral("SELECT is_bank FROM bankinfo WHERE id = ?") + db.forUpdate(), {accountId}).toString() != u"1") {
        r.error = QStringLiteral("请选择银行账户，否则无法导入对账单！");
        return r;
    }
    MarkDuplicateLines(db, accountId, lines);
    QList<const ImportedLine *> fresh;
    for (const ImportedLine &l : lines) {
        if (l.duplicate)
            ++r.duplicates;
        else
            fresh << &l;
    }
    if (fresh.isEmpty()) {
        tx.commit();
        return r;
    }
    // The balance order puts the larger id first within a day, so the
    // file's first line of a day gets the largest.
    const QStringList ids = NewIds(db, QStringLiteral("Check_Bank"), int(fresh.size()));
    const QHash<QString, QVariant> partners = partnersByName(db);
    const QDateTime now = db.ServerNow();
    const QString fallbackPayType = payType.trimmed().isEmpty() ? QStringLiteral("其他") : payType.trimmed();
    QDate earliest = fresh.first()->date;
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        const ImportedLine &l = *fresh[i];
        earliest = std::min(earliest, l.date);
        insert.run({ids[fresh.size() - 1 - i], accountId, l.date.startOfDay(), l.summary,
                    l.payType.isEmpty() ? fallbackPayType : l.payType, l.settlementNo,
                    partners.value(l.counterparty.simplified()), l.counterparty,
                    QVariant::fromValue(l.bankDebit), QVariant::fromValue(l.bankCredit), operatorId, now,
                    l.transactionId.isEmpty() ? QVariant() : QVariant(l.transactionId)});
    }
    RecalcBalancesFrom(db, Ledger::StatementLines, accountId, earliest.startOfDay());
    // Read inside the transaction: the balances as this import left them.
    r.balanceWarning = BalanceDisagreement(db, accountId, earliest, ids, fresh);
    tx.commit();
    r.added = int(fresh.size());
    return r;
}
