/*
 * Computes the total fund balance before a moment and finds the receivables and payables that are
 * past their partner's term. The overdue functions share one path: overdueCandidates() lets SQL
 * narrow the rows, then pastTerm() decides on each row by its age in days. OverdueItems() returns
 * the rows in full, OverdueOpenBy() adds up their open amounts under a key, and OverdueSummary()
 * counts what OverdueItems() returns, so all three follow the same rule. Nothing is written or
 * kept between calls.
 */
#include "Balances.h"

Money TotalBalanceBefore(Database &db, const QDateTime &moment)
{
    // With openings of 1000, receipts of 300 and payments of 120 before the moment, the result is
    // 1000 + 300 - 120 = 1180. A voucher dated exactly at the moment is left out.
    const Money opening = Money::fromDb(db.scalar(
        QStringLiteral("SELECT %1 FROM bankinfo").arg(db.sumMoney(QStringLiteral("begin_money")))));
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM charge_inout WHERE inout_date < ?")
                              .arg(db.sumMoney(QStringLiteral("in_money")), db.sumMoney(QStringLiteral("out_money"))),
                          {moment});
    // An aggregate without GROUP BY yields one row even over an empty table, and sumMoney() turns
    // its NULL into 0, so the row needs no check.
    q.next();
    return opening + Money::fromDb(q.value(0)) - Money::fromDb(q.value(1));
}

namespace {
// The open items that may be overdue, with the caller's columns first and
// then inout_date and pay_day. Age in days needs date arithmetic per row
// against the partner's term; it is done in pastTerm() rather than in
// engine-specific SQL. COALESCE keeps items without a type or state.
QSqlQuery overdueCandidates(Database &db, QDate today, const OverdueFilter &filter, const QString &columns, bool asList)
{
    // The column list is spliced into the text, so it must come from code and not from input.
    // Though the partner is LEFT JOINed, the test on pay_day drops items without a partner. The
    // join to userinfo is added for lists alone, whose columns name u.user_name.
    QString sql = QStringLiteral(
        "SELECT %1, am.inout_date, c.pay_day "
        "FROM account_money am LEFT JOIN clientinfo c ON am.client_id = c.id%2 "
        "WHERE COALESCE(am.state, '') <> '2' AND c.pay_day IS NOT NULL AND am.inout_date < ? "
        // Only money still owed can be late: a negative item (an old advance
        // entered as a negative opening) is not overdue and lowers nothing.
        "AND COALESCE(am.inout_money, 0) - COALESCE(am.haved_money, 0) > 0 "
        "AND ((am.io_type = '1' AND COALESCE(am.bill_type, '') NOT IN (?, ?)) "
        "OR (am.io_type = '2' AND COALESCE(am.bill_type, '') NOT IN (?, ?)))")
                      .arg(columns, asList ? QStringLiteral(" LEFT JOIN userinfo u ON am.busiuser_id = u.id") : QString());
    // Nothing dated today or later can be overdue; the bound narrows the read.
    QVariantList params{today.startOfDay(), QStringLiteral("销售退货应退款"), QStringLiteral("客户预付款"),
                        QStringLiteral("采购退货应退款"), QStringLiteral("预付款")};
    // Each filter adds its condition and its value together, which keeps the values in the order
    // of the placeholders.
    if (!filter.ioType.isEmpty()) {
        sql += QStringLiteral(" AND am.io_type = ?");
        params << filter.ioType;
    }
    if (!filter.clientId.isEmpty()) {
        sql += QStringLiteral(" AND am.client_id = ?");
        params << filter.clientId;
    }
    if (!filter.busiuserId.isEmpty()) {
        sql += QStringLiteral(" AND am.busiuser_id = ?");
        params << filter.busiuserId;
    }
    if (asList) // sums need no order
        sql += QStringLiteral(" ORDER BY am.inout_date, am.id");
    return db.exec(sql, params);
}

// Overdue from the day after the term: with a term of 60 days, on day 61.
bool pastTerm(const QVariant &incurredValue, const QVariant &payDay, QDate today, int *age)
{
    // Calendar dates are compared and the time of day is ignored: an item from 23:00 yesterday has
    // age 1, so with a term of 0 it is already overdue today. When the date or term is missing,
    // age is left untouched.
    const QDateTime incurred = Database::toDateTime(incurredValue);
    if (!incurred.isValid() || payDay.isNull())
        return false;
    *age = int(incurred.date().daysTo(today));
    return *age > payDay.toInt();
}
} // namespace

