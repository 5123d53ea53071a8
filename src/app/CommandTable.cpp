// Every command of the program, by tag. A subsystem adds one line per window
// here when the window exists; a tag that is not listed is not offered.
#include "AccountSetDialogs.h"
#include "CommandRegistry.h"
#include "uFrm_Main.h"
#include "bills/uFrm_ChequeList.h"
#include "bills/uFrm_DraftList.h"
#include "bills/uFrm_InvoiceList1.h"
#include "bills/uFrm_InvoiceList2.h"
#include "framework/uFrm_Refcode.h"
#include "funds/uFrm_Account.h"
#include "funds/uFrm_BankList.h"
#include "funds/uFrm_Bank_LUM.h"
#include "funds/uFrm_ChargeInfo.h"
#include "funds/uFrm_Book_Bank.h"
#include "funds/uFrm_Book_Cash.h"
#include "funds/uFrm_CashList.h"
#include "partners/uFrm_Client_LUM.h"
#include "reconcile/uFrm_CheckList_Bank.h"
#include "reconcile/uFrm_CheckList_Cash.h"
#include "reconcile/uFrm_CheckList_Check.h"
#include "reconcile/uFrm_CheckOut.h"
#include "reconcile/uFrm_StatementImport.h"
#include "receivables/uFrm_ACheckInfo.h"
#include "receivables/uFrm_Account_Pay.h"
#include "receivables/uFrm_Account_Receive.h"
#include "receivables/uFrm_Account_Borrow.h"
#include "receivables/uFrm_Account_Period.h"
#include "receivables/uFrm_ASelectPeriod.h"
#include "receivables/uFrm_AMoneyInfo.h"
#include "receivables/uFrm_Charge_AMoney.h"
#include "print/uiListPrintHandler.h"
#include "stats/uFrm_Stat_Alarm.h"
#include "stats/uFrm_Stat_Borrow.h"
#include "stats/uFrm_Stat_Receive.h"
#include "stats/uFrm_Stat_BankMoney.h"
#include "stats/uFrm_Stat_Charge.h"
#include "stats/uFrm_Stat_DayList.h"
#include "stats/uFrm_Stat_DetailList.h"
#include "staff/uFrm_ChangePwd.h"
#include "staff/uFrm_LogInfo.h"
#include "staff/uFrm_Right.h"
#include "staff/uFrm_User.h"
#include "utilities/uFrm_Calendar.h"
#include "utilities/uFrm_IDCard.h"
#include "utilities/uFrm_Mobile.h"
#include "utilities/uFrm_PostCode.h"
#include "utilities/uiPostCodeImport.h"


