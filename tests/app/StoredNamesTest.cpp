/*
 * Holds today's window names against the literal texts that stored sets carry for print templates,
 * grid layouts and rights. The literals are typed out here and not taken from the windows'
 * constants, so a renamed constant fails a test instead of shifting both sides of the comparison
 * together. Templates are written and read through the store, layouts are saved by real windows
 * and looked up in QSettings, and a right is granted as stored and then used through the main
 * window's dispatch.
 */
#include "ShellFixture.h"

#include "app/MainWindow.h"
#include "app/NoticePopup.h"
#include "core/PasswordHash.h"
#include "framework/ui/ListGrid.h"
#include "funds/BookService.h"
#include "funds/ui/BankJournalWindow.h"
#include "funds/ui/CashJournalWindow.h"
#include "funds/ui/FundAccountListWindow.h"
#include "funds/ui/VoucherWindow.h"
#include "print/SystemTemplates.h"
#include "print/TemplateStore.h"
#include "receivables/ui/LoanEditor.h"
#include "receivables/ui/ReceivableEditor.h"
#include "stats/ui/CategorySummaryWindows.h"
#include "stats/ui/FundsReportWindow.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSettings>

// Sets made before the windows had their present names hold print
// templates, grid layouts and rights under the old form names. The texts
// here are what those sets hold, written out as they were: a window that
// stops finding them loses the cashier's own designs and layouts.
class StoredNamesTest : public ShellTest {};
KOVREL_ENGINES(StoredNamesTest);

// The check runs one way: each old group must still be there, while a group that is new in the
// system list passes unnoticed. A new report therefore needs no change here, but a renamed one
// fails.
TEST_P(StoredNamesTest, ANewSetFilesItsSystemTemplatesUnderTheOldGroups)
{
    const QStringList old = {
        "TFrm_ChargeInfo", "TFrm_CashList", "TFrm_BankList", "TFrm_Book_Cash1", "TFrm_Book_Cash3",
        "TFrm_Book_Bank1", "TFrm_Book_Bank3", "TFrm_Bank_LUM", "TFrm_User", "TFrm_Client_LUM", "TFrm_CheckCash",
        "TFrm_Account_Receive", "TFrm_Account_Pay", "TFrm_AMoneyInfo1", "TFrm_AMoneyInfo2", "TFrm_ABorrowInfo3",
        "TFrm_Account_Borrow", "TFrm_CheckBank", "TFrm_DraftInfo0", "TFrm_DraftInfo1", "TFrm_DraftInfo2",
        "TFrm_DraftInfo3", "TFrm_DraftList", "TFrm_ChequeInfo", "TFrm_ChequeList", "TFrm_InvoiceInfo1",
        "TFrm_InvoiceInfo2", "TFrm_InvoiceList1", "TFrm_InvoiceList2", "TFrm_Stat_DayList", "TFrm_Stat_BankMoney1",
        "TFrm_Stat_BankMoney2", "TFrm_Stat_DetailList", "TFrm_Stat_Charge1", "TFrm_Stat_Charge2",
        "TFrm_Stat_Charge3", "TFrm_Stat_Charge4", "TFrm_Stat_Charge5", "TFrm_Stat_Borrow", "TFrm_Stat_Receive1",
        "TFrm_Stat_Receive2", "TFrm_Stat_Receive3", "TFrm_Stat_Receive4", "TFrm_Stat_Pay1", "TFrm_Stat_Pay2",
        "TFrm_Stat_Pay3", "TFrm_Stat_Alarm1", "TFrm_Stat_Alarm2"};
    QSet<QString> groups;
    for (const SystemTemplate &t : SystemTemplateList())
        groups.insert(t.group);
    // Two things are asked of each group: that the program's own list names it, and that the set's
    // database holds a template under it that Choose can pick. The first alone would pass even if
    // nothing had been filed.
    for (const QString &g : old) {
        EXPECT_TRUE(groups.contains(g)) << g.toStdString();
        EXPECT_TRUE(TemplateStore::Choose(TemplateStore::Read(*db, g))) << g.toStdString();
    }
}

