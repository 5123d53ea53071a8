// Every command of the program, by tag. A subsystem adds one line per window
// here when the window exists; a tag that is not listed is not offered.
#include "AccountSetDialogs.h"
#include "ChangeLogCommands.h"
#include "CommandRegistry.h"
#include "MainWindow.h"
#include "audit/ui/ChangeLogWindow.h"
#include "audit/ui/RecordHistoryDialog.h"
#include "bills/ui/ChequeListWindow.h"
#include "bills/ui/DraftListWindow.h"
#include "bills/ui/PurchaseInvoiceListWindow.h"
#include "bills/ui/SalesInvoiceListWindow.h"
#include "framework/ui/DictionaryEditor.h"
#include "funds/ui/BankBookWindow.h"
#include "funds/ui/BankJournalWindow.h"
#include "funds/ui/CashBookWindow.h"
#include "funds/ui/CashJournalWindow.h"
#include "funds/ui/FundAccountListWindow.h"
#include "funds/ui/SubjectDialog.h"
#include "funds/ui/VoucherWindow.h"
#include "partners/ui/PartnerListWindow.h"
#include "print/ui/ListPrinting.h"
#include "receivables/ui/LoanListWindow.h"
#include "receivables/ui/PayableListWindow.h"
#include "receivables/ui/PeriodicItemListWindow.h"
#include "receivables/ui/PeriodicItemPicker.h"
#include "receivables/ui/ReceivableEditor.h"
#include "receivables/ui/ReceivableListWindow.h"
#include "receivables/ui/SettlementDialog.h"
#include "receivables/ui/VoucherSettlementsDialog.h"
#include "reconcile/ui/ReconciliationStatementWindow.h"
#include "reconcile/ui/CashCountListWindow.h"
#include "reconcile/ui/ClosingWindow.h"
#include "reconcile/ui/ReconcileWindow.h"
#include "reconcile/ui/StatementImportDialog.h"
#include "reconcile/ui/StatementListWindow.h"
#include "staff/ui/ChangePasswordDialog.h"
#include "staff/ui/LoginLogWindow.h"
#include "staff/ui/OperatorRightsWindow.h"
#include "staff/ui/StaffWindow.h"
#include "stats/ui/CategorySummaryWindows.h"
#include "stats/ui/FundsReportWindow.h"
#include "stats/ui/JournalDetailWindow.h"
#include "stats/ui/JournalSummaryWindow.h"
#include "stats/ui/LoanSummaryWindow.h"
#include "stats/ui/OverdueAlarmWindow.h"
#include "stats/ui/ReceivableSummaryWindow.h"
#include "utilities/ui/CalendarWindow.h"
#include "utilities/ui/IdCardDialog.h"
#include "utilities/ui/MobileLookupDialog.h"
#include "utilities/ui/PostCodeDialog.h"
#include "utilities/ui/PostCodeImportDialog.h"

