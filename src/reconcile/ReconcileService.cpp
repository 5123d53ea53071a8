#include "ReconcileService.h"

#include "core/Money.h"
#include "data/LoggedRows.h"
#include "data/Options.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {
QString tableOf(ReconcileService::Side side)
{
    return side == ReconcileService::Side::Journal ? QStringLiteral("charge_inout") : QStringLiteral("check_bank");
}

// Pairs per UPDATE: two bound values each, well inside either engine's limit.
constexpr size_t kPairsPerBatch = 500;

struct Row {
    QString id;
    QDate date;
    Money in, out;
    QString number;
    QString method; // pay_type; blank when the row does not say
    bool used = false;
};

// "结算方式和结算号相同": a method both rows name must agree; a row that
// names none (many bank files carry no method) leaves it to the number.
bool sameMethod(const Row &a, const Row &b)
{
    return a.method.isEmpty() || b.method.isEmpty() || a.method == b.method;
}

QString keyOf(Money bankIn, Money bankOut, const QString &number, bool withNumber)
{
    return QStringLiteral("%1|%2|%3").arg(bankIn.units()).arg(bankOut.units()).arg(withNumber ? number : QString());
}
} // namespace

ReconcileService::TickFilter ReconcileService::TickFilterOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"全部")
        return TickFilter::All;
    return t == u"已勾对" ? TickFilter::Ticked : TickFilter::Unticked;
}

namespace {
void narrow(ListQuery &q, const QString &alias, const QString &accountId, ReconcileService::TickFilter filter)
{
    if (filter == ReconcileService::TickFilter::Ticked)
        q.sql += QStringLiteral(" AND %1.check_state = '1'").arg(alias);
    else if (filter == ReconcileService::TickFilter::Unticked)
        q.sql += QStringLiteral(" AND (%1.check_state IS NULL OR %1.check_state <> '1')").arg(alias);
    if (!accountId.isEmpty()) {
        q.sql += QStringLiteral(" AND %1.bank_id = ?").arg(alias);
        q.params << accountId;
    }
    q.orderBy = QStringLiteral("bank_id, inout_date, id DESC");
}
} // namespace

ListQuery ReconcileService::JournalQueryOf(const QString &accountId, QDate from, TickFilter filter)
{
    ListQuery q;
    q.sql = QStringLiteral(
        "SELECT ci.id AS id, ci.io_type AS io_type, ci.bill_no AS bill_no, ci.client_name AS client_name, "
        "ci.pay_type AS pay_type, ci.inout_date AS inout_date, ci.invoice_no AS invoice_no, ci.state AS state, "
        "ci.summary AS summary, ci.bank_id AS bank_id, ci.voucher_word AS voucher_word, ci.voucher_no AS voucher_no, "
        "COALESCE(ci.voucher_word, '') || COALESCE(ci.voucher_no, '') AS voucher_wordno, ci.in_money AS in_money, "
        "ci.out_money AS out_money, ci.end_money AS end_money, COALESCE(ci.check_state, '0') AS check_state, "
        "ci.check_date AS check_date, ci.check_user AS check_user, ci.check_id AS check_id, b.bank_name AS bank_name "
        "FROM charge_inout ci LEFT JOIN bankinfo b ON ci.bank_id = b.id "
        "WHERE b.is_bank = '1' AND ci.inout_date >= ?");
    q.params = {from.startOfDay()};
    narrow(q, QStringLiteral("ci"), accountId, filter);
    return q;
}

ListQuery ReconcileService::StatementQueryOf(const QString &accountId, QDate from, TickFilter filter)
{
    ListQuery q;
    q.sql = QStringLiteral(
        "SELECT cb.id AS id, cb.io_type AS io_type, cb.client_name AS client_name, cb.pay_type AS pay_type, "
        "cb.inout_date AS inout_date, cb.invoice_no AS invoice_no, cb.summary AS summary, cb.bank_id AS bank_id, "
        "cb.in_money AS in_money, cb.out_money AS out_money, cb.end_money AS end_money, "
        "COALESCE(cb.check_state, '0') AS check_state, cb.check_date AS check_date, cb.check_user AS check_user, "
        "cb.check_id AS check_id, b.bank_name AS bank_name "
        "FROM check_bank cb LEFT JOIN bankinfo b ON cb.bank_id = b.id WHERE cb.inout_date >= ?");
    q.params = {from.startOfDay()};
    narrow(q, QStringLiteral("cb"), accountId, filter);
    return q;
}

ReconcileService::Outstanding ReconcileService::outstanding(Side side, const QString &accountId, QDate from)
{
    ListQuery q = side == Side::Journal ? JournalQueryOf(accountId, from, TickFilter::Unticked)
                                        : StatementQueryOf(accountId, from, TickFilter::Unticked);
    QSqlQuery r = db_.exec(QStringLiteral("SELECT count(*), %1, %2 FROM (%3) q")
                               .arg(db_.sumMoney(QStringLiteral("in_money")), db_.sumMoney(QStringLiteral("out_money")), q.sql),
                           q.params);
    Outstanding o;
    if (r.next()) {
        o.count = r.value(0).toInt();
        o.in = Money::fromDb(r.value(1));
        o.out = Money::fromDb(r.value(2));
    }
    return o;
}

