#include "ReconcileService.h"

#include "core/Money.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {
QString tableOf(ReconcileService::Side side)
{
    return side == ReconcileService::Side::Journal ? QStringLiteral("charge_inout") : QStringLiteral("check_bank");
}

struct Row {
    QString id;
    QDate date;
    Money in, out;
    QString number;
    bool used = false;
};

QString keyOf(Money bankIn, Money bankOut, const QString &number, bool withNumber)
{
    return QStringLiteral("%1|%2|%3").arg(bankIn.units()).arg(bankOut.units()).arg(withNumber ? number : QString());
}
} // namespace

bool ReconcileService::tick(Side side, const QString &id, const QString &operatorName)
{
    return db_.execCount(QStringLiteral("UPDATE %1 SET check_state = '1', check_date = ?, check_user = ? "
                                        "WHERE id = ? AND (check_state IS NULL OR check_state <> '1')")
                             .arg(tableOf(side)),
                         {db_.ServerNow(), operatorName, id}) > 0;
}

bool ReconcileService::untick(Side side, const QString &id)
{
    return db_.execCount(QStringLiteral("UPDATE %1 SET check_state = '0', check_date = NULL, check_user = NULL "
                                        "WHERE id = ? AND check_state = '1'")
                             .arg(tableOf(side)),
                         {id}) > 0;
}

ReconcileService::MatchResult ReconcileService::autoMatch(const MatchOptions &o, const QString &operatorName)
{
    MatchResult result;
    const QDateTime from = o.from.startOfDay();
    const QDateTime to = o.to.addDays(1).startOfDay();
    auto load = [&](const QString &table) {
        std::vector<Row> rows;
        QSqlQuery q = db_.exec(QStringLiteral("SELECT id, inout_date, in_money, out_money, invoice_no FROM %1 "
                                              "WHERE bank_id = ? AND inout_date >= ? AND inout_date < ? "
                                              "AND (check_state IS NULL OR check_state = '0') ORDER BY inout_date ASC, id ASC")
                                   .arg(table),
                               {o.accountId, from, to});
        while (q.next())
            rows.push_back({q.value(0).toString(), Database::toDateTime(q.value(1)).date(), Money::fromDb(q.value(2)),
                            Money::fromDb(q.value(3)), q.value(4).toString().trimmed()});
        return rows;
    };
    std::vector<Row> vouchers = load(QStringLiteral("charge_inout"));
    std::vector<Row> lines = load(QStringLiteral("check_bank"));
    result.candidates = int(vouchers.size());

    // Lines by amount (and number), each bucket in date order.
    QHash<QString, std::vector<Row *>> buckets;
    for (Row &l : lines)
        buckets[keyOf(l.in, l.out, l.number, o.sameNumber)].push_back(&l);

    const QDate today = db_.ServerNow().date();
    Transaction tx(db_);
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
            if (r->used)
                return;
            const qint64 gap = qAbs(r->date.daysTo(v.date));
            if (o.withinDays && gap > o.days)
                return;
            if (!best || gap < bestGap || (gap == bestGap && (r->date < best->date || (r->date == best->date && r->id < best->id)))) {
                best = r;
                bestGap = gap;
            }
        };
        for (auto l = pos; l != bucket.begin();) {
            --l;
            if (best && qAbs((*l)->date.daysTo(v.date)) > bestGap)
                break;
            consider(*l);
        }
        for (auto r = pos; r != bucket.end(); ++r) {
            if (best && qAbs((*r)->date.daysTo(v.date)) > bestGap)
                break;
            consider(*r);
        }
        if (!best)
            continue;

        // Each pair stands or falls alone (a savepoint), the run commits once.
        db_.exec(QStringLiteral("SAVEPOINT pair"));
        const QString mark = QStringLiteral("UPDATE %1 SET check_state = '1', check_date = ?, check_user = ?, check_id = ? "
                                            "WHERE id = ? AND (check_state IS NULL OR check_state = '0')");
        const bool voucherFree = db_.execCount(mark.arg(QStringLiteral("charge_inout")), {today, operatorName, best->id, v.id}) > 0;
        if (betweenPairWrites)
            betweenPairWrites();
        const bool lineFree = voucherFree
            && db_.execCount(mark.arg(QStringLiteral("check_bank")), {today, operatorName, v.id, best->id}) > 0;
        if (voucherFree && lineFree) {
            db_.exec(QStringLiteral("RELEASE SAVEPOINT pair"));
            best->used = true;
            ++result.paired;
        } else {
            // someone ticked one side meanwhile; the pair is dropped
            db_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT pair"));
            db_.exec(QStringLiteral("RELEASE SAVEPOINT pair"));
        }
    }
    tx.commit();
    return result;
}