// Installs the hooks first, then ties each tag to an action. Actions take the main window as an
// argument when they run and keep no reference to it, so the registry can be filled without one.
// Rights are not checked here: dispatch() does that, and calling an action directly would go
// around it.
void RegisterCommands(CommandRegistry &r)
{
    using M = TFrm_Main;

    // Services that windows reach through hooks.
    InstallListPrinting();
    // These hooks are static members, so one assignment serves all windows of the class, including
    // those opened later. They must be set before the first such window needs them.
    TFrm_Client_LUM::importHandler = OpenCustomerImport;
    TFrm_ChargeInfo::defaultSettleHook = SettleFromVoucher;
    TFrm_CheckList_Bank::importHandler = OpenStatementImport;
    TFrm_Account_Money::batchAddHandler = OpenPeriodicBatchAdd;
    // The voucher id selects what is shown; the braced values are passed by position. Keep their
    // order, bank, voucher, summary, amount, client, handler, because swapping two texts would
    // still compile.
    TFrm_Stat_DetailList::openSettlement = [](QWidget *parent, Database &db, const SettlementViewRequest &l) {
        ShowVoucherSettlements(parent, db, l.voucherId,
                               {l.bankName, l.voucherText, l.summary, l.amount.toString(), l.clientName, l.handlerName});
    };
    // Opens the item in View mode. The dialog is a temporary that lives until exec() returns, so
    // the hook blocks its caller until the dialog is closed.
    TFrm_Stat_Alarm::openItem = [](QWidget *parent, Database &db, const QString &itemId, const QString &kind) {
        TFrm_AMoneyInfo(db, kind, TFrm_AMoneyInfo::Mode::View, itemId, 0, parent).exec();
    };

    // 系统管理
    r.add(101, [](M &m) { OpenAccountSetDialog(&m, QStringLiteral("1")); });
    r.add(102, [](M &m) { m.openAccountSet(); });
    // The status panels are reloaded only after a save; a cancelled dialog left the names as they
    // were.
    r.add(103, [](M &m) {
        if (OpenAccountSetOptions(&m, m.db()))
            m.refreshStatusPanels();
    });
    r.add(108, [](M &m) { OpenDataClearing(&m, m.db()); });
    r.add(113, [](M &m) { OpenPostCodeImport(&m, m.db()); });
    r.add(14, [](M &m) { OpenBackupDialog(&m, m.db()); });
    // The restart follows only when the set was really replaced. Until then, windows already open
    // may show rows of the former set.
    r.add(15, [](M &m) {
        if (OpenRestoreDialog(&m, m.db()))
            m.restartProgram();
    });
    // The same dialog as tag 101, but the empty mode manages the existing sets where "1" creates
    // one.
    r.add(13, [](M &m) { OpenAccountSetDialog(&m, QString()); });
    // The pattern for child windows: the key is the class name, so a second call finds the open
    // window and the factory does not run. Capturing m by reference is sound because open() calls
    // the factory before it returns. The new widget gets no parent here; the frame that open()
    // puts around it becomes its owner. With no kind given, the tab gets the List icon.
    r.add(105, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Right"), [&m] { return new TFrm_Right(m.db()); });
    });
    r.add(107, [](M &m) {
        m.children().open(QStringLiteral("TFrm_LogInfo"), [&m] { return new TFrm_LogInfo(m.db()); });
    });
    r.add(16, [](M &m) { ChangeOwnPassword(&m, m.db()); });
    r.add(17, [](M &m) { m.changeOperator(); });
    // close() sends the window a close event, which its handler can refuse, so this asks for the
    // end of the program and does not force it.
    r.add(112, [](M &m) { m.close(); });

    // 基础资料
    r.add(104, [](M &m) {
        m.children().open(QStringLiteral("TFrm_User"), [&m] { return new TFrm_User(m.db()); });
    });
    r.add(607, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Bank_LUM"), [&m] { return new TFrm_Bank_LUM(m.db()); });
    });
    r.add(403, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Client_LUM"), [&m] { return new TFrm_Client_LUM(m.db()); });
    });
    r.add(409, [](M &m) { OpenSubjects(&m, m.db()); });

    // 基础资料: the dictionaries (410 is reached from the navigation page)
    const std::pair<int, const char *> dictionaries[] = {
        {404, "凭证字"}, {405, "常用摘要"}, {406, "结算方式"}, {407, "币别资料"}, {408, "票据用途"},
        {410, "单据类型"}, {411, "借款事由"}, {412, "支票类别"}, {414, "辅助科目"}};
    // One action per dictionary: tag 404 opens the shared dialog for "凭证字", 405 for "常用摘要". The
    // name is converted once, at registration, and each action keeps its own copy in d. Tags 409
    // and 413 are absent from the table because they have windows of their own and are added
    // separately.
    for (const auto &[tag, domain] : dictionaries)
        r.add(tag, [d = QString::fromUtf8(domain)](M &m) { OpenRefcodeDialog(&m, m.db(), d); });
    r.add(413, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Account_Period"), [&m] { return new TFrm_Account_Period(m.db()); });
    });

    // 出纳管理
    r.add(201, [](M &m) {
        // The kind only picks the tab's icon. It plays no part in the key or in the rights check.
        m.children().open(QStringLiteral("TFrm_CashList"), [&m] { return new TFrm_CashList(m.db()); }, ChildKind::Journal);
    });
    r.add(202, [](M &m) {
        m.children().open(QStringLiteral("TFrm_BankList"), [&m] { return new TFrm_BankList(m.db()); }, ChildKind::Journal);
    });
    r.add(301, [](M &m) {
        // A book and the journal of tag 201 have different keys, so both can be open side by side.
        m.children().open(QStringLiteral("TFrm_Book_Cash"), [&m] { return new TFrm_Book_Cash(m.db()); }, ChildKind::Report);
    });
    r.add(302, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Book_Bank"), [&m] { return new TFrm_Book_Bank(m.db()); }, ChildKind::Report);
    });
    r.add(203, [](M &m) {
        m.children().open(QStringLiteral("TFrm_CheckList_Cash"), [&m] { return new TFrm_CheckList_Cash(m.db()); });
    });
    r.add(204, [](M &m) {
        m.children().open(QStringLiteral("TFrm_CheckList_Bank"), [&m] { return new TFrm_CheckList_Bank(m.db()); });
    });
    r.add(205, [](M &m) {
        m.children().open(QStringLiteral("TFrm_CheckList_Check"), [&m] { return new TFrm_CheckList_Check(m.db()); });
    });
    r.add(209, [](M &m) {
        m.children().open(QStringLiteral("TFrm_CheckOut"), [&m] { return new TFrm_CheckOut(m.db()); });
    });
    r.add(206, [](M &m) {
        // Receivables, payables and borrowings are three classes under three tags. Each can be
        // granted and opened independently of the others.
        m.children().open(QStringLiteral("TFrm_Account_Receive"), [&m] { return new TFrm_Account_Receive(m.db()); });
    });
    r.add(207, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Account_Pay"), [&m] { return new TFrm_Account_Pay(m.db()); });
    });
    r.add(208, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Account_Borrow"), [&m] { return new TFrm_Account_Borrow(m.db()); });
    });
    r.add(211, [](M &m) {
        m.children().open(QStringLiteral("TFrm_DraftList"), [&m] { return new TFrm_DraftList(m.db()); });
    });
    r.add(210, [](M &m) {
        m.children().open(QStringLiteral("TFrm_ChequeList"), [&m] { return new TFrm_ChequeList(m.db()); });
    });
    r.add(213, [](M &m) {
        // The digit in the key matters: if both invoice lists shared one key, the second command
        // would bring the first list forward instead of opening its own.
        m.children().open(QStringLiteral("TFrm_InvoiceList1"), [&m] { return new TFrm_InvoiceList1(m.db()); });
    });
    r.add(214, [](M &m) {
        m.children().open(QStringLiteral("TFrm_InvoiceList2"), [&m] { return new TFrm_InvoiceList2(m.db()); });
    });

    // 统计分析
    r.add(303, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Stat_BankMoney"), [&m] { return new TFrm_Stat_BankMoney(m.db()); }, ChildKind::Report);
    });
    r.add(304, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Stat_DayList"), [&m] { return new TFrm_Stat_DayList(m.db()); }, ChildKind::Report);
    });
    r.add(310, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Stat_DetailList"), [&m] { return new TFrm_Stat_DetailList(m.db()); }, ChildKind::Report);
    });
    r.add(3081, [](M &m) {
        // The five charge statistics, tags 3081 to 3085, follow the same scheme. When adding
        // another, change the tag, the key and the class together; a copied tag replaces the
        // earlier command, and a copied key reopens the earlier window.
        m.children().open(QStringLiteral("TFrm_Stat_Charge1"), [&m] { return new TFrm_Stat_Charge1(m.db()); }, ChildKind::Report);
    });
    r.add(3082, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Stat_Charge2"), [&m] { return new TFrm_Stat_Charge2(m.db()); }, ChildKind::Report);
    });
    r.add(3083, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Stat_Charge3"), [&m] { return new TFrm_Stat_Charge3(m.db()); }, ChildKind::Report);
    });
    r.add(3084, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Stat_Charge4"), [&m] { return new TFrm_Stat_Charge4(m.db()); }, ChildKind::Report);
    });
    r.add(3085, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Stat_Charge5"), [&m] { return new TFrm_Stat_Charge5(m.db()); }, ChildKind::Report);
    });
    r.add(305, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Stat_Receive"), [&m] { return new TFrm_Stat_Receive(m.db()); }, ChildKind::Report);
    });
    r.add(306, [](M &m) {
        // No include carries this class's name; its declaration comes with one of the other
        // headers.
        m.children().open(QStringLiteral("TFrm_Stat_Pay"), [&m] { return new TFrm_Stat_Pay(m.db()); }, ChildKind::Report);
    });
    r.add(307, [](M &m) {
        m.children().open(QStringLiteral("TFrm_Stat_Borrow"), [&m] { return new TFrm_Stat_Borrow(m.db()); }, ChildKind::Report);
    });
    r.add(309, [](M &m) {
        // Opening a single item from this window goes through the openItem hook set at the top.
        m.children().open(QStringLiteral("TFrm_Stat_Alarm"), [&m] { return new TFrm_Stat_Alarm(m.db()); }, ChildKind::Report);
    });

    // 辅助工具
    r.add(85, [](M &m) { m.children().open(QStringLiteral("TFrm_Calendar"), [] { return new TFrm_Calendar; }, ChildKind::Tool); });
    // This and the next two are modal temporaries: each is destroyed as soon as exec() returns.
    // They need no key, because the main window is blocked meanwhile and cannot open a second one.
    r.add(86, [](M &m) { TFrmPostCode(m.db(), &m).exec(); });
    r.add(87, [](M &m) { TFrmCard(m.db(), &m).exec(); });
    r.add(88, [](M &m) { TFrmMobile(m.db(), &m).exec(); });
    // The tag is captured by value, since the loop variable is gone by the time the action runs.
    // The four tools share one action body, and startTool() tells them apart by the number.
    for (int tag : {89, 90, 91, 92})
        r.add(tag, [tag](M &m) { m.startTool(tag); });

    // 窗口
    r.add(905, [](M &m) { m.minimizeAllWindows(); });
    // Works on the main window itself, so there is no key to look up.
    r.add(906, [](M &m) { m.closeAllWindows(); });

    // 帮助
    r.add(801, [](M &m) { m.openHelp(); });
    // Listed with the help commands although it works on the database. The grouping here has no
    // effect on who may run it; that depends on the tag's entry in the menu catalogue.
    r.add(802, [](M &m) { OpenUpdateScript(&m, m.db()); });
    r.add(803, [](M &m) { m.openWebSite(); });
    r.add(805, [](M &m) { m.showAbout(); });
}