QList<OverdueItem> OverdueItems(Database &db, QDate today, const OverdueFilter &filter)
{
    // The reads below go by position. These 19 columns take 0 to 18, which puts inout_date at 19
    // and pay_day at 20; a column added here shifts both.
    QSqlQuery q = overdueCandidates(
        db, today, filter,
        QStringLiteral("am.id, am.io_type, am.client_id, c.client_name, am.busiuser_id, u.user_name, am.pay_type, "
                       "am.bill_type, am.bill_no, am.summary, am.ought_money, am.derate_money, am.inout_money, "
                       "am.haved_money, am.state, am.handleuser_id, am.handledate, am.note, am.dept_id"),
        true);
    QList<OverdueItem> items;
    while (q.next()) {
        int age = 0;
        if (!pastTerm(q.value(19), q.value(20), today, &age))
            continue;
        OverdueItem it;
        it.id = q.value(0).toString();
        it.ioType = q.value(1).toString();
        it.clientId = q.value(2).toString();
        it.clientName = q.value(3).toString();
        it.busiuserId = q.value(4).toString();
        it.busiuserName = q.value(5).toString();
        it.payType = q.value(6).toString();
        it.billType = q.value(7).toString();
        it.billNo = q.value(8).toString();
        it.summary = q.value(9).toString();
        it.oughtMoney = Money::fromDb(q.value(10));
        it.derateMoney = Money::fromDb(q.value(11));
        it.inoutMoney = Money::fromDb(q.value(12));
        it.havedMoney = Money::fromDb(q.value(13));
        it.state = q.value(14).toString();
        it.handleuserId = q.value(15).toString();
        it.handleDate = Database::toDateTime(q.value(16));
        it.note = q.value(17).toString();
        it.deptId = q.value(18).toString();
        it.inoutDate = Database::toDateTime(q.value(19));
        it.payDay = q.value(20).toInt();
        // This is the whole age, not the days beyond the term: 75 days with a term of 60 gives 75.
        it.alarmDay = age;
        items.append(it);
    }
    return items;
}

QHash<QString, Money> OverdueOpenBy(Database &db, QDate today, const QString &ioType, OverdueKey key)
{
    // Indexed by the numeric value of OverdueKey, so the order here must match the enum.
    static const char *const columns[] = {"am.client_id", "am.busiuser_id", "am.summary", "am.dept_id"};
    QSqlQuery q = overdueCandidates(db, today, {ioType, QString(), QString()},
                                    QStringLiteral("%1, am.inout_money, am.haved_money")
                                        .arg(QString::fromLatin1(columns[int(key)])),
                                    false);
    // The sums are made here and not by GROUP BY because the term test needs each row. Items whose
    // key is NULL come together under the empty string.
    QHash<QString, Money> open;
    while (q.next()) {
        int age = 0;
        if (pastTerm(q.value(3), q.value(4), today, &age))
            open[q.value(0).toString()] += Money::fromDb(q.value(1)) - Money::fromDb(q.value(2));
    }
    return open;
}

OverdueTotals OverdueSummary(Database &db, QDate today)
{
    OverdueTotals t;
    // Going through the full list keeps the reminder's numbers equal to what the list shows.
    for (const OverdueItem &it : OverdueItems(db, today)) {
        if (it.ioType == u"1") {
            ++t.receivableCount;
            t.receivableAmount += it.openMoney();
        } else {
            // The query lets through just the types '1' and '2', so what is not a receivable here
            // is a payable.
            ++t.payableCount;
            t.payableAmount += it.openMoney();
        }
    }
    return t;
}
