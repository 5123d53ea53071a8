/*
 * Drives the receivable and payable windows against a real database, from entering an item through
 * settling it to undoing the settlement. The windows hand their dialogs to hooks such as
 * runItemDialog, runSettlement and openVoucher; the tests put lambdas there that fill in the
 * dialog by code and return its result. Message boxes are answered and recorded by a BoxAnswerer,
 * other messages are read from notices, and the outcome is then checked in the tables. In these
 * tests an item's state reads "0" when unsettled, "1" when settled in part and "2" when settled in
 * full.
 */
#include "support/WindowTest.h"

#include "accountsets/BoxAnswerer.h"
#include "data/Identifiers.h"
#include "data/Session.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "funds/VoucherService.h"
#include "funds/ui/VoucherWindow.h"
#include "receivables/ReceivableService.h"
#include "receivables/ui/PayableListWindow.h"
#include "receivables/ui/ReceivableEditor.h"
#include "receivables/ui/ReceivableListWindow.h"
#include "receivables/ui/SettlementDialog.h"
#include "receivables/ui/VoucherSettlementsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>

// Gives each test a signed-in admin, one partner and one bank account, with helpers that write
// items and vouchers through the services and read the results by SQL, past the windows under
// test.
class ReceivableWindowsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        signInAsAdmin();
        customer = NewId(*db, QStringLiteral("ClientInfo"));
        db->exec(QStringLiteral("INSERT INTO clientinfo (id, type, client_name) VALUES (?, '2', '华东商贸')"), {customer});
        bank = addAccount(QStringLiteral("工行"), true, Money(), QDate(2020, 1, 1));
        // Taken from the database server's clock, so that the ages of items do not depend on the
        // clock of the machine running the test.
        today = db->ServerNow().date();
    }
    // Both hooks are static and outlive the test. They are cleared because a lambda left there
    // would show up in the next test's windows, and one that captures locals by reference would
    // point at variables that are gone.
    void TearDown() override
    {
        VoucherWindow::defaultSettleHook = {};
        ReceivablePayableListWindow::batchAddHandler = {};
        WindowTest::TearDown();
    }
    // Saves an item of the shared partner dated daysAgo days back and returns its id. Kind "1" is
    // a receivable, "2" a payable.
    QString item(const char *amount, int daysAgo, const QString &kind = QStringLiteral("1"))
    {
        ReceivableService s(*db);
        AccountMoney a = s.newItem(kind, 0, op);
        a.clientId = customer;
        a.clientName = QStringLiteral("华东商贸");
        a.summary = QStringLiteral("货款");
        a.inoutDate = today.addDays(-daysAgo).startOfDay();
        a.oughtMoney = M(amount);
        EXPECT_TRUE(s.save(a).ok());
        return a.id;
    }
    QString state(const QString &id)
    {
        return db->scalar(QStringLiteral("SELECT state FROM account_money WHERE id = ?"), {id}).toString();
    }
    Money settled(const QString &id)
    {
        return Money::fromDb(db->scalar(QStringLiteral("SELECT haved_money FROM account_money WHERE id = ?"), {id}));
    }
    int lines() { return db->scalar(QStringLiteral("SELECT count(*) FROM account_money_rel")).toInt(); }
    // Saves a voucher of the shared partner with the amount as money in. The bank and the date are
    // set before the number is asked for, because nextVoucherNo takes both.
    Voucher receipt(const char *amount)
    {
        VoucherService vs(*db);
        Voucher v = vs.newVoucher(op);
        v.bankId = bank;
        v.inoutDate = QDateTime(today, QTime(9, 0));
        v.voucherWord = QStringLiteral("收");
        v.voucherNo = vs.nextVoucherNo(bank, v.inoutDate);
        v.summary = v.chargeType = QStringLiteral("收到货款");
        v.payType = QStringLiteral("转账");
        v.clientId = customer;
        v.clientName = QStringLiteral("华东商贸");
        v.inMoney = M(amount);
        EXPECT_TRUE(vs.save(v, false).ok());
        return v;
    }
    // Allocates the typed amount and commits, the confirmation answered by boxes.
    static int settleAll(SettlementDialog &dlg, const QString &amount)
    {
        // The order matters: the amount is typed first, then spread over the rows, then committed.
        // The result is QDialog::Accepted if the commit went through.
        dlg.edtAmount->setText(amount);
        dlg.BtnAutoClick();
        dlg.BtnOKClick();
        return dlg.result();
    }

    QString customer, bank;
    QDate today;
};
KOVREL_ENGINES(ReceivableWindowsTest);

