/*
 * Drives the loan windows against a test database and checks both what they show and what they
 * store. The helpers save a loan through LoanService and put bare voucher rows into charge_inout,
 * and the tests then click the windows' buttons by calling their handlers. Dialogs that would
 * block are replaced by callbacks such as openVoucher, runRepayDialog and pickStaff, which record
 * their input and return a chosen answer. Questions are caught by a BoxAnswerer, and notices
 * gather in a list shared by the whole test. Several tests click the same button repeatedly, so
 * their recorded lists are cleared or emptied between steps and the order of steps matters.
 */
#include "support/WindowTest.h"

#include "accountsets/BoxAnswerer.h"
#include "data/AccountSetOptions.h"
#include "data/Identifiers.h"
#include "data/Options.h"
#include "data/Session.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "print/PrintJob.h"
#include "receivables/ui/LoanEditor.h"
#include "receivables/ui/LoanListWindow.h"
#include "receivables/ui/RepaymentEditor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class LoanWindowsTest : public WindowTest {
protected:
    // The base set-up runs first because the inserts below need db. The department goes in before
    // the borrower, whose row refers to it.
    void SetUp() override
    {
        WindowTest::SetUp();
        signInAsAdmin();
        dept = NewId(*db, QStringLiteral("DeptInfo"));
        db->exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name, tag) VALUES (?, '销售部', 1)"), {dept});
        borrower = NewId(*db, QStringLiteral("UserInfo"));
        db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, dept_id) VALUES (?, 'z01', '张三', ?)"),
                 {borrower, dept});
    }

    // Saves a loan for the shared borrower and returns its id. The date is fixed because a later
    // check expects the 5 March in the voucher summary. A failed save is only an EXPECT, since
    // gtest's ASSERT macros cannot be used in a function that returns a value, so the id comes
    // back even then.
    QString loan(Money amount)
    {
        LoanService s(*db);
        AccountMoney a = s.newLoan(op);
        a.busiuserId = borrower;
        a.deptId = dept;
        a.inoutDate = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        a.summary = QStringLiteral("差旅借款");
        a.inoutMoney = amount;
        EXPECT_TRUE(s.save(a).ok());
        return a.id;
    }
    // Stands in for a voucher the voucher window saved.
    QString savedVoucher()
    {
        // Only the id and state are filled in. The tests ask just whether a voucher with this id
        // still exists, so amounts and summary stay out.
        const QString id = NewId(*db, QStringLiteral("Charge_Inout"));
        db->exec(QStringLiteral("INSERT INTO charge_inout (id, state) VALUES (?, '1')"), {id});
        return id;
    }
    // Reads the voucher id held by a repayment line. It takes a single value, so it suits loans
    // that have one line.
    QString lineVoucher(const QString &loanId)
    {
        return db->scalar(QStringLiteral("SELECT rel_io_id FROM account_money_rel WHERE rel_id = ?"), {loanId}).toString();
    }

    QString dept, borrower;
};
KOVREL_ENGINES(LoanWindowsTest);

