/*
 * Drives the cash count editor, the list of counts and the closing window through their widgets
 * and actions, then checks both what they show and what the tables hold. Hooks take the place of
 * dialogs that would block: printer catches the print data, pickStaff and runDialog stand in for
 * modal windows, and BoxAnswerer answers the message boxes. Messages collect in notices, and the
 * tests take them off as they check them, so an empty list means that nothing was said. The
 * amounts build on one cash account opened with 300.
 */
#include "support/WindowTest.h"

#include "accountsets/BoxAnswerer.h"
#include "core/MoneyToChinese.h"
#include "data/Identifiers.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "print/PrintJob.h"
#include "reconcile/ui/CashCountEditor.h"
#include "reconcile/ui/CashCountListWindow.h"
#include "reconcile/ui/ClosingWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

class CloseWindowsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        signInAsAdmin(QStringLiteral("出纳"));
        cash = addAccount(QStringLiteral("现金"), false, M("300"), QDate(2023, 11, 15));
    }

    QString voucher(const QDateTime &when, Money in)
    {
        return saveVoucher(op, cash, when, in).id;
    }
    // Binds the cash account's id to the statement, so the SQL passed in has to contain exactly
    // one placeholder.
    QVariant scalar(const QString &sql) { return db->scalar(sql, {cash}); }
    // Year and month as one number that grows with time: 2023 and 11 give 202311.
    int period() { return scalar("SELECT account_year * 100 + account_month FROM bankinfo WHERE id = ?").toInt(); }
    int audited() { return scalar("SELECT count(*) FROM charge_inout WHERE state = '2' AND bank_id = ?").toInt(); }

    // 3 x 100 + 1 x 50 + 7 x 0.1, with 20 received and 5 paid not yet entered.
    static void countTill(CashCountEditor &w)
    {
        // The till holds 350.70. Taking off the 20 received and adding back the 5 paid gives
        // 335.70, the amount the journal should show, since neither has been entered there.
        w.edtCoins[2]->setValue(3);
        w.edtCoins[3]->setValue(1);
        w.edtCoins[11]->setValue(7);
        w.edtNotIn->setText(QStringLiteral("20"));
        w.edtNotOut->setText(QStringLiteral("5"));
    }

    QString cash;
    const QDateTime moment{QDate(2023, 12, 1), QTime(10, 0)};
};
KOVREL_ENGINES(CloseWindowsTest);