TEST_P(ReceivableWindowsTest, APrepaymentIsTurnedNegativeAndListed)
{
    ReceivableListWindow w(*db);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("应收款管理"));
    EXPECT_FALSE(w.tbBatchAdd->isVisible()) << "nothing to batch-add from yet";
    QString saved;
    // Stands in for running the editor: the window passes the dialog it has set up and takes the
    // returned value as the dialog's result.
    w.runItemDialog = [&](ReceivableEditor &dlg) {
        EXPECT_EQ(dlg.cbType->currentText(), QStringLiteral("客户预付款"));
        EXPECT_EQ(dlg.lblAmount->text(), QStringLiteral("预付款金额："));
        // Without a partner the save is refused, and the same dialog stays usable for the second
        // try below.
        EXPECT_TRUE(dlg.BtnSaveClick() == false);
        EXPECT_EQ(notices.last(), QStringLiteral("0:请选择往来单位，否则无法保存单据！"));
        dlg.setClient(customer, QStringLiteral("华东商贸"));
        dlg.cbSummary->setEditText(QStringLiteral("预收货款"));
        dlg.edtAmount->setText(QStringLiteral("500"));
        // Setting the text by code moves no focus, so the handler is called directly. It turns 500
        // into -500, since a prepayment counts against what the customer owes.
        dlg.amountLeft();
        EXPECT_EQ(notices.last(), QStringLiteral("1:应收类型：客户预付款，则结算金额应该为负数，系统自动调整为负数！"));
        EXPECT_EQ(dlg.edtAmount->money(), M("-500"));
        EXPECT_TRUE(dlg.BtnSaveClick());
        EXPECT_EQ(notices.last(), QStringLiteral("1:保存单据成功！"));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("应收款信息（未结销）"));
        saved = dlg.itemId();
        return int(QDialog::Accepted);
    };
    w.addItem(1);
    ASSERT_FALSE(saved.isEmpty());
    // After the dialog is accepted the list must show the new item and stand on it.
    EXPECT_EQ(w.grid()->currentKey(), saved);
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT inout_money FROM account_money WHERE id = ?"), {saved})), M("-500"));
}

TEST_P(ReceivableWindowsTest, SettlingFromTheRegisterAndBookingTheReceipt)
{
    // Two equal items of different age, so that the spread shows which is paid first: of 150, the
    // older takes 100 and the newer the remaining 50.
    const QString first = item("100", 10);
    const QString second = item("100", 5);
    ReceivableListWindow w(*db);
    ASSERT_EQ(w.model()->rowCount(), 2);
    QStringList written;
    w.runSettlement = [&](SettlementDialog &dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("核销应收款（收入）"));
        EXPECT_EQ(dlg.edtClient->text(), QStringLiteral("华东商贸"));
        EXPECT_EQ(dlg.rows->rowCount(), 2);
        const int r = settleAll(dlg, QStringLiteral("150"));
        written = dlg.lineIds();
        return r;
    };
    QString voucherId;
    // Stands in for the voucher window: checks what the settlement presets there, saves a real
    // voucher and returns its id, which the register then writes to the settlement's lines.
    w.openVoucher = [&](const VoucherWindowParams &p) {
        EXPECT_EQ(p.PresetMode, QStringLiteral("1"));
        EXPECT_EQ(p.PresetSummary, QStringLiteral("华东商贸应收款"));
        EXPECT_EQ(p.PresetSubject, QStringLiteral("应收账款"));
        EXPECT_EQ(p.PresetVoucherWord, QStringLiteral("收"));
        EXPECT_EQ(p.PresetInMoney, M("150"));
        voucherId = receipt("150").id;
        return voucherId;
    };
    // Must exist before the click, as the boxes open while BtnSettleClick is still running. It
    // answers yes unless told otherwise, so the receipt is booked too.
    BoxAnswerer boxes;
    w.BtnSettleClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("结销应收款 2 单，共计：150")));
    EXPECT_TRUE(boxes.saw(QStringLiteral("您是否要将本次收款记入日记账？")));
    EXPECT_TRUE(notices.contains(QStringLiteral("1:系统核销应收款成功！")));
    EXPECT_EQ(state(first), QStringLiteral("2"));
    EXPECT_EQ(state(second), QStringLiteral("1"));
    EXPECT_EQ(settled(second), M("50"));
    ASSERT_EQ(written.size(), 2);
    // Both lines carry the id returned by openVoucher, one for each item settled.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM account_money_rel WHERE rel_io_id = ?"), {voucherId}).toInt(), 2);
    EXPECT_EQ(w.linesModel->rowCount(), 1) << "the current item's line";

    // Deleting a partly settled item is refused; the viewer lists what the voucher settled.
    ASSERT_TRUE(w.grid()->selectKey(second));
    w.BtnDelClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("当前应收款已部分结销，无法删除！")));
    // The viewer finds its lines by the voucher's id and must add up to the full receipt, 100 +
    // 50.
    VoucherSettlementsDialog viewer(*db, voucherId, {QStringLiteral("工行"), QStringLiteral("收001"), {}, {}, {}, {}});
    EXPECT_EQ(viewer.model->rowCount(), 2);
    EXPECT_EQ(viewer.model->footerSum(QStringLiteral("pay_money")), M("150"));
}