TEST_P(LoanWindowsTest, RepaymentBooksAsTheOptionAsks)
{
    // Both cases repay a loan of 1,000 with 200 cash and 800 in receipts. With kLoanBooked two
    // vouchers are due, 1,000 in and 800 out, which leaves a net 200. With kLoanNotBooked a single
    // voucher of 200 in gives the same net.
    struct Case {
        QString option;
        int vouchers;
        Money firstIn;
        QString asked;
    } cases[] = {
        {kLoanBooked, 2, M("1000"),
         QStringLiteral("您是否要将本次个人借款的还款情况记入日记账？（点击确定按钮，系统会弹出2次日记账凭单录入界面）")},
        {kLoanNotBooked, 1, M("200"),
         QStringLiteral("您是否要将本次个人借款的还款情况记入日记账？（点击确定按钮，系统会弹出日记账凭单录入界面）")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option.toStdString());
        // The option is set before the window is built, and each case gets a fresh loan, because
        // the first case leaves its own loan fully repaid.
        SetOption(*db, OptionNames::LoanBooking, c.option);
        const QString id = loan(M("1000"));
        RepaymentEditor w(*db, id);
        EXPECT_EQ(w.edtRemaining->text(), QStringLiteral("1,000.00"));
        EXPECT_EQ(w.edtNote->text(), QStringLiteral("张三个人借款还款"));
        w.edtCash->setText(QStringLiteral("200"));
        w.edtReceipts->setText(QStringLiteral("800"));
        EXPECT_EQ(w.edtTotal->text(), QStringLiteral("1,000.00"));
        std::vector<VoucherWindowParams> opened;
        QString first;
        // Takes the place of the voucher window: it returns the id of the voucher stored, or an
        // empty string for none. In the two-voucher case the 收 call stores one and the 付 call
        // returns empty.
        w.openVoucher = [&](const VoucherWindowParams &p) {
            opened.push_back(p);
            if (!p.VoucherId.isEmpty() || p.PresetVoucherWord != u"收")
                return QString(); // changed, or the receipts paid out: nothing stored
            first = savedVoucher();
            return first;
        };
        BoxAnswerer boxes;
        w.BtnSaveAndBookClick();
        EXPECT_TRUE(notices.contains(QStringLiteral("1:保存本次还款数据成功！")));
        // Compares the whole list, so a second, unexpected question would fail here too.
        EXPECT_EQ(boxes.seen, QStringList{c.asked});
        // 1,000 less 200 cash and 800 receipts leaves nothing, which also moves the loan to state
        // 2.
        EXPECT_EQ(w.edtRemaining->text(), QStringLiteral("0.00"));
        EXPECT_EQ(LoanService(*db).load(id)->state, QStringLiteral("2"));
        // Must stop the case on a mismatch, because the checks below index into opened.
        ASSERT_EQ(int(opened.size()), c.vouchers);
        EXPECT_EQ(opened[0].PresetVoucherWord, QStringLiteral("收"));
        EXPECT_EQ(opened[0].PresetInMoney, c.firstIn);
        EXPECT_EQ(opened[0].PresetSummary, QStringLiteral("张三还3月5日借款"));
        EXPECT_EQ(opened[0].PresetDeptName, QStringLiteral("销售部"));
        if (c.vouchers == 2) {
            EXPECT_EQ(opened[1].PresetVoucherWord, QStringLiteral("付"));
            EXPECT_EQ(opened[1].PresetOutMoney, M("800"));
            EXPECT_TRUE(opened[1].PresetInMoney.isZero());
            EXPECT_TRUE(notices.contains(QStringLiteral("1:系统会再次弹出日记账凭单录入界面，将报销金额作为支出记入日记账？")));
        }
        // The line keeps the id of the 收 voucher; the empty answer to the 付 call must not
        // overwrite it.
        EXPECT_EQ(lineVoucher(id), first);

        // Booking again: the cash-only way offers the voucher for change, the
        // other refers to the journal.
        opened.clear();
        boxes.seen.clear();
        w.BtnSaveAndBookClick();
        if (c.vouchers == 2) {
            EXPECT_TRUE(boxes.saw(QStringLiteral("如有问题请到日记账中修改")));
            EXPECT_TRUE(opened.empty());
        } else {
            EXPECT_TRUE(boxes.saw(QStringLiteral("本次个人借款的还款情况已经记入日记账，是否要修改相应的日记账凭单？")));
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].VoucherId, first);
            EXPECT_EQ(opened[0].EditExisting, QStringLiteral("1"));
        }
        // The voucher deleted in the journal: not booked any more.
        const QString deleted = first;
        db->exec(QStringLiteral("DELETE FROM charge_inout WHERE id = ?"), {deleted});
        opened.clear();
        w.BtnSaveAndBookClick();
        ASSERT_FALSE(opened.empty());
        EXPECT_TRUE(opened[0].VoucherId.isEmpty());
        EXPECT_NE(lineVoucher(id), deleted);
        // Booking anew must reuse the existing repayment line. A second line would count the same
        // repayment twice.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM account_money_rel WHERE rel_id = ?"), {id}).toInt(), 1);
    }
}

TEST_P(LoanWindowsTest, ARepaymentWindowWithoutItsLoanClosesAfterItsNotice)
{
    // An empty id and an id that matches no loan must end the same way.
    for (const QString &id : {QString(), QStringLiteral("missing")}) {
        // The notices are compared as a whole list below, so the first pass must not leave its
        // entry behind.
        notices.clear();
        RepaymentEditor w(*db, id);
        EXPECT_EQ(notices, QStringList{QStringLiteral("0:获取借款单信息失败！")});
        // exec() normally runs a modal loop until the dialog is closed, so a window that stayed
        // open would hang the test here.
        EXPECT_EQ(w.exec(), QDialog::Rejected); // returns at once
        EXPECT_FALSE(w.btnSave->isEnabled());
    }
}

