/*
 * Turns a fixed table of bundled .rmf resources into the system print templates of an account set.
 * SystemTemplateList builds the groups and resource paths from the table, and both installers walk
 * that list, reading each template's bytes only when it is added. A new set takes the whole list,
 * while an existing one is first compared with its reportinfo rows and takes only what it lacks.
 * Each installer does its writes in one transaction, committed after the last template. A resource
 * that cannot be read throws, so the commit is not reached.
 */
#include "SystemTemplates.h"

#include "TemplateStore.h"
#include "data/Database.h"
#include "data/FormNames.h"

#include <QFile>
#include <QSet>
#include <QSqlQuery>

namespace {
struct Entry {
    QLatin1StringView form; // the group is the form name and a digit for its kind
    const char *kind;
    const char *name;
    const char *file;
};

// An empty kind leaves the group as the bare form name, while "3" on CashBook gives that name
// followed by 3. Each form and kind pair stands here once, so no two entries compete for a group's
// default. Group and name together identify a template in existing sets: changing either here
// makes InstallMissingSystemTemplates add the entry again beside the old row. Names may repeat
// across groups, and so may files, as receivable_item.rmf does.
const Entry kTemplates[] = {
    {FormName::Voucher, "", "凭证打印", "voucher.rmf"},
    {FormName::CashJournal, "", "现金日记账明细打印", "cash_journal.rmf"},
    {FormName::BankJournal, "", "银行日记账明细打印", "bank_journal.rmf"},
    {FormName::CashBook, "1", "现金账簿封面", "cash_book_cover.rmf"},
    {FormName::CashBook, "3", "现金账本", "cash_book.rmf"},
    {FormName::BankBook, "1", "银行账簿封面", "bank_book_cover.rmf"},
    {FormName::BankBook, "3", "银行账本", "bank_book.rmf"},
    {FormName::FundAccountList, "", "资金账户信息打印模板", "fund_accounts.rmf"},
    {FormName::Staff, "", "部门人员列表打印", "staff.rmf"},
    {FormName::PartnerList, "", "客户资料打印", "partners.rmf"},
    {FormName::CashCount, "", "现金点验对账单打印", "cash_count.rmf"},
    {FormName::ReceivableList, "", "应收款明细打印", "receivables.rmf"},
    {FormName::PayableList, "", "应付款明细打印", "payables.rmf"},
    {FormName::ReceivableItem, "1", "应收款单据打印", "receivable_item.rmf"},
    {FormName::ReceivableItem, "2", "应付款单据打印", "receivable_item.rmf"},
    {FormName::Loan, "3", "借款单打印", "loan.rmf"},
    {FormName::LoanList, "", "个人借款列表打印", "loans.rmf"},
    {FormName::StatementLine, "", "银行对账单打印", "statement_line.rmf"},
    {FormName::Draft, "0", "汇票信息打印", "draft_info.rmf"},
    {FormName::Draft, "1", "汇票转让打印", "draft_transfer.rmf"},
    {FormName::Draft, "2", "汇票托收打印", "draft_collection.rmf"},
    {FormName::Draft, "3", "汇票贴现打印", "draft_discount.rmf"},
    {FormName::DraftList, "", "汇票列表打印模板", "draft_list.rmf"},
    {FormName::Cheque, "", "支票打印", "cheque.rmf"},
    {FormName::ChequeList, "", "支票列表打印模板", "cheque_list.rmf"},
    {FormName::Invoice, "1", "发票打印", "invoice_sales.rmf"},
    {FormName::Invoice, "2", "发票打印", "invoice_purchase.rmf"},
    {FormName::SalesInvoiceList, "", "发票列表打印模板", "invoice_sales_list.rmf"},
    {FormName::PurchaseInvoiceList, "", "发票列表打印模板", "invoice_purchase_list.rmf"},
    {FormName::JournalSummary, "", "日记账汇总表打印", "stat_day_list.rmf"},
    {FormName::FundsReport, "1", "资金日报表打印", "stat_funds_daily.rmf"},
    {FormName::FundsReport, "2", "资金月报表打印", "stat_funds_monthly.rmf"},
    {FormName::JournalDetail, "", "日记账明细打印", "stat_detail_list.rmf"},
    {FormName::SummaryByText, "", "按摘要汇总应收款打印", "stat_by_summary.rmf"},
    {FormName::SummaryBySubject, "", "按收支科目汇总表打印", "stat_by_subject.rmf"},
    {FormName::SummaryByPartner, "", "按往来单位汇总应收款打印", "stat_by_partner.rmf"},
    {FormName::SummaryByAuxSubject, "", "按辅助科目应收款打印", "stat_by_aux_subject.rmf"},
    {FormName::SummaryByItem, "", "按辅助科目应收款打印", "stat_by_project.rmf"},
    {FormName::LoanSummary, "", "个人借款汇总打印", "stat_loans.rmf"},
    {FormName::ReceivableSummary, "1", "按客户汇总应收款打印", "stat_receivable_1.rmf"},
    {FormName::ReceivableSummary, "2", "按业务员汇总应收款打印", "stat_receivable_2.rmf"},
    {FormName::ReceivableSummary, "3", "按摘要汇总应收款打印", "stat_receivable_3.rmf"},
    {FormName::ReceivableSummary, "4", "按部门汇总应收款打印", "stat_receivable_4.rmf"},
    {FormName::PayableSummary, "1", "按客户汇总应收款打印", "stat_payable_1.rmf"},
    {FormName::PayableSummary, "2", "按业务员汇总应收款打印", "stat_payable_2.rmf"},
    {FormName::PayableSummary, "3", "按摘要汇总应收款打印", "stat_payable_3.rmf"},
    {FormName::OverdueAlarm, "1", "超期应收款打印", "stat_overdue_1.rmf"},
    {FormName::OverdueAlarm, "2", "超期应付款打印", "stat_overdue_2.rmf"},
    {FormName::ReconciliationStatement, "", "银行存款余额调节表", "reconciliation_statement.rmf"},
    {FormName::ChangeLog, "", "数据修改记录打印", "change_log.rmf"},
};
} // namespace

