/*
 * Works the sales and purchase invoice lists and their dialogs through click handlers, with
 * runDialog lambdas playing the user inside each dialog. Sales invoices are first registered as
 * blank numbers and issued later, whereas a purchase invoice is entered complete and counts as
 * used from its first save. The tests follow the tax calculation, the states, the refusals and the
 * effect of a deletion made on another connection. Commands act on the list's current row, so the
 * order of selections and clicks matters.
 */
#include "BillWindowTest.h"

#include "accountsets/BoxAnswerer.h"
#include "bills/ui/InvoiceEditor.h"
#include "bills/ui/InvoiceRunDialog.h"
#include "bills/ui/PurchaseInvoiceListWindow.h"
#include "bills/ui/SalesInvoiceListWindow.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

class InvoiceWindowsTest : public BillWindowTest {
protected:
    // Text is typed key by key because a line edit emits textEdited for typing but not for
    // setText. The amount and rate fields are filled this way where the tax has to be worked out
    // again.
    static void typeInto(QLineEdit *e, const QString &text)
    {
        e->clear();
        QTest::keyClicks(e, text);
    }
};
KOVREL_ENGINES(InvoiceWindowsTest);

TEST_P(InvoiceWindowsTest, BlankSalesInvoicesAreRegisteredIssuedWithTaxAndVoided)
{
    SalesInvoiceListWindow list(*db);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("销项发票管理"));
    EXPECT_FALSE(list.dtFrom->isEnabled()); // the dates apply only when ticked
    BoxAnswerer boxes;
    list.runDialog = [&](QDialog &d) {
        auto &dlg = dynamic_cast<InvoiceRunDialog &>(d);
        EXPECT_EQ(dlg.edtCount->text(), QStringLiteral("100"));
        // The first attempt is made with no kind chosen and must fail; the same dialog is then
        // filled in and succeeds after a confirmation, which BoxAnswerer accepts.
        EXPECT_FALSE(dlg.BtnOKClick());
        EXPECT_EQ(boxes.seen.last(), QStringLiteral("请选择发票种类后，然后再登记发票！"));
        dlg.cbKind->setCurrentText(QStringLiteral("增值税专用发票"));
        dlg.edtWord->setText(QStringLiteral("1100"));
        dlg.edtStart->setText(QStringLiteral("0098"));
        dlg.edtCount->setText(QStringLiteral("3"));
        EXPECT_TRUE(dlg.BtnOKClick());
        EXPECT_EQ(boxes.seen.last(), QStringLiteral("请确认要登记新发票？"));
        return QDialog::Accepted;
    };
    list.BtnAddClick();
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:发票已经登记！"));
    ASSERT_EQ(list.model()->rowCount(), 3);
    // Leading zeros are kept while counting: 0098 with a count of 3 ends at 0100.
    EXPECT_EQ(list.model()->value(2, QStringLiteral("invoice_no")).toString(), QStringLiteral("0100"));
    EXPECT_EQ(list.model()->value(0, QStringLiteral("state_name")).toString(), QStringLiteral("空白"));

    // Issuing suggests 17 % and taxes the amount; editing the rate retaxes it.
    list.runDialog = [&](QDialog &d) {
        auto &dlg = dynamic_cast<InvoiceEditor &>(d);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("销项发票"));
        EXPECT_EQ(dlg.lblClient->text(), QStringLiteral("客户名称："));
        EXPECT_EQ(dlg.edtTaxRate->text(), QStringLiteral("0.17"));
        EXPECT_TRUE(dlg.isTaxNoShown());
        EXPECT_EQ(dlg.dtSetDate->date(), db->ServerNow().date());
        typeInto(dlg.edtBillMoney, QStringLiteral("333.33"));
        // 333.33 at 0.17 gives 56.6661. The tax keeps its four decimals and is not rounded to
        // cents.
        EXPECT_EQ(dlg.edtTaxMoney->money(), M("56.6661"));
        typeInto(dlg.edtTaxRate, QStringLiteral("0.13"));
        // Changing only the rate works the tax out afresh from the amount still in the field:
        // 333.33 at 0.13 gives 43.3329.
        EXPECT_EQ(dlg.edtTaxMoney->money(), M("43.3329"));
        // The customer is the one thing still missing, and the message names it.
        EXPECT_FALSE(dlg.BtnSaveClick());
        EXPECT_EQ(boxes.seen.last(), QStringLiteral("请填写往来单位名称，否则无法保存汇票数据！"));
        dlg.pickPartner = [] { return std::optional<PartnerChoice>(PartnerChoice{QStringLiteral("c1"), QStringLiteral("东方公司")}); };
        dlg.BtnClientClick();
        // The date differs from the proposed one, so that reopening the invoice can show whether
        // it was kept. It is also what the date filter at the end of the test looks for.
        dlg.dtSetDate->setDate(QDate(2024, 2, 29));
        EXPECT_TRUE(dlg.BtnSaveClick());
        EXPECT_EQ(notices.takeLast(), QStringLiteral("1:发票保存成功！"));
        EXPECT_EQ(dlg.lblState->text(), QStringLiteral("已使用"));
        // Saving happened inside the dialog, so the list has to show the new state even though the
        // result is Rejected.
        return QDialog::Rejected;
    };
    list.BtnIssueClick();
    EXPECT_EQ(list.model()->value(0, QStringLiteral("state_name")).toString(), QStringLiteral("已使用"));
    EXPECT_EQ(list.model()->data(list.model()->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

    // Issued again, the invoice keeps its date of issue and its rate.
    list.runDialog = [&](QDialog &d) {
        auto &dlg = dynamic_cast<InvoiceEditor &>(d);
        // An invoice that already has a date and a rate must not be given the proposals of today
        // and 0.17 again.
        EXPECT_EQ(dlg.dtSetDate->date(), QDate(2024, 2, 29));
        EXPECT_EQ(dlg.edtTaxRate->text(), QStringLiteral("0.13"));
        EXPECT_EQ(dlg.edtTaxMoney->money(), M("43.3329"));
        EXPECT_TRUE(dlg.BtnSaveClick());
        return QDialog::Rejected;
    };
    list.BtnIssueClick();
    // Only the first ten characters are compared, the date without any time that may follow it.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT set_date FROM invoiceinfo WHERE id = ?"), {list.grid()->currentKey()})
                  .toString().left(10),
              QStringLiteral("2024-02-29"));

    // Mode 1 changes only the registration data and needs no customer.
    list.grid()->selectKey(list.model()->keyAt(1));
    list.runDialog = [&](QDialog &d) {
        auto &dlg = dynamic_cast<InvoiceEditor &>(d);
        // The amount is locked and the customer button hidden, so the save below must succeed
        // without either and leave the invoice blank.
        EXPECT_FALSE(dlg.edtBillMoney->isEnabled());
        EXPECT_FALSE(dlg.btnClient->isVisibleTo(&dlg));
        dlg.edtNote->setText(QStringLiteral("备注"));
        EXPECT_TRUE(dlg.BtnSaveClick());
        return QDialog::Rejected;
    };
    list.BtnEditClick();
    EXPECT_EQ(list.model()->value(1, QStringLiteral("state_name")).toString(), QStringLiteral("空白"));

    // Void: not issued any more.
    list.BtnVoidClick();
    // The second invoice is still the current row here, and BoxAnswerer accepts the warning.
    EXPECT_EQ(boxes.seen.last(), QStringLiteral("您真的要作废当前发票吗？作废后将无法恢复，请慎重操作。"));
    EXPECT_EQ(list.model()->value(1, QStringLiteral("state_name")).toString(), QStringLiteral("已作废"));
    int opened = 0;
    list.runDialog = [&](QDialog &) { ++opened; return QDialog::Rejected; };
    list.BtnIssueClick();
    EXPECT_EQ(boxes.seen.last(), QStringLiteral("当前发票已作废，不允许再开具发票！"));
    // Issuing a void invoice is refused in the list itself, before a dialog is opened.
    EXPECT_EQ(opened, 0);

    // Deleted at another workstation before the dialog opens: never saved as a new one.
    auto other = openAnother(QStringLiteral("other"));
    // The key is taken from the list, which was read before the deletion and so still shows the
    // third invoice.
    other->exec(QStringLiteral("DELETE FROM invoiceinfo WHERE id = ?"), {list.model()->keyAt(2)});
    list.grid()->selectKey(list.model()->keyAt(2));
    list.runDialog = [&](QDialog &d) {
        auto &dlg = dynamic_cast<InvoiceEditor &>(d);
        EXPECT_FALSE(dlg.tbSave->isEnabled());
        // Word and number are filled in so that the save is not turned down merely because they
        // are empty.
        dlg.edtWord->setText(QStringLiteral("1100"));
        dlg.edtNo->setText(QStringLiteral("0100"));
        EXPECT_FALSE(dlg.BtnSaveClick());
        return QDialog::Rejected;
    };
    list.BtnIssueClick();
    EXPECT_EQ(notices.takeLast(), QStringLiteral("2:") + StaleBillMessage(BillTable::Invoice));
    // Three were registered and one was deleted elsewhere, so two remain; an invoice saved again
    // as new would make it three.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM invoiceinfo")).toInt(), 2);

    // Ticking the box enables the dates and brings them into the query. Only the first invoice was
    // issued, on 29 February, so it alone is found, which also shows that the last day of the
    // range is included.
    list.chkSetDate->setChecked(true);
    EXPECT_TRUE(list.dtFrom->isEnabled());
    list.dtFrom->setDate(QDate(2024, 2, 1));
    list.dtTo->setDate(QDate(2024, 2, 29));
    list.BtnQueryClick();
    EXPECT_EQ(list.model()->rowCount(), 1);
}