TEST_P(ReceivableWindowsTest, TheWorkingListRefusesWhatDoesNotFit)
{
    item("100", 10);
    item("100", 5);
    SettlementWindowInput in;
    in.clientId = customer;
    in.clientName = QStringLiteral("华东商贸");
    SettlementDialog dlg(*db, in);
    BoxAnswerer boxes;
    const QModelIndex cell = dlg.rows->index(0, SettlementRowsModel::ThisTime);
    // 150 is more than the 100 still open on the row, so the model refuses the edit.
    EXPECT_FALSE(dlg.rows->setData(cell, QStringLiteral("150")));
    // The message is looked for after pending events have run, not straight after setData returns.
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.saw(QStringLiteral("第1行记录的本次收款金额大于剩余应收款，请修改！")));
    EXPECT_FALSE(dlg.rows->setData(cell, QStringLiteral("-20")));
    EXPECT_TRUE(dlg.rows->setData(cell, QStringLiteral("80")));
    EXPECT_TRUE(dlg.rows->rows()[0].selected) << "an amount ticks the row";
    // Ticking and amount go together in both directions: an amount ticks the row, and unticking it
    // sets the amount back to zero.
    EXPECT_TRUE(dlg.rows->setData(dlg.rows->index(0, SettlementRowsModel::Select), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(dlg.rows->rows()[0].payMoney, Money());

    // Over the typed amount: gathered, nothing written.
    EXPECT_TRUE(dlg.rows->setData(cell, QStringLiteral("100")));
    // The row's 100 is valid by itself but exceeds the 50 typed as the total. This is checked on
    // OK, before a line is written, and the dialog stays unaccepted.
    dlg.edtAmount->setText(QStringLiteral("50"));
    dlg.BtnOKClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("本次收款金额，请修改后再核销！")));
    EXPECT_EQ(lines(), 0);
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));

    // Ticking the loans box re-loads, asking first.
    boxes.yes = false;
    // A reload would drop the 100 entered above, so the box asks first; answering no must leave
    // the rows as they were.
    dlg.chkLoans->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("重新查询会清除已设置的应收应付款记录，是否继续？")));
    EXPECT_EQ(dlg.rows->rows()[0].payMoney, M("100")) << "No keeps the list";
}