bool ReconcileService::tick(Side side, const QString &id, const QString &operatorName)
{
    // A tick by hand pairs with nothing: a link left from an old pair goes.
    Transaction tx(db_);
    LoggedRows logged(db_, tableOf(side), ReconcileService::kTickColumns);
    logged.watch(id);
    const bool ticked = db_.execCount(QStringLiteral("UPDATE %1 SET check_state = '1', check_date = ?, check_user = ?, check_id = NULL "
                                                     "WHERE id = ? AND (check_state IS NULL OR check_state <> '1')")
                                          .arg(tableOf(side)),
                                      {db_.ServerNow(), operatorName, id}) > 0;
    logged.log();
    tx.commit();
    return ticked;
}

bool ReconcileService::untick(Side side, const QString &id)
{
    // An automatic pair comes apart whole: unticking either row unticks its
    // partner and clears the link on both, so neither is left claimed.
    Transaction tx(db_);
    const QString table = tableOf(side);
    const QString other = tableOf(side == Side::Journal ? Side::Statement : Side::Journal);
    QSqlQuery row = db_.exec(QStringLiteral("SELECT check_id FROM %1 WHERE id = ? AND check_state = '1'").arg(table)
                                 + db_.forUpdate(),
                             {id});
    if (!row.next())
        return false;
    const QString partner = row.value(0).toString();
    LoggedRows logged(db_, table, ReconcileService::kTickColumns), loggedPartner(db_, other, ReconcileService::kTickColumns);
    logged.watch(id);
    loggedPartner.watch(partner);
    db_.exec(QStringLiteral("UPDATE %1 SET check_state = '0', check_date = NULL, check_user = NULL, check_id = NULL "
                            "WHERE id = ?").arg(table),
             {id});
    if (!partner.isEmpty())
        db_.exec(QStringLiteral("UPDATE %1 SET check_state = '0', check_date = NULL, check_user = NULL, check_id = NULL "
                                "WHERE id = ? AND check_id = ?").arg(other),
                 {partner, id});
    logged.log();
    loggedPartner.log();
    tx.commit();
    return true;
}