// Sets the hooks through which windows reach other subsystems, then ties each tag to its action.
// Nothing is opened here: the actions run later, when dispatch() passes them the main window. They
// do not check rights themselves, because dispatch() does so first; an action called by another
// route would skip that check. Where a call returns a bool, the action uses it to decide whether a
// follow-up is needed.
void RegisterCommands(CommandRegistry &r)
{
    using M = MainWindow;

    // Services that windows reach through hooks.
    InstallListPrinting();
    // These are static members, so one assignment serves every window of the class, including
    // those created later. They are set before any command can be dispatched from this registry.
    PartnerListWindow::importHandler = OpenCustomerImport;
    VoucherWindow::defaultSettleHook = SettleFromVoucher;
    StatementListWindow::importHandler = OpenStatementImport;
    ReceivablePayableListWindow::batchAddHandler = OpenPeriodicBatchAdd;
    // Unpacks the request into the voucher's id and a list of six texts. The list is positional:
    // bank, voucher, summary, amount, client, handler. Two entries swapped would still compile, so
    // keep the order that ShowVoucherSettlements expects.
    JournalDetailWindow::openSettlement = [](QWidget *parent, Database &db, const SettlementViewRequest &l) {
        ShowVoucherSettlements(parent, db, l.voucherId,
                               {l.bankName, l.voucherText, l.summary, l.amount.toString(), l.clientName, l.handlerName});
    };
    ChangeLogWindow::openHistory = [](QWidget *parent, Database &db, const QString &table, const QString &recordId) {
        ShowRecordHistory(parent, db, table, recordId);
    };
    // The hook passes the item's id before its kind, while the editor takes the kind first. Both
    // are strings, so the compiler would not notice a swap. The editor opens in view mode and
    // lives only until exec() returns.
    OverdueAlarmWindow::openItem = [](QWidget *parent, Database &db, const QString &itemId, const QString &kind) {
        ReceivableEditor(db, kind, ReceivableEditor::Mode::View, itemId, 0, parent).exec();
    };

    // 系统管理
    r.add(101, [](M &m) { OpenAccountSetDialog(&m, QStringLiteral("1")); });
    r.add(102, [](M &m) { m.openAccountSet(); });
    // Saving the options can change the company and set names in the session, so the status panels
    // are refreshed, but only when the call reports true.
    r.add(103, [](M &m) {
        if (OpenAccountSetOptions(&m, m.db()))
            m.refreshStatusPanels();
    });
    r.add(108, [](M &m) { OpenDataClearing(&m, m.db()); });
    r.add(113, [](M &m) { OpenPostCodeImport(&m, m.db()); });
    r.add(14, [](M &m) { OpenBackupDialog(&m, m.db()); });
    // Restarts only when the restore reports true, so that nothing read before it stays on screen;
    // otherwise the program carries on as it was.
    r.add(15, [](M &m) {
        if (OpenRestoreDialog(&m, m.db()))
            m.restartProgram();
    });
    // The same dialog as tag 101, told apart by the text passed: empty here, "1" there.
    r.add(13, [](M &m) { OpenAccountSetDialog(&m, QString()); });
    // The pattern for most windows below: the form name is the key, and the factory runs only when
    // no window with that key is open. Choosing the command again therefore brings the existing
    // window forward. The new window gets no parent here, as open() places it in a frame that owns
    // it. The factory captures m by reference, which holds because open() calls it before
    // returning.
    r.add(105, [](M &m) {
        m.children().open(OperatorRightsWindow::kFormName, [&m] { return new OperatorRightsWindow(m.db()); });
    });
    r.add(107, [](M &m) {
        m.children().open(LoginLogWindow::kFormName, [&m] { return new LoginLogWindow(m.db()); });
    });
    r.add(114, [](M &m) {
        m.children().open(ChangeLogWindow::kFormName, [&m] { return new ChangeLogWindow(m.db()); });
    });
    r.add(115, [](M &m) { VerifyChangeLogCommand(&m, m.db()); });
    // An open log window would go on showing the cleared entries, so it is queried again. find()
    // returns null when it is not open, and the cast passes that on, so nothing happens then. A
    // cancelled or refused clearing returns false and leaves the window alone.
    r.add(116, [](M &m) {
        if (ClearChangeLogCommand(&m, m.db()))
            if (auto *log = qobject_cast<ChangeLogWindow *>(m.children().find(ChangeLogWindow::kFormName)))
                log->requery();
    });
    r.add(16, [](M &m) { ChangeOwnPassword(&m, m.db()); });
    r.add(17, [](M &m) { m.changeOperator(); });
    // close() sends a close event instead of ending the program outright, so the main window can
    // still refuse.
    r.add(112, [](M &m) { m.close(); });

    // 基础资料
    r.add(104, [](M &m) {
        m.children().open(StaffWindow::kFormName, [&m] { return new StaffWindow(m.db()); });
    });
    // Key and window class must belong together: with another window's form name, the command
    // would bring that window forward instead of making this one.
    r.add(607, [](M &m) {
        m.children().open(FundAccountListWindow::kFormName, [&m] { return new FundAccountListWindow(m.db()); });
    });
    r.add(403, [](M &m) {
        m.children().open(PartnerListWindow::kFormName, [&m] { return new PartnerListWindow(m.db()); });
    });
    r.add(409, [](M &m) { OpenSubjects(&m, m.db()); });

    // 基础资料: the dictionaries (410 is reached from the navigation page)
    const std::pair<int, const char *> dictionaries[] = {
        {404, "凭证字"}, {405, "常用摘要"}, {406, "结算方式"}, {407, "币别资料"}, {408, "票据用途"},
        {410, "单据类型"}, {411, "借款事由"}, {412, "支票类别"}, {414, "辅助科目"}};
    // One action serves all the dictionaries and differs only in the name it passes: tag 406 opens
    // the dialog for "结算方式". The name is decoded from UTF-8 and copied into the lambda, because
    // the table is local and gone by the time a command runs. A further dictionary needs only
    // another pair in the table.
    for (const auto &[tag, domain] : dictionaries)
        r.add(tag, [d = QString::fromUtf8(domain)](M &m) { OpenRefcodeDialog(&m, m.db(), d); });
    // Not in the table above, because this tag opens a list window of its own and not the shared
    // dictionary dialog.
    r.add(413, [](M &m) {
        m.children().open(PeriodicItemListWindow::kFormName, [&m] { return new PeriodicItemListWindow(m.db()); });
    });

    // 出纳管理
    r.add(201, [](M &m) {
        // The kind only selects the icon, through iconFor(); it does not change how the window
        // opens or closes.
        m.children().open(CashJournalWindow::kFormName, [&m] { return new CashJournalWindow(m.db()); }, ChildKind::Journal);
    });
    r.add(202, [](M &m) {
        m.children().open(BankJournalWindow::kFormName, [&m] { return new BankJournalWindow(m.db()); }, ChildKind::Journal);
    });
    r.add(301, [](M &m) {
        // The books are marked as reports, unlike the two journals above, and so get a different
        // icon.
        m.children().open(CashBookWindow::kFormName, [&m] { return new CashBookWindow(m.db()); }, ChildKind::Report);
    });
    r.add(302, [](M &m) {
        m.children().open(BankBookWindow::kFormName, [&m] { return new BankBookWindow(m.db()); }, ChildKind::Report);
    });
    r.add(203, [](M &m) {
        // No kind is given here or in the list windows below, so they take the default,
        // ChildKind::List.
        m.children().open(CashCountListWindow::kFormName, [&m] { return new CashCountListWindow(m.db()); });
    });
    r.add(204, [](M &m) {
        m.children().open(StatementListWindow::kFormName, [&m] { return new StatementListWindow(m.db()); });
    });
    r.add(205, [](M &m) {
        m.children().open(ReconcileWindow::kFormName, [&m] { return new ReconcileWindow(m.db()); });
    });
    r.add(215, [](M &m) {
        // Marked as a report, while the reconciling window above it is left with the list icon.
        m.children().open(ReconciliationStatementWindow::kFormName,
                          [&m] { return new ReconciliationStatementWindow(m.db()); }, ChildKind::Report);
    });
    r.add(209, [](M &m) {
        m.children().open(ClosingWindow::kFormName, [&m] { return new ClosingWindow(m.db()); });
    });
    // Receivables and payables have separate classes and keys, so both lists can be open side by
    // side.
    r.add(206, [](M &m) {
        m.children().open(ReceivableListWindow::kFormName, [&m] { return new ReceivableListWindow(m.db()); });
    });
    r.add(207, [](M &m) {
        m.children().open(PayableListWindow::kFormName, [&m] { return new PayableListWindow(m.db()); });
    });
    r.add(208, [](M &m) {
        m.children().open(LoanListWindow::kFormName, [&m] { return new LoanListWindow(m.db()); });
    });
    r.add(211, [](M &m) {
        m.children().open(DraftListWindow::kFormName, [&m] { return new DraftListWindow(m.db()); });
    });
    r.add(210, [](M &m) {
        m.children().open(ChequeListWindow::kFormName, [&m] { return new ChequeListWindow(m.db()); });
    });
    r.add(213, [](M &m) {
        m.children().open(SalesInvoiceListWindow::kFormName, [&m] { return new SalesInvoiceListWindow(m.db()); });
    });
    r.add(214, [](M &m) {
        m.children().open(PurchaseInvoiceListWindow::kFormName, [&m] { return new PurchaseInvoiceListWindow(m.db()); });
    });

    // 统计分析
    r.add(303, [](M &m) {
        // Every window in this group is passed as a report, so they share one icon.
        m.children().open(FundsReportWindow::kFormName, [&m] { return new FundsReportWindow(m.db()); }, ChildKind::Report);
    });
    r.add(304, [](M &m) {
        m.children().open(JournalSummaryWindow::kFormName, [&m] { return new JournalSummaryWindow(m.db()); }, ChildKind::Report);
    });
    r.add(310, [](M &m) {
        m.children().open(JournalDetailWindow::kFormName, [&m] { return new JournalDetailWindow(m.db()); }, ChildKind::Report);
    });
    r.add(3081, [](M &m) {
        // Tags 3081 to 3085 open five summaries, each under a key of its own, so they can be
        // compared side by side instead of replacing one another.
        m.children().open(SummaryByTextWindow::kFormName, [&m] { return new SummaryByTextWindow(m.db()); }, ChildKind::Report);
    });
    r.add(3082, [](M &m) {
        m.children().open(SummaryBySubjectWindow::kFormName, [&m] { return new SummaryBySubjectWindow(m.db()); }, ChildKind::Report);
    });
    r.add(3083, [](M &m) {
        m.children().open(SummaryByPartnerWindow::kFormName, [&m] { return new SummaryByPartnerWindow(m.db()); }, ChildKind::Report);
    });
    r.add(3084, [](M &m) {
        m.children().open(SummaryByAuxSubjectWindow::kFormName, [&m] { return new SummaryByAuxSubjectWindow(m.db()); }, ChildKind::Report);
    });
    r.add(3085, [](M &m) {
        m.children().open(SummaryByItemWindow::kFormName, [&m] { return new SummaryByItemWindow(m.db()); }, ChildKind::Report);
    });
    r.add(305, [](M &m) {
        m.children().open(ReceivableSummaryWindow::kFormName, [&m] { return new ReceivableSummaryWindow(m.db()); }, ChildKind::Report);
    });
    r.add(306, [](M &m) {
        m.children().open(PayableSummaryWindow::kFormName, [&m] { return new PayableSummaryWindow(m.db()); }, ChildKind::Report);
    });
    r.add(307, [](M &m) {
        m.children().open(LoanSummaryWindow::kFormName, [&m] { return new LoanSummaryWindow(m.db()); }, ChildKind::Report);
    });
    r.add(309, [](M &m) {
        // The openItem hook was set at the top of this function, before this command could create
        // the window.
        m.children().open(OverdueAlarmWindow::kFormName, [&m] { return new OverdueAlarmWindow(m.db()); }, ChildKind::Report);
    });

    // 辅助工具
    r.add(85, [](M &m) { m.children().open(CalendarWindow::kFormName, [] { return new CalendarWindow; }, ChildKind::Tool); });
    // This dialog and the next two are temporaries: exec() blocks until the user closes them, and
    // they are destroyed at the end of the statement. They are not entered in children(), so
    // count() and closeAllExcept() do not see them.
    r.add(86, [](M &m) { PostCodeDialog(m.db(), &m).exec(); });
    r.add(87, [](M &m) { IdCardDialog(m.db(), &m).exec(); });
    r.add(88, [](M &m) { MobileLookupDialog(m.db(), &m).exec(); });
    // The four tags share one starter, which tells them apart by the number. It is copied into the
    // lambda, since the loop variable is gone when the command runs.
    for (int tag : {89, 90, 91, 92})
        r.add(tag, [tag](M &m) { m.startTool(tag); });

    // 窗口
    r.add(905, [](M &m) { m.minimizeAllWindows(); });
    r.add(906, [](M &m) { m.closeAllWindows(); });

    // 帮助
    r.add(801, [](M &m) { m.openHelp(); });
    r.add(802, [](M &m) { OpenUpdateScript(&m, m.db()); });
    r.add(803, [](M &m) { m.openWebSite(); });
    r.add(805, [](M &m) { m.showAbout(); });
}