TEST_P(InvoiceWindowsTest, APurchaseInvoiceIsEnteredAndANewOneWaitsForTheSave)
{
    PurchaseInvoiceListWindow list(*db);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("进项发票管理"));
    // Purchase invoices are filtered by date from the start, unlike the sales list, where the box
    // has to be ticked first.
    EXPECT_TRUE(list.dtFrom->isEnabled());
    BoxAnswerer boxes;
    list.runDialog = [&](QDialog &d) {
        auto &dlg = dynamic_cast<InvoiceEditor &>(d);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("进项发票"));
        EXPECT_EQ(dlg.lblClient->text(), QStringLiteral("开票单位："));
        EXPECT_FALSE(dlg.lblState->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.tbNew->isVisible());
        dlg.cbKind->setCurrentText(QStringLiteral("普通发票"));
        // The proposed rate depends on the kind: an ordinary invoice gets 0.04, and its tax number
        // field is hidden.
        EXPECT_EQ(dlg.edtTaxRate->text(), QStringLiteral("0.04"));
        EXPECT_FALSE(dlg.isTaxNoShown());
        dlg.edtWord->setText(QStringLiteral("2200"));
        dlg.edtNo->setText(QStringLiteral("501"));
        dlg.pickPartner = [] { return std::optional<PartnerChoice>(PartnerChoice{QStringLiteral("s1"), QStringLiteral("西方公司")}); };
        dlg.BtnClientClick();
        typeInto(dlg.edtBillMoney, QStringLiteral("100"));
        // The tax follows the typed amount: 100 at 0.04 gives 4.
        EXPECT_EQ(dlg.edtTaxMoney->money(), M("4"));
        // Starting a new invoice is refused while the current one is unsaved, and what was entered
        // stays, as the save right after it succeeds.
        dlg.BtnNewClick();
        EXPECT_EQ(notices.takeLast(), QStringLiteral("1:当前发票还没有保存，请保存当前汇票后再新增发票！"));
        EXPECT_TRUE(dlg.BtnSaveClick());
        dlg.BtnNewClick();
        // An empty id marks the cleared form as a new invoice, so the next save would not touch
        // the one just stored.
        EXPECT_TRUE(dlg.invoice().id.isEmpty());
        EXPECT_TRUE(dlg.edtNo->text().isEmpty());
        return QDialog::Rejected;
    };
    list.BtnAddClick();
    // The cleared form was never saved, so there is just the one row.
    ASSERT_EQ(list.model()->rowCount(), 1);
    EXPECT_EQ(list.model()->value(0, QStringLiteral("client_name")).toString(), QStringLiteral("西方公司"));
    EXPECT_EQ(list.model()->value(0, QStringLiteral("state_name")).toString(), QStringLiteral("已使用"));
    // With a single row, the footer's sum equals that invoice's tax.
    EXPECT_EQ(list.model()->footerSum(QStringLiteral("tax_money")), M("4"));

    list.BtnDelClick();
    EXPECT_EQ(boxes.seen.last(), QStringLiteral("您真的要删除当前发票吗？删除后将无法恢复，请慎重操作。"));
    EXPECT_EQ(list.model()->rowCount(), 0);
}

