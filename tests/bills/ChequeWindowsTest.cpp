/*
 * Works the cheque list, the run dialog and the cheque editor by calling their click handlers. The
 * list hands each dialog to its runDialog hook, where a lambda fills in the fields, presses the
 * buttons and returns the result, so nothing waits for a user. Message boxes are collected by
 * BoxAnswerer and short notices in notices, and the texts there are compared with what the user
 * should read. One cheque is taken through its states in order, so the steps of that test depend
 * on one another.
 */
#include "BillWindowTest.h"

#include "accountsets/BoxAnswerer.h"
#include "bills/ui/ChequeEditor.h"
#include "bills/ui/ChequeListWindow.h"
#include "bills/ui/ChequeRunDialog.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

class ChequeWindowsTest : public BillWindowTest {
protected:
    // Registers a run through the dialog, as the list's command does.
    void registerRun(ChequeListWindow &list, const char *start, const char *count)
    {
        // The hook refers to this call's arguments, so a test must install its own hook before it
        // opens another dialog.
        list.runDialog = [&](QDialog &d) {
            // A cast to a reference throws when the list opens some other dialog, so the test
            // fails here instead of going on with the wrong type.
            auto &dlg = dynamic_cast<ChequeRunDialog &>(d);
            EXPECT_EQ(dlg.edtRegisterUser->text(), QStringLiteral("出纳"));
            // The dialog proposes 25 cheques; the number is checked before it is replaced.
            EXPECT_EQ(dlg.edtCount->text(), QStringLiteral("25"));
            dlg.cbBank->setCurrentIndex(dlg.cbBank->findData(bank));
            EXPECT_EQ(dlg.lblBankInfo->text(), QStringLiteral("工商银行 6222"));
            dlg.edtPrefix->setText(QStringLiteral("XZ"));
            dlg.edtStart->setText(QString::fromLatin1(start));
            dlg.edtCount->setText(QString::fromLatin1(count));
            // The hook stands in for running the dialog, so it has to turn the button's success
            // into the result the list expects.
            return dlg.BtnOKClick() ? QDialog::Accepted : QDialog::Rejected;
        };
        list.BtnAddClick();
    }
    QString stateOfRow(ChequeListWindow &list, int row)
    {
        return list.model()->value(row, QStringLiteral("state_name")).toString();
    }

};
KOVREL_ENGINES(ChequeWindowsTest);