TEST_P(StoredNamesTest, ACashiersOwnDesignUnderAnOldGroupIsWhatItsWindowPrints)
{
    // The left side is the text as stored, the right side is what the window's code builds today.
    // Some groups are a form name plus a digit, so "TFrm_AMoneyInfo2" is found when
    // ReceivableEditor::kFormName is "TFrm_AMoneyInfo" and the editor adds "2".
    const struct {
        const char *stored;
        QString readBy;
    } cases[] = {
        {"TFrm_ChargeInfo", VoucherWindow::kFormName},
        {"TFrm_BankList", BankJournalWindow::kFormName},
        {"TFrm_Book_Cash3", BookKind{false}.pagesGroup()},
        {"TFrm_Bank_LUM", FundAccountListWindow::kFormName},
        {"TFrm_AMoneyInfo2", ReceivableEditor::kFormName + QLatin1Char('2')},
        {"TFrm_ABorrowInfo3", LoanEditor::kFormName + QLatin1Char('3')},
        {"TFrm_Stat_BankMoney2", FundsReportWindow::kFormName + QLatin1Char('2')},
        {"TFrm_Stat_Charge4", SummaryByAuxSubjectWindow::kFormName},
    };
    for (const auto &c : cases) {
        const QString rid = TemplateStore::Add(*db, QString::fromLatin1(c.stored), QStringLiteral("出纳自己设计的"),
                                               QString(), QByteArrayLiteral("<p>{{company}}</p>"));
        // The old groups already hold a system template, so the new design is made the default;
        // comparing rid below then tells the cashier's design from the one that came with the set.
        TemplateStore::SetDefault(*db, rid, QString::fromLatin1(c.stored));
        const auto chosen = TemplateStore::Choose(TemplateStore::Read(*db, c.readBy));
        // Stops here when nothing was chosen, as the next line dereferences the result.
        ASSERT_TRUE(chosen) << c.stored;
        EXPECT_EQ(chosen->rid, rid) << c.stored;
    }
}

TEST_P(StoredNamesTest, GridLayoutsAreKeptWhereEarlierSetsKeptThem)
{
    // QSettings outlives a run, so a key left from an earlier one would let the check pass without
    // anything being saved. The keys are removed before the windows are made and again after the
    // check.
    const QStringList keys = {"GridLayout/TFrm_CashList", "GridLayout/TFrm_Bank_LUM", "GridLayout/TFrm_Stat_Charge1"};
    for (const QString &k : keys)
        QSettings().remove(k);
    {
        CashJournalWindow journal(*db);
        journal.grid()->saveLayout();
        FundAccountListWindow accounts(*db);
        accounts.grid()->saveLayout();
        SummaryByTextWindow summary(*db);
        summary.grid()->saveLayout();
    }
    for (const QString &k : keys) {
        // The layout is a value below the key, and QSettings::contains is true for values, not for
        // groups, hence the added "/header". Calling remove on the bare key takes everything below
        // it as well.
        EXPECT_TRUE(QSettings().contains(k + QStringLiteral("/header"))) << k.toStdString();
        QSettings().remove(k);
    }
}

TEST_P(StoredNamesTest, AStoredRightStillOpensItsWindow)
{
    // "N7" is the bank journal's menu object, as every set stores it.
    const QString id = addUser(QStringLiteral("cn07"), QStringLiteral("1"), HashPassword(QString()));
    grant(id, {QStringLiteral("N7")});
    logInAs(id);
    MainWindow w(*db);
    ASSERT_TRUE(w.startUp());
    EXPECT_EQ(w.dispatch(202), CommandRegistry::Result::Ran);
    EXPECT_NE(qobject_cast<BankJournalWindow *>(w.children().find(BankJournalWindow::kFormName)), nullptr);
    // The operator holds one right, so a neighbouring command must be refused. Without this check
    // the test would also pass if dispatch ran everything for everyone.
    EXPECT_EQ(w.dispatch(201), CommandRegistry::Result::NoRight);
    DestroyAllNotices();
}
