/*
 * Opens the change log window the way an operator would, through the main window's dispatch, and
 * then drives its filters, grid and history command directly. Selecting a row fills the changes
 * box and, if a handler is hung in the static openHistory, enables the command that passes on the
 * row's table and record id. That handler is shared by all windows, so the fixture takes it down
 * after each test.
 */
#include "app/ShellFixture.h"

#include "app/MainWindow.h"
#include "app/NoticePopup.h"
#include "audit/ChangeLogAccess.h"
#include "audit/ui/ChangeLogWindow.h"
#include "core/PasswordHash.h"
#include "framework/ui/ListGrid.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableView>

class ChangeLogWindowTest : public ShellTest {
protected:
    // The handler hung below captures local variables by reference; left in place it would point
    // at dead ones as soon as its test ended.
    void TearDown() override
    {
        ChangeLogWindow::openHistory = nullptr;
        ShellTest::TearDown();
    }
};
KOVREL_ENGINES(ChangeLogWindowTest);

TEST_P(ChangeLogWindowTest, OnlyOperatorsWithTheRightOpenTheWindow)
{
    const QString cashier = addUser(QStringLiteral("cn01"), QStringLiteral("1"), HashPassword(QString()));
    // The cashier gets some right, so the refusals below are about the log and not about an
    // operator with no rights whatever.
    grant(cashier, {QStringLiteral("N7")});
    logInAs(cashier);
    {
        MainWindow w(*db);
        ASSERT_TRUE(w.startUp());
        for (int tag : {114, 115, 116})
            EXPECT_EQ(w.dispatch(tag), CommandRegistry::Result::NoRight) << tag;
        EXPECT_FALSE(w.children().isOpen(ChangeLogWindow::kFormName));
    }
    // The main window from before is gone by now, and a new one starts up with the added right.
    grant(cashier, {ChangeLogRight::kRead});
    MainWindow w(*db);
    ASSERT_TRUE(w.startUp());
    EXPECT_EQ(w.dispatch(114), CommandRegistry::Result::Ran);
    EXPECT_NE(qobject_cast<ChangeLogWindow *>(w.children().find(ChangeLogWindow::kFormName)), nullptr);
    DestroyAllNotices();
}

TEST_P(ChangeLogWindowTest, ARowShowsWhatItChangedAndOpensItsRecordsHistory)
{
    logInAs(adminId(), QStringLiteral("系统管理员"));
    // Opened a few days back, so that a voucher dated now falls after the account's opening date.
    const QString account = addAccount(QStringLiteral("工行"), true, M("5000"), QDate::currentDate().addDays(-3));
    const Voucher v = saveVoucher(adminId(), account, QDateTime::currentDateTime(), M("123.45"), Money(),
                                  QStringLiteral("收到押金"));
    ChangeLogWindow w(*db);
    // The entries are looked up by the code they carry, not by the text shown.
    w.cbRecordKind->setCurrentIndex(w.cbRecordKind->findData(QStringLiteral("charge_inout")));
    w.cbAccount->setCurrentIndex(w.cbAccount->findData(account));
    w.BtnQueryClick();
    // The log also holds the account's own row; the filter on vouchers keeps it out, leaving one.
    ASSERT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(w.model()->value(0, QStringLiteral("content")).toString(), QStringLiteral("收到押金 收 123.45"));
    EXPECT_TRUE(w.filterText().contains(QStringLiteral("记录类别：凭证")));
    EXPECT_TRUE(w.filterText().contains(QStringLiteral("帐户：工行")));

    // Without the history hung, its command is off.
    w.grid()->view()->setCurrentIndex(w.model()->index(0, 0));
    // A row is selected at this point, so the command is off for want of a handler and not for
    // want of a row.
    EXPECT_FALSE(w.tbHistory->isEnabled());
    EXPECT_TRUE(w.memChanges->toPlainText().contains(QStringLiteral("摘要: 收到押金")));

    QString table, id;
    ChangeLogWindow::openHistory = [&](QWidget *, Database &, const QString &t, const QString &r) {
        table = t;
        id = r;
    };
    // A second window is made now that the handler is in place; the first was made without it.
    ChangeLogWindow hung(*db);
    hung.cbRecordKind->setCurrentIndex(hung.cbRecordKind->findData(QStringLiteral("charge_inout")));
    hung.BtnQueryClick();
    ASSERT_EQ(hung.model()->rowCount(), 1);
    hung.grid()->view()->setCurrentIndex(hung.model()->index(0, 0));
    ASSERT_TRUE(hung.tbHistory->isEnabled());
    hung.tbHistory->trigger();
    // The handler must get the stored table name, not the shown "凭证", along with the voucher's own
    // id.
    EXPECT_EQ(table, QStringLiteral("charge_inout"));
    EXPECT_EQ(id, v.id);
}