TEST_P(LoanWindowsTest, AnOverAmountIsAskedAndNoWritesNothing)
{
    const QString id = loan(M("1000"));
    // Repays 300 through the service before the window opens, so that the window has to load an
    // earlier line. The lambda keeps its locals out of the test and yields one bool to assert on.
    ASSERT_TRUE([&] {
        LoanService s(*db);
        LoanLine l = s.newLine(*s.load(id), QStringLiteral("张三"), op);
        l.cash = M("300");
        return s.repay(l).ok();
    }());
    RepaymentEditor w(*db, id);
    EXPECT_EQ(w.edtCleared->text(), QStringLiteral("300.00"));
    EXPECT_EQ(w.edtRemaining->text(), QStringLiteral("700.00"));
    // 800 against the 700 still owed is 100 too much, which triggers the question.
    w.edtCash->setText(QStringLiteral("800"));
    {
        // The block ends this answerer's life before the one that agrees is created.
        BoxAnswerer no;
        no.yes = false;
        EXPECT_FALSE(w.BtnSaveClick());
        EXPECT_TRUE(no.saw(QStringLiteral("大于借款剩余金额，是否继续保存？")));
    }
    // Read from the database rather than the window, to show that the refused save stored nothing.
    EXPECT_EQ(LoanService(*db).cleared(id), M("300"));
    BoxAnswerer yes;
    EXPECT_TRUE(w.BtnSaveClick());
    // The surplus is kept, not cut to the loan amount: 300 + 800 = 1,100 on a loan of 1,000. The
    // loan still counts as repaid in full.
    EXPECT_EQ(w.edtCleared->text(), QStringLiteral("1,100.00"));
    EXPECT_EQ(LoanService(*db).load(id)->havedMoney, M("1100"));
    EXPECT_EQ(LoanService(*db).load(id)->state, QStringLiteral("2"));
    EXPECT_EQ(w.gridLines->model()->rowCount(), 2);
}

TEST_P(LoanWindowsTest, RegisterStateRulesWriteOffAndDelete)
{
    const QString id = loan(M("1000"));
    LoanListWindow w(*db);
    // The start date has to lie before 5 March 2024, the date loan() gives its loans, or the query
    // would miss the row.
    w.dtFrom->setDate(QDate(2024, 1, 1));
    w.BtnQueryClick();
    ASSERT_EQ(w.model()->rowCount(), 1);
    ASSERT_TRUE(w.grid()->selectKey(id));
    int repayWindows = 0;
    // Fills in and saves the repayment without showing the dialog. The counter later proves
    // whether a click got as far as opening it.
    w.runRepayDialog = [&](RepaymentEditor &dlg) {
        ++repayWindows;
        dlg.edtCash->setText(QStringLiteral("300"));
        EXPECT_TRUE(dlg.BtnSaveClick());
        return int(QDialog::Accepted);
    };
    w.BtnRepayClick();
    EXPECT_EQ(repayWindows, 1);
    // No query is run in between, so the click itself has to refresh the row: 1,000 less 300
    // leaves 700.
    EXPECT_EQ(w.model()->value(0, QStringLiteral("state")).toString(), QStringLiteral("部分还款"));
    EXPECT_EQ(Money::fromDb(w.model()->value(0, QStringLiteral("leave_money"))), M("700"));
    EXPECT_EQ(w.linesModel->rowCount(), 1);

    {
        BoxAnswerer boxes;
        // Deleting and voiding are tried first because both refusals depend on the loan being
        // partly repaid; the write-off below ends that state.
        w.BtnDelClick();
        EXPECT_TRUE(boxes.saw(QStringLiteral("当前借款单已部分结销，无法删除！")));
        w.BtnVoidClick();
        EXPECT_TRUE(boxes.saw(QStringLiteral("当前借款单已部分还款，不能作废！")));
        // Write off: asked about the 700 left, then the confirmation.
        w.BtnWriteOffClick();
        EXPECT_TRUE(boxes.saw(QStringLiteral("当前借款单还有剩余金额：700.00 未还款，核销后将无法再还款，是否继续？")));
        EXPECT_TRUE(boxes.saw(QStringLiteral("请您确认要核销借款单？")));
    }
    EXPECT_EQ(w.model()->value(0, QStringLiteral("state")).toString(), QStringLiteral("已核销"));
    {
        BoxAnswerer boxes;
        w.BtnRepayClick();
        EXPECT_TRUE(boxes.saw(QStringLiteral("当前借款单已核销不需要再还款！")));
        w.BtnEditClick();
        EXPECT_TRUE(boxes.saw(QStringLiteral("当前借款单已核销，不允许再修改！")));
    }
    // Still one: the written-off loan was turned away before a repayment window opened.
    EXPECT_EQ(repayWindows, 1);

    // A voided loan is deleted after two questions.
    const QString voided = loan(M("50"));
    // This loan was saved behind the window's back, so the list must be queried again before the
    // row can be selected.
    w.BtnQueryClick();
    ASSERT_TRUE(w.grid()->selectKey(voided));
    {
        BoxAnswerer boxes;
        w.BtnVoidClick();
        EXPECT_TRUE(boxes.saw(QStringLiteral("借 款 人：张三")));
        EXPECT_EQ(LoanService(*db).load(voided)->state, QStringLiteral("3"));
        // The voided loan must still be listed, and it has to be the selected row for the delete
        // that follows.
        ASSERT_TRUE(w.grid()->selectKey(voided));
        // Drops the question asked for voiding, so the exact comparison below sees only the two
        // from deleting, in their order.
        boxes.seen.clear();
        w.BtnDelClick();
        EXPECT_EQ(boxes.seen, (QStringList{QStringLiteral("当前借款单已作废，已不影响统计，是否一定要删除？"),
                                           QStringLiteral("您真的要删除当前借款单吗？")}));
    }
    EXPECT_FALSE(LoanService(*db).load(voided).has_value());

    // Filters: the state and the borrower, cleared by a cancelled picker.
    w.cbState->setCurrentIndex(3);
    w.BtnQueryClick();
    EXPECT_EQ(w.model()->rowCount(), 1);
    w.cbState->setCurrentIndex(1);
    w.BtnQueryClick();
    EXPECT_EQ(w.model()->rowCount(), 0);
    w.cbState->setCurrentIndex(0);
    w.pickStaff = [&] { return StaffChoice{QStringLiteral("nobody"), QStringLiteral("李四"), QString(), QString()}; };
    w.BtnBorrowerClick();
    w.BtnQueryClick();
    EXPECT_EQ(w.model()->rowCount(), 0);
    // An empty choice stands for a cancelled picker. In this window it clears the borrower filter,
    // whereas the loan editor keeps its borrower.
    w.pickStaff = [] { return StaffChoice(); };
    w.BtnBorrowerClick();
    EXPECT_TRUE(w.edtBorrower->text().isEmpty());
    w.BtnQueryClick();
    EXPECT_EQ(w.model()->rowCount(), 1);
}