// Reads the resource afresh on each call and keeps nothing. A path that does not open throws
// DbError with the path in its message, so the installers stop instead of storing an empty
// template.
QByteArray SystemTemplate::content() const
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("系统打印模板“%1”缺失。").arg(file));
    return f.readAll();
}

// Keeps the table's order, which is also the order in which the installers add the rows.
QList<SystemTemplate> SystemTemplateList()
{
    QList<SystemTemplate> list;
    for (const Entry &e : kTemplates)
        list.append({e.form + QLatin1StringView(e.kind), QString::fromUtf8(e.name),
                     QStringLiteral(":/templates/print/") + QString::fromUtf8(e.file)});
    return list;
}

// Expects a set without these templates: it adds the whole list without looking at what is there.
void InstallSystemTemplates(Database &db)
{
    Transaction tx(db);
    for (const SystemTemplate &t : SystemTemplateList()) {
        const QString rid = TemplateStore::Add(db, t.group, t.name, QStringLiteral("系统模板"), t.content(),
                                               TemplateStore::kKindSystem);
        // SetDefault needs the key that Add returns, so the row has to be added first.
        TemplateStore::SetDefault(db, rid, t.group);
    }
    tx.commit();
}

void InstallMissingSystemTemplates(Database &db)
{
    // System templates cannot be deleted, so one that is missing was simply
    // delivered after the set was made.
    QSet<QString> present;
    // Filled from user and system rows alike, so a default the operator gave to a user template
    // counts too.
    QSet<QString> groupsWithDefault;
    QSqlQuery q = db.exec(QStringLiteral("SELECT class_name, report_name, kind, is_default FROM reportinfo"));
    while (q.next()) {
        // Stored groups may differ in case from the table's, so both sides of each comparison are
        // put in upper case.
        const QString group = q.value(0).toString().toUpper();
        // Only system rows count as present: a user template of the same name does not stand in
        // for a missing one. The key needs the group as well as the name, because Invoice 1 and
        // Invoice 2 are both called 发票打印.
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
            // Recorded at once, so that a further missing template of the same group would not
            // take the default from this one.
            groupsWithDefault.insert(group);
        }
    }
    tx.commit();
}