TEST_P(ChequeWindowsTest, ARunIsReceivedWrittenOffAndRefusedWhereTheStateForbids)
{
    ChequeListWindow list(*db);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("支票管理"));
    BoxAnswerer boxes;

    // A count of nothing is refused and registers nothing.
    list.runDialog = [&](QDialog &d) {
        auto &dlg = dynamic_cast<ChequeRunDialog &>(d);
        dlg.cbBank->setCurrentIndex(dlg.cbBank->findData(bank));
        dlg.edtStart->setText(QStringLiteral("1"));
        dlg.edtCount->setText(QStringLiteral("0"));
        // The bank and the start number are filled in, so the count of 0 is the only thing left to
        // refuse.
        EXPECT_FALSE(dlg.BtnOKClick());
        return QDialog::Rejected;
    };
    list.BtnAddClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("请录入支票张数，再登记支票！")));
    EXPECT_EQ(list.model()->rowCount(), 0);

    registerRun(list, "00098", "3");
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:支票已经登记！"));
    ASSERT_EQ(list.model()->rowCount(), 3);
    // Numbering keeps the width of the start number: 00098 with a count of 3 gives XZ00098,
    // XZ00099 and XZ00100, the last of them in row 2.
    EXPECT_EQ(list.model()->value(2, QStringLiteral("cheque_no")).toString(), QStringLiteral("XZ00100"));
    // The row's colour follows the cheque's state: blue while blank, black once it is written off
    // further below.
    EXPECT_EQ(list.model()->data(list.model()->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

    // Writing off a blank cheque is refused before any dialog opens.
    int opened = 0;
    // This hook only counts, so a count of 0 afterwards proves that the list refused before it
    // opened anything.
    list.runDialog = [&](QDialog &) { ++opened; return QDialog::Rejected; };
    // The first cheque stays the current row for the rest of this test, and all later commands act
    // on it.
    list.grid()->selectKey(list.model()->keyAt(0));
    list.BtnWriteOffClick();
    EXPECT_EQ(boxes.seen.last(), QStringLiteral("当前支票为空白支票，不允许核销，请先领用！"));
    EXPECT_EQ(opened, 0);

    // Receiving with the date cleared is refused; then it is received.
    list.runDialog = [&](QDialog &d) {
        auto &dlg = dynamic_cast<ChequeEditor &>(d);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("支票信息（状态：空白）"));
        EXPECT_FALSE(dlg.edtChequeNo->isEnabled());
        EXPECT_TRUE(dlg.btnGetuser->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.btnRefunduser->isVisibleTo(&dlg));
        // The choosers are replaced too, since the real ones would open dialogs of their own.
        dlg.pickStaff = [] { return StaffChoice{QStringLiteral("u1"), QStringLiteral("李四"), {}, {}}; };
        dlg.pickPartner = [] { return std::optional<PartnerChoice>(PartnerChoice{QStringLiteral("c1"), QStringLiteral("东方公司")}); };
        dlg.BtnGetuserClick();
        dlg.BtnClientNameClick();
        // Receiving proposes today for the day received, and nothing for the day written off.
        EXPECT_EQ(dlg.dtGetdate->date(), db->ServerNow().date());
        EXPECT_EQ(dlg.dtRefunddate->date(), dlg.dtRefunddate->minimumDate());
        // The minimum date serves as the empty value of these date fields, as the untouched
        // written-off date above shows.
        dlg.dtGetdate->setDate(dlg.dtGetdate->minimumDate()); // cleared
        EXPECT_FALSE(dlg.BtnReceiveClick());
        EXPECT_EQ(notices.takeLast(), QStringLiteral("0:请填写领用日期，否则无法保存支票数据！"));
        dlg.dtGetdate->setDate(QDate(2024, 3, 15));
        EXPECT_TRUE(dlg.BtnReceiveClick());
        EXPECT_EQ(notices.takeLast(), QStringLiteral("1:领用支票成功！"));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("支票信息（状态：已领用）"));
        // The cheque was already saved inside the dialog, although the result is Rejected. The
        // list must reread the row all the same, as the next check proves.
        return QDialog::Rejected;
    };
    list.BtnReceiveClick();
    EXPECT_EQ(stateOfRow(list, 0), QStringLiteral("已领用"));
    list.BtnReceiveClick();
    EXPECT_EQ(boxes.seen.last(), QStringLiteral("当前支票已领用，不允许再领用！"));

    list.runDialog = [&](QDialog &d) {
        auto &dlg = dynamic_cast<ChequeEditor &>(d);
        // The day received comes from the saved cheque this time, and only the day written off is
        // proposed as today.
        EXPECT_EQ(dlg.dtGetdate->date(), QDate(2024, 3, 15));
        EXPECT_EQ(dlg.dtRefunddate->date(), db->ServerNow().date());
        dlg.pickStaff = [] { return StaffChoice{QStringLiteral("u2"), QStringLiteral("王五"), {}, {}}; };
        dlg.BtnRefunduserClick();
        EXPECT_FALSE(dlg.BtnWriteOffClick());
        EXPECT_EQ(boxes.seen.last(), QStringLiteral("请填写报销金额，否则无法保存支票数据！"));
        dlg.edtRefundMoney->setText(QStringLiteral("1234.5"));
        EXPECT_TRUE(dlg.BtnWriteOffClick());
        PrintTable params;
        // The printer hook keeps the parameters instead of printing, so the amount in words can be
        // checked: 1234.5 is written out in full as 1234 yuan and 5 jiao.
        dlg.printer = [&](const QString &, const PrintTable &, const PrintTable &p) { params = p; };
        dlg.print(QStringLiteral("2"));
        EXPECT_EQ(params.value(0, QStringLiteral("refund_moneyBig")).toString(), QStringLiteral("壹仟贰佰叁拾肆元伍角整"));
        return QDialog::Rejected;
    };
    list.BtnWriteOffClick();
    EXPECT_EQ(stateOfRow(list, 0), QStringLiteral("已核销"));
    EXPECT_EQ(list.model()->data(list.model()->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));

    // Written off: neither edited nor deleted, but voided; void: deleted.
    opened = 0;
    // The count starts again from zero, because editing and deleting must both be refused without
    // a dialog.
    list.runDialog = [&](QDialog &) { ++opened; return QDialog::Rejected; };
    list.BtnEditClick();
    EXPECT_EQ(boxes.seen.last(), QStringLiteral("当前支票已核销，不允许再修改！"));
    list.BtnDelClick();
    EXPECT_EQ(boxes.seen.last(), QStringLiteral("当前支票已核销，不允许删除！"));
    EXPECT_EQ(opened, 0);
    list.BtnVoidClick();
    // The confirmation names the first number of the run, its bank and the day of registration,
    // which was left at the dialog's proposal of today. BoxAnswerer accepts it, so the state
    // changes.
    EXPECT_EQ(boxes.seen.last(), QStringLiteral("支票编号：XZ00098\n\n银行帐号：工商银行 6222\n\n登记日期：")
                                     + db->ServerNow().date().toString(QStringLiteral("yyyy-MM-dd"))
                                     + QStringLiteral("\n\n请您确认要作废支票？\n\n（作废后，将不能进行修改、领用、核销，请慎重操作！）"));
    EXPECT_EQ(stateOfRow(list, 0), QStringLiteral("已作废"));
    list.BtnDelClick();
    EXPECT_EQ(boxes.seen.last(), QStringLiteral("您真的要删除当前支票吗？"));
    // Three cheques were registered and the void one is gone, which leaves two.
    EXPECT_EQ(list.model()->rowCount(), 2);
}