TEST_P(LoanWindowsTest, LoanWindowSavesBooksAndPrints)
{
    LoanEditor w(*db, LoanEditor::Mode::New);
    // isVisibleTo tells whether the panel would appear once the window is shown. isVisible would
    // be false for any child at this point and prove nothing.
    EXPECT_FALSE(w.pnlLines->isVisibleTo(&w));
    w.show();
    EXPECT_FALSE(w.BtnSaveClick());
    // takeLast also removes the notice, so a later check cannot pass on an old message.
    EXPECT_EQ(notices.takeLast(), QStringLiteral("0:请录入借款人，否则无法保存借款单！"));
    w.pickStaff = [&] { return StaffChoice{borrower, QStringLiteral("张三"), dept, QStringLiteral("销售部")}; };
    w.BtnBorrowerClick();
    EXPECT_EQ(w.edtDept->text(), QStringLiteral("销售部"));
    w.dtLoanDate->setDate(QDate(2024, 5, 6));
    w.cbReason->setCurrentText(QStringLiteral("差旅借款"));
    EXPECT_FALSE(w.BtnSaveClick());
    EXPECT_EQ(notices.takeLast(), QStringLiteral("0:请录入借款金额，否则无法保存借款单！"));
    w.edtMoney->setText(QStringLiteral("1500"));

    // Printing waits for the save.
    int printed = 0;
    PrintTable loanRows, lineRows, params;
    // Copies the tables instead of printing, so they outlive the call and can be fed to the real
    // template further down.
    w.printer = [&](const QString &, const PrintTable &l, const PrintTable &lines, const PrintTable &p) {
        ++printed;
        loanRows = l;
        lineRows = lines;
        params = p;
    };
    w.print(QStringLiteral("2"));
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:您还没有保存借款单，无法打印！"));

    std::vector<VoucherWindowParams> opened;
    QString voucher;
    // A call without an id stores a new voucher and overwrites voucher; a call with an id hands
    // the same one back, as an edit would.
    w.openVoucher = [&](const VoucherWindowParams &p) {
        opened.push_back(p);
        if (p.VoucherId.isEmpty())
            voucher = savedVoucher();
        return p.VoucherId.isEmpty() ? voucher : p.VoucherId;
    };
    BoxAnswerer boxes;
    w.BtnSaveAndBookClick();
    const QString id = w.loanId();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].PresetOutMoney, M("1500"));
    EXPECT_EQ(opened[0].PresetSummary, QStringLiteral("张三个人借款"));
    EXPECT_EQ(opened[0].PresetDate.date(), QDate(2024, 5, 6));
    // This copy keeps the first voucher's id in payType, which the last booking below is compared
    // with.
    const AccountMoney stored = *LoanService(*db).load(id);
    EXPECT_EQ(stored.payType, voucher);
    // Nothing has been repaid yet, so the amount owed is the full 1,500.
    EXPECT_EQ(stored.oughtMoney, M("1500"));
    EXPECT_EQ(stored.deptId, dept);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("借款单信息（未还款）"));

    // Booked already: the booked voucher is offered for change.
    w.BtnSaveAndBookClick();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].VoucherId, voucher);
    EXPECT_TRUE(boxes.saw(QStringLiteral("本次个人借款已经记入日记账，是否要修改相应的日记账凭单？")));

    w.print(QStringLiteral("2"));
    ASSERT_EQ(printed, 1);
    EXPECT_EQ(params.value(0, QStringLiteral("Busiuser")).toString(), QStringLiteral("张三"));
    // The amount in words: 壹仟 is 1,000, 伍佰 is 500, and 整 closes an amount without a fraction.
    EXPECT_EQ(params.value(0, QStringLiteral("InoutMoneyBig")).toString(), QStringLiteral("壹仟伍佰元整"));
    PrintSources sources;
    sources.main = loanRows;
    sources.second = lineRows;
    sources.params = params;
    const PrintJob job = PrepareByTemplate(*db, QStringLiteral("TFrm_ABorrowInfo3"), sources);
    // The report is used only once the job is Ready; otherwise the test stops and shows the job's
    // message.
    ASSERT_EQ(job.status, PrintJob::Status::Ready) << job.message().toStdString();
    EXPECT_TRUE(job.report->bodyHtml().contains(QStringLiteral("壹仟伍佰元整")));
    EXPECT_TRUE(job.report->bodyHtml().contains(QStringLiteral("差旅借款")));

    // Its voucher deleted in the journal: the loan is booked anew.
    db->exec(QStringLiteral("DELETE FROM charge_inout WHERE id = ?"), {voucher});
    // The same window is still open and has already booked once, so it must notice that the
    // voucher row is gone instead of offering it for change.
    w.BtnSaveAndBookClick();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_TRUE(opened[2].VoucherId.isEmpty());
    EXPECT_EQ(LoanService(*db).load(id)->payType, voucher);
    EXPECT_NE(voucher, stored.payType);

    // "继续增加" only from a saved loan.
    w.edtMoney->setText(QStringLiteral("1600"));
    w.BtnAddNewClick();
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:当前单据还没有保存，请保存当前单据后再新增！"));
}