TEST_P(CloseWindowsTest, ACountMatchesTheJournalAtItsMomentAndPrintsInCapitals)
{
    voucher(moment.addSecs(-60), M("35.70")); // journal 335.70 at the count
    voucher(moment, M("1000"));               // at the moment itself: not counted
    CashCountEditor w(*db);
    EXPECT_EQ(w.edtHandleUser->text(), UserNameOf(*db, op));
    EXPECT_EQ(w.edtCoins[0]->toolTip(), QStringLiteral("注意是1000元（第六套人民币）"));
    w.dtCheckDate->setDateTime(moment);
    countTill(w);
    EXPECT_EQ(w.edtCheckEndMoney->text(), QStringLiteral("350.70"));
    EXPECT_EQ(w.edtOughtMoney->text(), QStringLiteral("335.70"));
    EXPECT_EQ(w.edtEndMoney->text(), QStringLiteral("335.70"));
    EXPECT_TRUE(w.showsMatch());

    // Not saved yet: nothing to print.
    int printed = 0;
    PrintTable main, params;
    // The tables are copied out because the checks below use them after the click has returned.
    // The counter tells a click that printed from one that was refused.
    w.printer = [&](const QString &mode, const PrintTable &m, const PrintTable &p) {
        EXPECT_EQ(mode, QStringLiteral("2"));
        ++printed;
        main = m;
        params = p;
    };
    w.btnPrint->click();
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:您还没有保存现金点验对账单，无法打印！"));

    // The checks in order, each with the focus on its input.
    w.show();
    // A widget reports focus only in the active window, so the editor is shown and activated
    // before hasFocus() is checked.
    QApplication::setActiveWindow(&w);
    const int bank = w.cbBank->currentIndex();
    w.cbBank->setCurrentIndex(-1);
    w.pickStaff = [] { return StaffChoice(); }; // cancelled: the person stays
    EXPECT_FALSE(w.BtnSaveClick());
    EXPECT_EQ(notices.takeLast(), QStringLiteral("0:请选择账户，否则无法保存凭证！"));
    EXPECT_TRUE(w.cbBank->hasFocus());
    w.cbBank->setCurrentIndex(bank);
    w.dtCheckDate->setDateTime(moment);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM check_cash").toInt(), 0);

    ASSERT_TRUE(w.BtnSaveClick());
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:保存现金点验对账单成功！"));
    EXPECT_EQ(Money::fromDb(db->scalar("SELECT check_endmoney FROM check_cash")), M("350.70"));
    EXPECT_EQ(Money::fromDb(db->scalar("SELECT ought_money - end_money FROM check_cash")), Money());
    // The table keeps the number of pieces, 7, not their value of 0.70.
    EXPECT_EQ(db->scalar("SELECT coin01 FROM check_cash").toInt(), 7);

    w.btnPrint->click();
    ASSERT_EQ(printed, 1);
    EXPECT_EQ(params.value(0, "BankName").toString(), QStringLiteral("现金"));
    EXPECT_EQ(params.value(0, "check_endmoneyBig").toString(), MoneyToChinese(M("350.70")));
    EXPECT_EQ(params.value(0, "endMoneyBig").toString(), MoneyToChinese(M("335.70")));
    PrintSources sources;
    sources.main = main;
    sources.params = params;
    const PrintJob job = PrepareByTemplate(*db, QStringLiteral("TFrm_CheckCash"), sources);
    ASSERT_EQ(job.status, PrintJob::Status::Ready) << job.message().toStdString();
    EXPECT_TRUE(job.report->bodyHtml().contains(QStringLiteral("叁佰伍拾元柒角")));
    EXPECT_TRUE(job.report->bodyHtml().contains(QStringLiteral("350.70")));

    // Changed after saving: printing waits for the save again.
    w.edtCoins[14]->setValue(1);
    w.btnPrint->click();
    EXPECT_EQ(printed, 1);

    // An earlier moment re-reads the journal: the mismatch picture.
    w.dtCheckDate->setDateTime(moment.addSecs(-3600));
    // The 35.70 voucher is dated one minute before the old moment, so an hour earlier the journal
    // holds just the opening 300.
    EXPECT_EQ(w.edtEndMoney->text(), QStringLiteral("300.00"));
    EXPECT_FALSE(w.showsMatch());
    w.pickStaff = [&] { return StaffChoice{op, QStringLiteral("管理员"), QString(), QString()}; };
    QTest::mouseDClick(w.edtHandleUser, Qt::LeftButton);
    EXPECT_EQ(w.edtHandleUser->text(), QStringLiteral("管理员"));
}

TEST_P(CloseWindowsTest, TheCountBookListsMismatchesInRedAndDrivesTheWindow)
{
    // Dated yesterday, so that a count taken now includes it whatever the time of day.
    voucher(QDateTime(db->ServerNow().date().addDays(-1), QTime(9, 0)), M("35.70"));
    CashCountListWindow book(*db);
    EXPECT_EQ(book.cbBank->itemText(0), QStringLiteral("全部"));
    EXPECT_EQ(book.dtFrom->date(), db->ServerNow().date().addMonths(-2));

    book.runDialog = [&](CashCountEditor &w) {
        countTill(w);
        EXPECT_TRUE(w.showsMatch()); // now: 300 + 35.70
        EXPECT_TRUE(w.BtnSaveClick());
        // One 1,000 note more makes 1,350.70 in the till against an unchanged journal. Saving
        // again from the same editor must update its count, which the single row expected below
        // confirms.
        w.edtCoins[0]->setValue(1);
        EXPECT_FALSE(w.showsMatch());
        EXPECT_TRUE(w.BtnSaveClick()); // the same count again
        return 1;
    };
    book.tbAdd->trigger();
    ASSERT_EQ(book.model()->rowCount(), 1);
    const QString id = book.grid()->currentKey();
    ASSERT_FALSE(id.isEmpty());
    const QModelIndex cell = book.model()->index(0, 1);
    EXPECT_EQ(book.model()->data(cell, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // Opening the entry again has to bring back the stored pieces; taking out the 1,000 note
    // restores the match, and the row loses its red.
    book.runDialog = [&](CashCountEditor &w) {
        EXPECT_EQ(w.countId(), id);
        EXPECT_EQ(w.edtCheckEndMoney->text(), QStringLiteral("1,350.70"));
        w.edtCoins[0]->setValue(0);
        EXPECT_TRUE(w.BtnSaveClick());
        return 1;
    };
    book.tbEdit->trigger();
    EXPECT_EQ(book.grid()->currentKey(), id);
    EXPECT_FALSE(book.model()->data(cell, Qt::ForegroundRole).isValid()); // agrees: drawn black

    bool viewed = false;
    book.runDialog = [&](CashCountEditor &w) {
        // Shows that the hook ran at all; without the flag, an activation that opens nothing would
        // pass unnoticed, and the checks in here with it.
        viewed = true;
        EXPECT_TRUE(w.btnSave->isHidden());
        EXPECT_TRUE(w.btnHandleUser->isHidden());
        EXPECT_TRUE(w.edtCoins[2]->isReadOnly());
        // Hiding the button is not enough: the save itself must refuse in an editor opened for
        // viewing.
        EXPECT_FALSE(w.BtnSaveClick());
        return 0;
    };
    emit book.grid()->rowActivated(0, id);
    EXPECT_TRUE(viewed);

    book.cbBank->setCurrentIndex(0);
    // From tomorrow to the day after, today's count falls outside; moving just the start back to
    // today brings it in again.
    book.dtFrom->setDate(db->ServerNow().date().addDays(1));
    book.dtTo->setDate(db->ServerNow().date().addDays(2));
    book.tbQuery->trigger();
    EXPECT_EQ(book.model()->rowCount(), 0);
    book.dtFrom->setDate(db->ServerNow().date());
    book.tbQuery->trigger();
    EXPECT_EQ(book.model()->rowCount(), 1);

    BoxAnswerer boxes;
    boxes.yes = false;
    book.tbDel->trigger();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM check_cash").toInt(), 1);
    boxes.yes = true;
    book.tbDel->trigger();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您真的要删除当前现金点验对账记录吗？")));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM check_cash").toInt(), 0);
    EXPECT_EQ(book.model()->rowCount(), 0);
}

