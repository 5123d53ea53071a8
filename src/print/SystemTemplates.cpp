/*
 * Supplies the built-in print templates and writes them into an account set's reportinfo table.
 * SystemTemplateList() turns the static table into entries with resource paths, and content()
 * reads a file when its template is about to be stored. One install routine adds the complete
 * list; the other compares the list with the rows present and adds the difference. Both pass the
 * id returned by TemplateStore::Add() on to SetDefault(), the second one only where the group has
 * no default, and commit once at the end.
 */
#include "SystemTemplates.h"

#include "TemplateStore.h"
#include "data/Database.h"

#include <QFile>
#include <QSet>
#include <QSqlQuery>

namespace {
struct Entry {
    const char *group;
    const char *name;
    const char *file;
};

// Group and name together identify a template when InstallMissingSystemTemplates() looks for it,
// so renaming one here makes sets that hold the old name receive a second row. Names repeat across
// groups ("发票打印" is in two), and receivable_item.rmf serves two groups. Each group occurs once, so
// each entry can be its group's default.
const Entry kTemplates[] = {
    {"TFrm_ChargeInfo", "凭证打印", "voucher.rmf"},
    {"TFrm_CashList", "现金日记账明细打印", "cash_journal.rmf"},
    {"TFrm_BankList", "银行日记账明细打印", "bank_journal.rmf"},
    {"TFrm_Book_Cash1", "现金账簿封面", "cash_book_cover.rmf"},
    {"TFrm_Book_Cash3", "现金账本", "cash_book.rmf"},
    {"TFrm_Book_Bank1", "银行账簿封面", "bank_book_cover.rmf"},
    {"TFrm_Book_Bank3", "银行账本", "bank_book.rmf"},
    {"TFrm_Bank_LUM", "资金账户信息打印模板", "fund_accounts.rmf"},
    {"TFrm_User", "部门人员列表打印", "staff.rmf"},
    {"TFrm_Client_LUM", "客户资料打印", "partners.rmf"},
    {"TFrm_CheckCash", "现金点验对账单打印", "cash_count.rmf"},
    {"TFrm_Account_Receive", "应收款明细打印", "receivables.rmf"},
    {"TFrm_Account_Pay", "应付款明细打印", "payables.rmf"},
    {"TFrm_AMoneyInfo1", "应收款单据打印", "receivable_item.rmf"},
    {"TFrm_AMoneyInfo2", "应付款单据打印", "receivable_item.rmf"},
    {"TFrm_ABorrowInfo3", "借款单打印", "loan.rmf"},
    {"TFrm_Account_Borrow", "个人借款列表打印", "loans.rmf"},
    {"TFrm_CheckBank", "银行对账单打印", "statement_line.rmf"},
    {"TFrm_DraftInfo0", "汇票信息打印", "draft_info.rmf"},
    {"TFrm_DraftInfo1", "汇票转让打印", "draft_transfer.rmf"},
    {"TFrm_DraftInfo2", "汇票托收打印", "draft_collection.rmf"},
    {"TFrm_DraftInfo3", "汇票贴现打印", "draft_discount.rmf"},
    {"TFrm_DraftList", "汇票列表打印模板", "draft_list.rmf"},
    {"TFrm_ChequeInfo", "支票打印", "cheque.rmf"},
    {"TFrm_ChequeList", "支票列表打印模板", "cheque_list.rmf"},
    {"TFrm_InvoiceInfo1", "发票打印", "invoice_sales.rmf"},
    {"TFrm_InvoiceInfo2", "发票打印", "invoice_purchase.rmf"},
    {"TFrm_InvoiceList1", "发票列表打印模板", "invoice_sales_list.rmf"},
    {"TFrm_InvoiceList2", "发票列表打印模板", "invoice_purchase_list.rmf"},
    {"TFrm_Stat_DayList", "日记账汇总表打印", "stat_day_list.rmf"},
    {"TFrm_Stat_BankMoney1", "资金日报表打印", "stat_funds_daily.rmf"},
    {"TFrm_Stat_BankMoney2", "资金月报表打印", "stat_funds_monthly.rmf"},
    {"TFrm_Stat_DetailList", "日记账明细打印", "stat_detail_list.rmf"},
    {"TFrm_Stat_Charge1", "按摘要汇总应收款打印", "stat_by_summary.rmf"},
    {"TFrm_Stat_Charge2", "按收支科目汇总表打印", "stat_by_subject.rmf"},
    {"TFrm_Stat_Charge3", "按往来单位汇总应收款打印", "stat_by_partner.rmf"},
    {"TFrm_Stat_Charge4", "按辅助科目应收款打印", "stat_by_aux_subject.rmf"},
    {"TFrm_Stat_Charge5", "按辅助科目应收款打印", "stat_by_project.rmf"},
    {"TFrm_Stat_Borrow", "个人借款汇总打印", "stat_loans.rmf"},
    {"TFrm_Stat_Receive1", "按客户汇总应收款打印", "stat_receivable_1.rmf"},
    {"TFrm_Stat_Receive2", "按业务员汇总应收款打印", "stat_receivable_2.rmf"},
    {"TFrm_Stat_Receive3", "按摘要汇总应收款打印", "stat_receivable_3.rmf"},
    {"TFrm_Stat_Receive4", "按部门汇总应收款打印", "stat_receivable_4.rmf"},
    {"TFrm_Stat_Pay1", "按客户汇总应收款打印", "stat_payable_1.rmf"},
    {"TFrm_Stat_Pay2", "按业务员汇总应收款打印", "stat_payable_2.rmf"},
    {"TFrm_Stat_Pay3", "按摘要汇总应收款打印", "stat_payable_3.rmf"},
    {"TFrm_Stat_Alarm1", "超期应收款打印", "stat_overdue_1.rmf"},
    {"TFrm_Stat_Alarm2", "超期应付款打印", "stat_overdue_2.rmf"},
};
} // namespace