TEST_P(ReceivableWindowsTest, SettlingFromAVoucherMarksItAndUndoingReopens)
{
    const QString due = item("100", 3);
    // Put in place before the voucher window is built. It runs a real settlement dialog on the
    // voucher and returns whether the settlement was accepted.
    VoucherWindow::defaultSettleHook = [](QWidget *, Database &db, const Voucher &v, const QString &handler,
                                            const QString &dept) {
        // Partner, amount and payment type come from the voucher, so the dialog opens with 100
        // already typed.
        const SettlementWindowInput in = SettlementInputOfVoucher(v, handler, dept);
        EXPECT_EQ(in.payType, QStringLiteral("转账"));
        SettlementDialog dlg(db, in);
        EXPECT_EQ(dlg.edtAmount->text(), QStringLiteral("100"));
        if (!in.busiuserId.isEmpty()) {
            // The item has no salesperson: list the partner's items of anyone.
            EXPECT_EQ(dlg.rows->rowCount(), 0);
            dlg.chkOnlyPerson->click();
        }
        return settleAll(dlg, dlg.edtAmount->text()) == QDialog::Accepted;
    };
    const Voucher v = receipt("100");
    VoucherWindowParams p;
    p.VoucherId = v.id;
    p.EditExisting = QStringLiteral("1");
    VoucherWindow w(*db, p);
    ASSERT_TRUE(w.tbSettle->isVisible());
    BoxAnswerer boxes;
    w.BtnSettleClick();
    EXPECT_EQ(state(due), QStringLiteral("2"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT rel_io_id FROM account_money_rel")).toString(), v.id);
    // The settlement is written first, then the voucher is saved; the save must keep the mark that
    // it has been settled.
    ASSERT_TRUE(w.BtnSaveClick());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT pay_source FROM charge_inout WHERE id = ?"), {v.id}).toString(),
              QStringLiteral("已核销"));

    // "删除核销" in the item window returns the item to unsettled.
    ReceivableEditor info(*db, QStringLiteral("1"), ReceivableEditor::Mode::View, due);
    // isHidden() is asked because the editor was never shown: isVisible() would be false for its
    // children whether or not the button had been hidden.
    EXPECT_TRUE(info.btnDelLine->isHidden()) << "view mode";
    ReceivableEditor edit(*db, QStringLiteral("1"), ReceivableEditor::Mode::Edit, due);
    EXPECT_EQ(edit.windowTitle(), QStringLiteral("应收款信息（已结销）"));
    EXPECT_FALSE(edit.cbType->isEnabled());
    ASSERT_EQ(edit.linesModel->rowCount(), 1);
    // The deletion works on the current line, so it is selected first.
    ASSERT_TRUE(edit.linesGrid->selectKey(edit.linesModel->keyAt(0)));
    edit.BtnDelLineClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您真的要删除当前核销记录？（删除后系统将自动更新结销状态）")));
    // With its one line gone the item falls from "2" back to "0", and the open editor follows: its
    // title changes and its list empties.
    EXPECT_EQ(state(due), QStringLiteral("0"));
    EXPECT_EQ(settled(due), Money());
    EXPECT_EQ(edit.windowTitle(), QStringLiteral("应收款信息（未结销）"));
    EXPECT_EQ(edit.linesModel->rowCount(), 0);
    // With no line left the user gets a notice instead of the question.
    edit.BtnDelLineClick();
    EXPECT_EQ(notices.last(), QStringLiteral("1:没有核销记录，无法删除！"));
}

TEST_P(ReceivableWindowsTest, PayablesTakeTheirOwnTextsAndBatchAdd)
{
    // Never saved: the conversion needs just the fields. Money out makes it kind "2" with amount
    // 80, and the empty payment type turns into "现金".
    const Voucher v = [&] {
        Voucher p;
        p.id = QStringLiteral("v");
        p.outMoney = M("80");
        return p;
    }();
    const SettlementWindowInput in = SettlementInputOfVoucher(v, QString(), QString());
    EXPECT_EQ(in.kind, QStringLiteral("2"));
    EXPECT_EQ(in.amount, M("80"));
    EXPECT_EQ(in.payType, QStringLiteral("现金"));

    SettlementDialog dlg(*db, in);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("核销应付款（支出）"));
    EXPECT_TRUE(dlg.chkOnlyPerson->isHidden());
    EXPECT_TRUE(dlg.chkLoans->isHidden());

    int askedKind = 0;
    // Stands in for the batch dialog. It adds one payable and returns true, upon which the window
    // reports success and reloads, going from 0 rows to 1.
    ReceivablePayableListWindow::batchAddHandler = [&](QWidget *, Database &, int kind) {
        askedKind = kind;
        item("30", 1, QStringLiteral("2"));
        return true;
    };
    // Built after the handler is set, and so shows the batch button, which the receivables window
    // in the first test hides for want of a handler.
    PayableListWindow w(*db);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("应付款管理"));
    ASSERT_TRUE(w.tbBatchAdd->isVisible());
    EXPECT_EQ(w.model()->rowCount(), 0);
    w.BtnBatchAddClick();
    EXPECT_EQ(askedKind, 2);
    EXPECT_EQ(notices.last(), QStringLiteral("1:批量新增应付款成功！"));
    EXPECT_EQ(w.model()->rowCount(), 1);
}

TEST_P(ReceivableWindowsTest, TheSettlementWindowRefusesToSettleMoreThanTheVoucherCarries)
{
    // The items have 1000 open, so 600 fits the list; what stops it is the voucher, which carries
    // 100.
    item("500", 5);
    item("500", 4);
    const Voucher v = receipt("100");
    BoxAnswerer boxes;
    SettlementDialog dlg(*db, SettlementInputOfVoucher(v, QString(), QString()));
    // The list may start out limited to one person's items, and these have no salesperson; the
    // click lifts that limit.
    if (dlg.rows->rowCount() == 0)
        dlg.chkOnlyPerson->click();
    EXPECT_NE(settleAll(dlg, QStringLiteral("600")), QDialog::Accepted);
    // Boxes and notices are searched together, so the test does not depend on which of them brings
    // the refusal.
    const QString shown = boxes.seen.join(u'\n') + notices.join(u'\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("一张凭证核销的金额不能超过凭证金额"))) << shown.toStdString();
    EXPECT_EQ(lines(), 0) << "nothing written";
}