TEST_P(LoanWindowsTest, DoubleClickingAPickedBoxOpensItsPickerUnlessViewing)
{
    const QString id = loan(M("800"));
    // The modes differ only in how often each picker should open: once when editing, never when
    // viewing.
    const struct {
        LoanEditor::Mode mode;
        int picks;
    } cases[] = {{LoanEditor::Mode::Edit, 1}, {LoanEditor::Mode::View, 0}};
    for (const auto &c : cases) {
        LoanEditor w(*db, c.mode, id);
        int staff = 0, depts = 0;
        w.pickStaff = [&] {
            ++staff;
            return StaffChoice();
        };
        w.pickDept = [&] {
            ++depts;
            return TreeChoice();
        };
        w.show();
        QTest::mouseDClick(w.edtBorrower, Qt::LeftButton);
        QTest::mouseDClick(w.edtDept, Qt::LeftButton);
        QTest::mouseDClick(w.edtCashier, Qt::LeftButton); // shown only, no picker
        // The exact count also covers the cashier box: if its double click opened the staff
        // picker, the edit case would reach 2.
        EXPECT_EQ(staff, c.picks);
        EXPECT_EQ(depts, c.picks);
        EXPECT_EQ(w.edtBorrower->text(), QStringLiteral("张三")); // a cancelled picker changes nothing
        EXPECT_FALSE(w.hasUnsavedChanges());
    }
}
