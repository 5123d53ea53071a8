#include "Numbering.h"

namespace {

QString tableName(NumberedTable t)
{
    switch (t) {
    case NumberedTable::ChargeInout: return QStringLiteral("charge_inout");
    }
    return {};
}

struct BillRule {
    QString prefix;
    QString rule;
    int digits = 0;
};

bool readRule(Database &db, const QString &className, BillRule &rule, bool lock)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT code_pre, code_rule, code_max FROM billinfo WHERE upper(class_name) = ?")
                              + (lock ? db.forUpdate() : QString()),
                          {className.toUpper()});
    if (!q.next())
        return false;
    rule.prefix = q.value(0).toString();
    rule.rule = q.value(1).toString().trimmed();
    rule.digits = q.value(2).toString().size();
    return true;
}

} // namespace

QString BillDatePart(const QString &codeRule, QDate date)
{
    if (codeRule == u"2")
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    if (codeRule == u"3")
        return date.toString(QStringLiteral("MMdd"));
    if (codeRule == u"4")
        return date.toString(QStringLiteral("MM-dd"));
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString NewBillNo(Database &db, NumberedTable table, const SqlCondition &condition, const QString &className,
                  QDate date)
{
    Transaction tx(db);
    BillRule rule;
    // The rule's row lock serialises drawers before the scan.
    if (!readRule(db, className, rule, true))
        return {};
    const int n = rule.digits;
    const QString tail = db.isPostgres() ? QStringLiteral("right(bill_no, %1)").arg(n)
                                         : QStringLiteral("substr(bill_no, -%1)").arg(n);
    const QVariant max = db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(tail, tableName(table)) + condition.where(),
                                   condition.params);
    qlonglong serial = 1;
    const QString maxText = max.toString().trimmed();
    if (!maxText.isEmpty()) {
        bool ok = false;
        serial = maxText.toLongLong(&ok) + 1;
        if (!ok)
            throw DbError(QStringLiteral("流水号“%1”的末%2位不是数字，无法生成新流水号").arg(maxText).arg(n));
    }
    const QDate day = date.isValid() ? date : db.ServerNow().date();
    tx.commit();
    return rule.prefix + u'-' + BillDatePart(rule.rule, day) + u'-'
        + QStringLiteral("%1").arg(serial, n, 10, QLatin1Char('0')).right(n);
}

QString RestampBillNo(Database &db, const QString &className, const QString &number, QDate date)
{
    BillRule rule;
    if (!readRule(db, className, rule, false))
        return number;
    const int dash = number.lastIndexOf(u'-');
    return rule.prefix + u'-' + BillDatePart(rule.rule, date) + (dash >= 0 ? number.mid(dash) : QString());
}

QString NewVoucherNo(Database &db, const QString &accountId, int year, int month)
{
    const QDate start(year, month, 1);
    Transaction tx(db);
    // Per-account numbering: the account row is the lock.
    if (db.isPostgres())
        db.exec(QStringLiteral("SELECT id FROM bankinfo WHERE id = ? FOR UPDATE"), {accountId});
    QSqlQuery q = db.exec(QStringLiteral("SELECT voucher_no FROM charge_inout WHERE bank_id = ? "
                                         "AND inout_date >= ? AND inout_date < ?"),
                          {accountId, start, start.addMonths(1)});
    qlonglong max = 0;
    while (q.next()) {
        bool ok = false;
        const qlonglong v = q.value(0).toString().trimmed().toLongLong(&ok);
        if (ok && v > max)
            max = v;
    }
    tx.commit();
    return QStringLiteral("%1").arg(max + 1, 3, 10, QLatin1Char('0'));
}
