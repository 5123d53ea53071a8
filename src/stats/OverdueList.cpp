/*
 * Turns overdue items into a print table, one row per item in the order given, with the state code
 * replaced by its display text.
 */
#include "OverdueList.h"

namespace {
// Codes other than "1" and "2", empty text included, read as "未结销".
QString stateText(const QString &state)
{
    if (state == u"1")
        return QStringLiteral("部分结销");
    if (state == u"2")
        return QStringLiteral("已结销");
    return QStringLiteral("未结销");
}
} // namespace

PrintTable OverdueTable(const QList<OverdueItem> &items)
{
    // Rows are filled by position, so the fields declared here and the values appended below must
    // keep the same order. The date field takes only the day of inoutDate, without its time.
    PrintTable t;
    for (const char *n : {"id", "client_id", "client_name", "busiuser_name", "pay_type", "bill_type", "bill_no"})
        t.addField(QString::fromLatin1(n));
    t.addField(QStringLiteral("inout_date"), PrintFieldKind::Date);
    t.addField(QStringLiteral("summary"));
    for (const char *n : {"ought_money", "derate_money", "inout_money", "haved_money"})
        t.addField(QString::fromLatin1(n), PrintFieldKind::Money);
    t.addField(QStringLiteral("state"));
    t.addField(QStringLiteral("pay_day"), PrintFieldKind::Number);
    t.addField(QStringLiteral("alarm_day"), PrintFieldKind::Number);
    t.addField(QStringLiteral("note"));
    for (const OverdueItem &it : items)
        t.rows.append({it.id, it.clientId, it.clientName, it.busiuserName, it.payType, it.billType, it.billNo,
                       it.inoutDate.date(), it.summary, it.oughtMoney.toDb(),
                       it.derateMoney.toDb(), it.inoutMoney.toDb(),
                       it.havedMoney.toDb(), stateText(it.state), it.payDay, it.alarmDay, it.note});
    return t;
}
