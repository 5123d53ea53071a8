#include "Balances.h"

Money TotalBalanceBefore(Database &db, const QDateTime &moment)
{
    const Money opening = Money::fromDb(db.scalar(
        QStringLiteral("SELECT %1 FROM bankinfo").arg(db.sumMoney(QStringLiteral("begin_money")))));
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM charge_inout WHERE inout_date < ?")
                              .arg(db.sumMoney(QStringLiteral("in_money")), db.sumMoney(QStringLiteral("out_money"))),
                          {moment});
    q.next();
    return opening + Money::fromDb(q.value(0)) - Money::fromDb(q.value(1));
}

OverdueTotals OverdueSummary(Database &db, QDate today)
{
    // Age in days needs date arithmetic per row against the partner's term;
    // open items are few, so it is done here rather than in engine-specific SQL.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT am.io_type, am.inout_date, c.pay_day, am.inout_money, am.haved_money "
        "FROM account_money am LEFT JOIN clientinfo c ON am.client_id = c.id "
        "WHERE am.state <> '2' AND ((am.io_type = '1' AND am.bill_type <> ? AND am.bill_type <> ?) "
        "OR (am.io_type = '2' AND am.bill_type <> ? AND am.bill_type <> ?))"),
        {QStringLiteral("销售退货应退款"), QStringLiteral("客户预付款"), QStringLiteral("采购退货应退款"),
         QStringLiteral("预付款")});
    OverdueTotals t;
    while (q.next()) {
        const QString ioType = q.value(0).toString();
        const QDateTime incurred = Database::toDateTime(q.value(1));
        if (!incurred.isValid() || q.value(2).isNull())
            continue;
        if (incurred.date().daysTo(today) <= q.value(2).toInt())
            continue;
        const Money open = Money::fromDb(q.value(3)) - Money::fromDb(q.value(4));
        if (ioType == u"1") {
            ++t.receivableCount;
            t.receivableAmount += open;
        } else {
            ++t.payableCount;
            t.payableAmount += open;
        }
    }
    return t;
}