TEST_P(ChequeWindowsTest, AStaleCommandIsRefusedAndTheListShowsTheRowAsItIsNow)
{
    ChequeListWindow list(*db);
    BoxAnswerer boxes;
    registerRun(list, "7", "1");
    ASSERT_EQ(stateOfRow(list, 0), QStringLiteral("空白"));

    // Another workstation receives it after this list was read.
    auto other = openAnother(QStringLiteral("other"));
    // The update needs no condition, since the run registered a single cheque. The list on screen
    // still shows it as blank.
    other->exec(QStringLiteral("UPDATE cheque SET state = '1', getuser = '赵六'"));
    list.BtnVoidClick();
    EXPECT_EQ(boxes.seen.last(), StaleBillMessage(BillTable::Cheque));
    EXPECT_EQ(stateOfRow(list, 0), QStringLiteral("已领用"));
    // The refused command must not have overwritten what the other workstation stored.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT state FROM cheque")).toString(), QStringLiteral("1"));

    // Deleted there before the dialog opens: it says so and offers nothing to save.
    other->exec(QStringLiteral("DELETE FROM cheque"));
    // The list now shows the cheque as received, so writing off passes the list's own check of the
    // state and the editor opens, only to find the row gone.
    list.runDialog = [&](QDialog &d) {
        auto &dlg = dynamic_cast<ChequeEditor &>(d);
        EXPECT_FALSE(dlg.tbWriteOff->isEnabled());
        return QDialog::Rejected;
    };
    list.BtnWriteOffClick();
    EXPECT_EQ(notices.takeLast(), QStringLiteral("2:") + StaleBillMessage(BillTable::Cheque));
    EXPECT_EQ(list.model()->rowCount(), 0);
}

TEST_P(ChequeWindowsTest, ViewingStepsThroughTheListRows)
{
    ChequeListWindow list(*db);
    BoxAnswerer boxes;
    registerRun(list, "1", "3");
    // Viewing starts from the middle of three rows, so that there is a step to take in both
    // directions.
    list.grid()->selectKey(list.model()->keyAt(1));
    QStringList shown;
    list.runDialog = [&](QDialog &d) {
        auto &dlg = dynamic_cast<ChequeEditor &>(d);
        EXPECT_FALSE(dlg.tbSave->isVisible());
        EXPECT_FALSE(dlg.edtChequeNo->isEnabled());
        shown << dlg.edtChequeNo->text();
        // The steps run past both ends on purpose. From XZ2 they reach XZ3 and stay there, then go
        // back over XZ2 to XZ1 and stay there twice more: six steps and the starting number give
        // seven entries.
        for (int step : {+1, +1, -1, -1, -1, -1}) {
            step > 0 ? dlg.BtnNextClick() : dlg.BtnPriorClick();
            shown << dlg.edtChequeNo->text();
        }
        return QDialog::Rejected;
    };
    list.BtnViewClick();
    EXPECT_EQ(shown, (QStringList{"XZ2", "XZ3", "XZ3", "XZ2", "XZ1", "XZ1", "XZ1"}));
    // The list's selection follows the dialog, so it ends on the first row although it began on
    // the second.
    EXPECT_EQ(list.grid()->currentRow(), 0);
}
