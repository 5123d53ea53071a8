/*
 * Empties groups of tables in an account set and logs how many rows went from each. The groups run
 * in the fixed order of ClearGroupsInOrder(), whatever order the caller lists them in. For each
 * chosen one, the deletes from statementsOf() and the log event share one Transaction, so neither
 * is kept without the other.
 */
#include "DataClearing.h"

#include "ChangeLog.h"

#include <QJsonObject>

const QList<ClearGroup> &ClearGroupsInOrder()
{
    static const QList<ClearGroup> order{ClearGroup::Accounts, ClearGroup::Staff,       ClearGroup::Partners,
                                         ClearGroup::Journals, ClearGroup::Receivables, ClearGroup::Bills};
    return order;
}

QString ClearGroupCaption(ClearGroup group)
{
    switch (group) {
    case ClearGroup::Accounts: return QStringLiteral("现金和银行账户资料");
    case ClearGroup::Staff: return QStringLiteral("部门和员工资料");
    case ClearGroup::Partners: return QStringLiteral("往来单位资料");
    case ClearGroup::Journals: return QStringLiteral("现金日记账、银行日记账、现金点验及银行对账数据");
    case ClearGroup::Receivables: return QStringLiteral("应收、应付款及个人借款数据");
    case ClearGroup::Bills: return QStringLiteral("票据数据(支票、承兑汇票、发票)");
    }
    return {};
}

namespace {
// Each statement must read "DELETE FROM table …" with single spaces, because ClearAccountSetData()
// takes the table's name from the third word.
QStringList statementsOf(ClearGroup group)
{
    switch (group) {
    case ClearGroup::Accounts:
        return {QStringLiteral("DELETE FROM bankinfo")};
    case ClearGroup::Staff:
        // Staff without a user number are staff too; only admin stays.
        return {QStringLiteral("DELETE FROM userinfo WHERE lower(COALESCE(user_no, '')) <> 'admin'"),
                QStringLiteral("DELETE FROM deptinfo"),
                QStringLiteral("DELETE FROM secuuser WHERE user_id NOT IN (SELECT id FROM userinfo WHERE lower(user_no) = 'admin')")};
    case ClearGroup::Partners:
        return {QStringLiteral("DELETE FROM clientinfo"), QStringLiteral("DELETE FROM clientinfo_money")};
    // The attachments must be deleted first: their subquery finds them through charge_inout, and
    // once that is empty it would match nothing.
    case ClearGroup::Journals:
        // A voucher's attachments go with it.
        return {QStringLiteral("DELETE FROM filedata WHERE rel_id IN (SELECT id FROM charge_inout)"),
                QStringLiteral("DELETE FROM charge_inout"), QStringLiteral("DELETE FROM charge_inout_rel"),
                QStringLiteral("DELETE FROM check_bank"), QStringLiteral("DELETE FROM check_cash"),
                QStringLiteral("DELETE FROM checkout")};
    case ClearGroup::Receivables:
        return {QStringLiteral("DELETE FROM account_money"), QStringLiteral("DELETE FROM account_money_rel"),
                QStringLiteral("DELETE FROM account_period")};
    case ClearGroup::Bills:
        return {QStringLiteral("DELETE FROM cheque"), QStringLiteral("DELETE FROM draft"),
                QStringLiteral("DELETE FROM invoiceinfo"), QStringLiteral("DELETE FROM loginfo"),
                QStringLiteral("DELETE FROM refcode WHERE domain_no = '使用用户'")};
    }
    return {};
}
} // namespace

void ClearAccountSetData(Database &db, const QList<ClearGroup> &groups)
{
    for (ClearGroup g : ClearGroupsInOrder()) {
        const bool chosen = groups.contains(g) || (g == ClearGroup::Journals && groups.contains(ClearGroup::Accounts));
        if (!chosen)
            continue;
        // Ends with each pass of the loop, so every group commits by itself. Inside a Transaction
        // of the caller it would be a nested level, and nothing would be kept before the outer one
        // commits.
        Transaction tx(db);
        // The log keeps what the group held: how many rows of each table
        // its deletes removed (the row is written as the transaction commits).
        QJsonObject rows;
        for (const QString &sql : statementsOf(g)) {
            // Words count from 0: "DELETE FROM userinfo WHERE …" gives "userinfo".
            const QString table = sql.section(u' ', 2, 2);
            // Adds to the count so far, so two deletes on one table would be summed; a table not
            // yet listed counts as 0.
            rows.insert(table, rows.value(table).toInteger() + db.execCount(sql));
        }
        // The table name stays empty because a group spans several tables; their names are the
        // keys of rows.
        LogEvent(db, ChangeKind::Cleared, QString(),
                 QJsonObject{{QStringLiteral("group"), ClearGroupCaption(g)}, {QStringLiteral("rows"), rows}});
        tx.commit();
    }
}