ReconcileService::MatchResult ReconcileService::autoMatch(const MatchOptions &o, const QString &operatorName)
{
    MatchResult result;
    const QDateTime from = o.from.startOfDay();
    const QDateTime to = o.to.addDays(1).startOfDay();
    const QDate today = db_.ServerNow().date();

    // One transaction for the run. The account row is locked first, as the
    // balance repairs do, so a run and a voucher save never wait on each
    // other crosswise; the free rows are locked as they are read (SQLite
    // holds the write lock from the start), so nothing read as free can be
    // ticked by someone else before the pairs are written.
    Transaction tx(db_);
    if (db_.isPostgres())
        db_.exec(QStringLiteral("SELECT id FROM bankinfo WHERE id = ?") + db_.forUpdate(), {o.accountId});
    auto load = [&](const QString &table, const QString &other) {
        std::vector<Row> rows;
        // Free: not ticked, and not the partner a ticked row still points at.
        QSqlQuery q = db_.exec(QStringLiteral("SELECT id, inout_date, in_money, out_money, invoice_no, pay_type FROM %1 t "
                                              "WHERE bank_id = ? AND inout_date >= ? AND inout_date < ? "
                                              "AND (check_state IS NULL OR check_state = '0') "
                                              "AND NOT EXISTS (SELECT 1 FROM %2 o WHERE o.check_id = t.id AND o.check_state = '1') "
                                              "ORDER BY inout_date ASC, id ASC")
                                       .arg(table, other)
                                   + db_.forUpdate(),
                               {o.accountId, from, to});
        while (q.next())
            rows.push_back({q.value(0).toString(), Database::toDate(q.value(1)), Money::fromDb(q.value(2)),
                            Money::fromDb(q.value(3)), q.value(4).toString().trimmed(), q.value(5).toString().trimmed()});
        return rows;
    };
    std::vector<Row> vouchers = load(QStringLiteral("charge_inout"), QStringLiteral("check_bank"));
    std::vector<Row> lines = load(QStringLiteral("check_bank"), QStringLiteral("charge_inout"));
    result.candidates = int(vouchers.size());

    // Lines by amount (and number), each bucket in date order.
    QHash<QString, std::vector<Row *>> buckets;
    for (Row &l : lines)
        buckets[keyOf(l.in, l.out, l.number, o.sameNumber)].push_back(&l);

    std::vector<std::pair<const Row *, const Row *>> pairs; // voucher, line
    for (const Row &v : vouchers) {
        // The bank's debit is the company's credit and the other way about.
        auto it = buckets.find(keyOf(v.out, v.in, v.number, o.sameNumber));
        if (it == buckets.end())
            continue;
        std::vector<Row *> &bucket = it.value();
        auto pos = std::lower_bound(bucket.begin(), bucket.end(), v.date,
                                    [](const Row *r, QDate d) { return r->date < d; });
        // Walk outwards from the voucher's date to the nearest free line.
        Row *best = nullptr;
        qint64 bestGap = 0;
        auto consider = [&](Row *r) {
            if (r->used || (o.sameNumber && !sameMethod(*r, v)))
                return;
            const qint64 gap = qAbs(r->date.daysTo(v.date));
            if (o.withinDays && gap > o.days)
                return;
            if (!best || gap < bestGap || (gap == bestGap && (r->date < best->date || (r->date == best->date && r->id < best->id)))) {
                best = r;
                bestGap = gap;
            }
        };
        // Each way the lines only get farther: stop past the nearest found
        // or past the day limit, not at the end of a long run of paired ones.
        auto beyond = [&](const Row *r) {
            const qint64 gap = qAbs(r->date.daysTo(v.date));
            return (best && gap > bestGap) || (o.withinDays && gap > o.days);
        };
        for (auto l = pos; l != bucket.begin();) {
            --l;
            if (beyond(*l))
                break;
            consider(*l);
        }
        for (auto r = pos; r != bucket.end(); ++r) {
            if (beyond(*r))
                break;
            consider(*r);
        }
        if (!best)
            continue;
        best->used = true;
        pairs.emplace_back(&v, best);
    }

    // The pairs are written a batch at a time, each side in one conditional
    // UPDATE. Under the locks above every update must find its rows free; if
    // one does not, or anything fails, the whole run rolls back, so no pair is
    // ever left ticked on one side only.
    auto mark = [&](const QString &table, size_t first, size_t count, bool voucherSide) {
        QString values;
        QVariantList params;
        params.reserve(int(count) * 2 + 2);
        for (size_t i = first; i < first + count; ++i) {
            const auto &[v, l] = pairs[i];
            values += i == first ? QStringLiteral("(?, ?)") : QStringLiteral(", (?, ?)");
            params << (voucherSide ? v->id : l->id) << (voucherSide ? l->id : v->id);
        }
        params << today << operatorName;
        const int written = db_.execCount(
            QStringLiteral("WITH pairs (id, pair) AS (VALUES %2) "
                           "UPDATE %1 SET check_state = '1', check_id = pairs.pair, check_date = ?, check_user = ? "
                           "FROM pairs WHERE %1.id = pairs.id AND (%1.check_state IS NULL OR %1.check_state = '0')")
                .arg(table, values),
            params);
        if (written != int(count))
            throw DbError(QStringLiteral("自动对账时有记录已被他人勾对，本次对账未做任何更改，请重新对账。"));
    };
    LoggedRows loggedVouchers(db_, QStringLiteral("charge_inout"), ReconcileService::kTickColumns),
        loggedLines(db_, QStringLiteral("check_bank"), ReconcileService::kTickColumns);
    QStringList voucherIds, lineIds;
    for (const auto &[v, l] : pairs) {
        voucherIds << v->id;
        lineIds << l->id;
    }
    loggedVouchers.watch(voucherIds);
    loggedLines.watch(lineIds);
    for (size_t first = 0; first < pairs.size(); first += kPairsPerBatch) {
        const size_t count = std::min(kPairsPerBatch, pairs.size() - first);
        mark(QStringLiteral("charge_inout"), first, count, true);
        if (betweenPairWrites)
            betweenPairWrites();
        mark(QStringLiteral("check_bank"), first, count, false);
    }
    loggedVouchers.log();
    loggedLines.log();
    tx.commit();
    result.paired = int(pairs.size());
    for (const auto &[v, l] : pairs)
        result.pairs << MatchPair{v->id, l->id, v->date, l->date, v->in, v->out, v->number};
    return result;
}

namespace {
QString optionsName(const QString &accountId)
{
    return QStringLiteral("自动对账设置") + accountId;
}
} // namespace

ReconcileService::MatchOptions ReconcileService::savedOptions(const QString &accountId)
{
    MatchOptions o;
    o.accountId = accountId;
    // "number=1;days=1;n=30"; anything unreadable keeps its default.
    for (const QString &part : GetOption(db_, optionsName(accountId)).split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0).trimmed(), value = part.section(u'=', 1).trimmed();
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok || n < 0)
            continue;
        if (key == u"number")
            o.sameNumber = n != 0;
        else if (key == u"days")
            o.withinDays = n != 0;
        else if (key == u"n")
            o.days = n;
    }
    return o;
}

void ReconcileService::rememberOptions(const MatchOptions &o)
{
    SetOption(db_, optionsName(o.accountId),
              QStringLiteral("number=%1;days=%2;n=%3").arg(int(o.sameNumber)).arg(int(o.withinDays)).arg(o.days));
}