QByteArray SystemTemplate::content() const
{
    QFile f(file);
    // Throwing instead of returning an empty array stops an install before its commit, so no
    // template is stored without its text.
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("系统打印模板“%1”缺失。").arg(file));
    return f.readAll();
}

QList<SystemTemplate> SystemTemplateList()
{
    QList<SystemTemplate> list;
    for (const Entry &e : kTemplates)
        list.append({QString::fromUtf8(e.group), QString::fromUtf8(e.name),
                     QStringLiteral(":/templates/print/") + QString::fromUtf8(e.file)});
    return list;
}

// Does not look at what the table already holds, so it needs a set without system templates;
// running it twice would add them twice.
void InstallSystemTemplates(Database &db)
{
    Transaction tx(db);
    for (const SystemTemplate &t : SystemTemplateList()) {
        const QString rid = TemplateStore::Add(db, t.group, t.name, QStringLiteral("系统模板"), t.content(),
                                               TemplateStore::kKindSystem);
        // Add() stores the row as not default, hence this second step.
        TemplateStore::SetDefault(db, rid, t.group);
    }
    tx.commit();
}

void InstallMissingSystemTemplates(Database &db)
{
    // System templates cannot be deleted, so one that is missing was simply
    // delivered after the set was made.
    QSet<QString> present;
    // Takes groups whose default is of any kind, whereas present takes system rows alone: a user's
    // template of the same name does not hide a missing system one.
    QSet<QString> groupsWithDefault;
    QSqlQuery q = db.exec(QStringLiteral("SELECT class_name, report_name, kind, is_default FROM reportinfo"));
    while (q.next()) {
        // Upper case on both sides, since TemplateStore matches groups without regard to case. The
        // line break in the key keeps pairs apart: "AB" with "C" and "A" with "BC" would otherwise
        // look the same.
        const QString group = q.value(0).toString().toUpper();
        if (q.value(2).toString() == TemplateStore::kKindSystem)
            present.insert(group + u'\n' + q.value(1).toString());
        if (q.value(3).toString() == u"1")
            groupsWithDefault.insert(group);
    }
    QList<SystemTemplate> missing;
    for (const SystemTemplate &t : SystemTemplateList())
        if (!present.contains(t.group.toUpper() + u'\n' + t.name))
            missing << t;
    // Most openings find nothing to add and take no write lock.
    if (missing.isEmpty())
        return;
    Transaction tx(db);
    for (const SystemTemplate &t : missing) {
        const QString group = t.group.toUpper();
        const QString rid = TemplateStore::Add(db, t.group, t.name, QStringLiteral("系统模板"), t.content(),
                                               TemplateStore::kKindSystem);
        // An operator's chosen default stays the default.
        if (!groupsWithDefault.contains(group)) {
            TemplateStore::SetDefault(db, rid, t.group);
            // Noted at once, so that a second missing template of this group would not take the
            // default from the first.
            groupsWithDefault.insert(group);
        }
    }
    tx.commit();
}