TEST_P(InvoiceWindowsTest, ViewingIsReadOnlyAndStepsThroughTheList)
{
    InvoiceRun run;
    run.invoiceType = QStringLiteral("普通发票");
    run.invoiceWord = QStringLiteral("3300");
    run.start = QStringLiteral("8");
    run.count = QStringLiteral("3");
    // The run is registered through the service before the list is built, so the list finds the
    // three rows when it first reads.
    ASSERT_TRUE(InvoiceService(*db).registerRun(run).ok());
    SalesInvoiceListWindow list(*db);
    ASSERT_EQ(list.model()->rowCount(), 3);
    QStringList shown;
    list.runDialog = [&](QDialog &d) {
        auto &dlg = dynamic_cast<InvoiceEditor &>(d);
        EXPECT_FALSE(dlg.tbSave->isVisible());
        EXPECT_FALSE(dlg.tbNew->isVisible());
        EXPECT_TRUE(dlg.tbPrior->isVisible());
        EXPECT_FALSE(dlg.edtNo->isEnabled());
        EXPECT_FALSE(dlg.btnKinds->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.edtTaxRate->text().isEmpty()); // viewing suggests nothing
        // The handler is called directly, although its command is hidden, to prove that viewing
        // refuses to save by itself.
        EXPECT_FALSE(dlg.BtnSaveClick());
        shown << dlg.edtNo->text();
        // Nothing was selected, so viewing starts at the first row. Two steps reach 10, the third
        // stays there because the list ends, and one step back gives 9. The numbers have no
        // leading zeros, so 9 is followed by 10.
        for (int step : {+1, +1, +1, -1}) {
            step > 0 ? dlg.BtnNextClick() : dlg.BtnPriorClick();
            shown << dlg.edtNo->text();
        }
        return QDialog::Rejected;
    };
    list.BtnViewClick();
    EXPECT_EQ(shown, (QStringList{"8", "9", "10", "10", "9"}));
    // The list's current row follows the dialog to 9, the second row.
    EXPECT_EQ(list.grid()->currentRow(), 1);
    // Stepping through the rows must write nothing: all three invoices are still blank and none
    // has picked up a proposed rate.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM invoiceinfo WHERE state = '0' AND tax_rate IS NULL")).toInt(), 3);
}
