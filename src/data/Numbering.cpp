/*
 * Draws bill and voucher numbers by looking for the largest one in use and adding one; no counter
 * is stored. For bills, readRule fetches the class's prefix, date rule and width, largestSerial
 * scans the table, and composeBillNo joins the parts. NewBillNo proposes a number, and ClaimBillNo
 * settles it when the row is saved. The claim holds only if the row is inserted in the same outer
 * transaction, since the rule lock ends with it. Vouchers are numbered per account and month
 * instead.
 */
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
    // Only the length of code_max counts: "9999" gives four digits, whatever its value.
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
    // Rule "1" ends up here, as does an empty or unknown rule.
    return date.toString(QStringLiteral("yyyyMMdd"));
}

namespace {
// The serial of a bill number: what follows its last "-" (rtrim by every other
// character stops at the last "-"). Both engines have rtrim and replace.
const QString kSerial = QStringLiteral("substr(bill_no, length(rtrim(bill_no, replace(bill_no, '-', ''))) + 1)");

// In "AB-20240105-0012" the trim leaves the first 12 characters, so the serial starts at the 13th
// and reads "0012". Bills whose tail is not purely digits are passed over. With no match the
// result is 0, which makes the first serial 1.
qlonglong largestSerial(Database &db, NumberedTable table, const SqlCondition &condition)
{
    // Serials widen past their digits ("9999", "10000"): longest first, then
    // by text, which among equally long digit strings is by value.
    const QString digitsOnly = db.isPostgres() ? QStringLiteral("%1 ~ '^[0-9]+$'").arg(kSerial)
                                               : QStringLiteral("%1 <> '' AND %1 NOT GLOB '*[^0-9]*'").arg(kSerial);
    const QString where = condition.where();
    // The condition's text brings its own leading space and WHERE; the digits test is joined with
    // AND, or opens the clause itself when there is no condition.
    const QVariant max = db.scalar(QStringLiteral("SELECT %1 FROM %2%3 %4 %5 ORDER BY length(%1) DESC, %1 DESC LIMIT 1")
                                       .arg(kSerial, tableName(table), where, where.isEmpty() ? QStringLiteral("WHERE") : QStringLiteral("AND"),
                                            digitsOnly),
                                   condition.params);
    return max.isValid() ? max.toString().toLongLong() : 0;
}

// The width is a minimum: with four digits, 12 becomes "0012" and 10000 stays whole.
QString composeBillNo(const BillRule &rule, QDate day, qlonglong serial)
{
    return rule.prefix + u'-' + BillDatePart(rule.rule, day) + u'-' + QStringLiteral("%1").arg(serial, rule.digits, 10, QLatin1Char('0'));
}
} // namespace

QString NewBillNo(Database &db, NumberedTable table, const SqlCondition &condition, const QString &className,
                  QDate date)
{
    Transaction tx(db);
    BillRule rule;
    // The rule's row lock serialises drawers before the scan.
    if (!readRule(db, className, rule, true))
        return {};
    const qlonglong serial = largestSerial(db, table, condition) + 1;
    const QDate day = date.isValid() ? date : db.ServerNow().date();
    tx.commit();
    return composeBillNo(rule, day, serial);
}

QString ClaimBillNo(Database &db, NumberedTable table, const QString &className, const QString &drawn, QDate date)
{
    Transaction tx(db);
    BillRule rule;
    // Held to the caller's commit: claims of one class queue here.
    if (!readRule(db, className, rule, true))
        return drawn;
    // A drawn number is kept only while no row of the table carries it; an empty one goes straight
    // on to a new serial.
    if (!drawn.isEmpty()
        && !db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE bill_no = ?").arg(tableName(table)), {drawn}).isValid()) {
        tx.commit();
        return drawn;
    }
    // No condition here: the scan covers the whole table, so the new serial lies above every
    // numeric one in it.
    const qlonglong serial = largestSerial(db, table, {}) + 1;
    tx.commit();
    return composeBillNo(rule, date.isValid() ? date : db.ServerNow().date(), serial);
}

QString RestampBillNo(Database &db, const QString &className, const QString &number, QDate date)
{
    BillRule rule;
    // Read without the lock, as no new serial is drawn.
    if (!readRule(db, className, rule, false))
        return number;
    const int dash = number.lastIndexOf(u'-');
    // "AB-20240105-0012" moved to 6 February 2024 under rule "1" becomes "AB-20240206-0012". A
    // number without a dash has no tail to keep and ends after the date.
    return rule.prefix + u'-' + BillDatePart(rule.rule, date) + (dash >= 0 ? number.mid(dash) : QString());
}

QString NewVoucherNo(Database &db, const QString &accountId, int year, int month)
{
    const QDate start(year, month, 1);
    Transaction tx(db);
    // Per-account numbering: the account row is the lock.
    if (db.isPostgres())
        db.exec(QStringLiteral("SELECT id FROM bankinfo WHERE id = ? FOR UPDATE"), {accountId});
    // December 9999 has no next month to stop at that compares below it.
    const QDate end = start.addMonths(1);
    const bool bounded = end.year() <= 9999;
    QSqlQuery q = db.exec(QStringLiteral("SELECT voucher_no FROM charge_inout WHERE bank_id = ? AND inout_date >= ?")
                              + (bounded ? QStringLiteral(" AND inout_date < ?") : QString()),
                          bounded ? QVariantList{accountId, start, end} : QVariantList{accountId, start});
    qlonglong max = 0;
    while (q.next()) {
        bool ok = false;
        // Compared as numbers, since as text "999" would beat "1000". Entries that do not parse
        // are skipped, and gaps are not refilled: "001" and "003" lead to "004".
        const qlonglong v = q.value(0).toString().trimmed().toLongLong(&ok);
        if (ok && v > max)
            max = v;
    }
    tx.commit();
    return QStringLiteral("%1").arg(max + 1, 3, 10, QLatin1Char('0'));
}