TEST_P(CloseWindowsTest, ClosingAsksTwiceAuditsMovesAndReopens)
{
    // Two vouchers fall in November, the month being closed, and one in December. The second is
    // dated on the last day of November, so the count of 2 below also checks that the period
    // includes its end.
    voucher(QDateTime(QDate(2023, 11, 20), QTime(9, 0)), M("1"));
    voucher(QDateTime(QDate(2023, 11, 30), QTime(9, 0)), M("1"));
    const QString december = voucher(QDateTime(QDate(2023, 12, 2), QTime(9, 0)), M("1"));
    ClosingWindow w(*db);
    EXPECT_TRUE(w.tbBook->isEnabled());
    ASSERT_EQ(w.grid()->currentKey(), cash);

    // OK to closing, No to auditing: nothing changes.
    BoxAnswerer boxes;
    boxes.yes = false;
    w.tbCheckOut->trigger();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您真的要对账户：现金 的第202311期进行结帐处理？\n\n结帐账期：2023-11-01 ~ 2023-11-30")));
    EXPECT_TRUE(boxes.saw(QStringLiteral("账户：现金 第202311期有2个凭证未审核，是否自动进行审核？")));
    EXPECT_EQ(period(), 202311);
    EXPECT_EQ(audited(), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM checkout").toInt(), 0);
    EXPECT_TRUE(notices.isEmpty());

    boxes.yes = true;
    w.tbCheckOut->trigger();
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:账户：现金 第202311期已结帐"));
    EXPECT_EQ(period(), 202312);
    EXPECT_EQ(audited(), 2);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM checkout").toInt(), 1);
    const int monthColumn = w.model()->columnOfField(QStringLiteral("account_month"));
    // The list must show the new month without a manual refresh and keep the account selected.
    EXPECT_EQ(w.model()->displayText(0, monthColumn), QStringLiteral("12"));
    EXPECT_EQ(w.grid()->currentKey(), cash);

    w.tbReopen->trigger();
    // The question names the current period, 202312, while the message afterwards names the one
    // returned to, 202311.
    EXPECT_TRUE(boxes.saw(QStringLiteral("您真的要对账户：现金 的第202312期进行反结帐处理？")));
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:账户：现金 已经反结帐到第202311期"));
    EXPECT_EQ(period(), 202311);
    EXPECT_EQ(audited(), 2); // audits stay
    EXPECT_EQ(w.model()->displayText(0, monthColumn), QStringLiteral("11"));

    // All accounts: one question, audits without asking, no log row.
    w.tbCheckOutAll->trigger();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您真的要对所有账户进行结账处理（结账并设置当前帐期为下一帐期）？")));
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:所有账户已经全部结账到下一个帐期！"));
    EXPECT_EQ(period(), 202312);
    // Still the one row from the single closing above; reopening did not remove it.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM checkout").toInt(), 1);
    // The voucher of 12-02 belongs to the period that has just become current, so closing November
    // must leave it unaudited.
    EXPECT_EQ(db->scalar("SELECT state FROM charge_inout WHERE id = ?", {december}).toString(), QStringLiteral("1"));
}
