/*
 * Exercises the partner editor, list and picker against a database, checking both what the widgets
 * show and what the tables hold. Partners come from the editor or from add(), which saves through
 * PartnerService, and the list and picker then read them back. List commands run the editor
 * through the runEditor hook, while real modal dialogs are driven by zero-delay timers queued
 * before the blocking call. BoxAnswerer replies to message boxes, and notices collect in a list
 * that the tests compare.
 */
#include "support/WindowTest.h"

#include "accountsets/BoxAnswerer.h"
#include "data/Identifiers.h"
#include "data/Session.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "partners/ui/PartnerEditor.h"
#include "partners/ui/PartnerListWindow.h"
#include "partners/ui/PartnerPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class PartnerWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CurrentSession().OperatorId = QStringLiteral("OP1");
    }
    // Saves without opening a window. The telephone is fixed, so a test that passes a mobile
    // number can check how the two are joined.
    QString add(const QString &name, const QString &type = Partner::kCustomer, const QString &mobile = QString())
    {
        PartnerService s(*db);
        Partner p = s.newPartner(type);
        p.clientName = name;
        p.telephone = QStringLiteral("0571-1");
        p.mobilephone = mobile;
        p.address = QStringLiteral("杭州");
        EXPECT_TRUE(s.save(p, true, QString()).ok());
        return p.id;
    }
};
KOVREL_ENGINES(PartnerWindowTest);

TEST_P(PartnerWindowTest, EditorSavesNewCustomerWithOpeningAndLocksItAfterwards)
{
    PartnerEditor dlg(*db);
    dlg.prepare(QStringLiteral("新增客户资料"), Partner::kCustomer, PartnerEditor::Mode::New);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新增客户资料"));
    EXPECT_EQ(dlg.lblOpening->text(), QStringLiteral("期初应收款"));
    EXPECT_TRUE(dlg.edtOpening->isEnabled());
    dlg.BtnSaveClick();
    EXPECT_EQ(notices, QStringList{"1:您没有填写客户名称，请填写后再保存数据"});

    // With this ticked, a save empties the fields for another entry, yet partnerId still returns
    // the partner just saved.
    dlg.chkContinue->setChecked(true);
    dlg.edtName->setText(QStringLiteral("中国银行"));
    dlg.edtOpening->setText(QStringLiteral("-500"));
    ASSERT_TRUE(dlg.BtnSaveClick());
    const QString id = dlg.partnerId();
    EXPECT_TRUE(dlg.edtName->text().isEmpty()); // ready for the next one
    EXPECT_FALSE(dlg.hasUnsavedChanges());
    // The search code was never typed: it is built from the pinyin initials, zhong guo yin hang
    // giving zgyh.
    EXPECT_EQ(db->scalar("SELECT client_pym FROM clientinfo WHERE id = ?", {id}).toString(), QStringLiteral("zgyh"));
    // The opening amount is stored as a receivable item (io_type 1) in account_money, and a
    // negative one keeps its sign.
    EXPECT_EQ(Money::fromDb(db->scalar("SELECT inout_money FROM account_money WHERE client_id = ? AND io_type = '1'", {id})),
              M("-500"));

    PartnerEditor edit(*db);
    edit.prepare(QStringLiteral("编辑往来单位资料"), Partner::kCustomer, PartnerEditor::Mode::Edit, id);
    EXPECT_FALSE(edit.edtOpening->isEnabled());
    EXPECT_FALSE(edit.chkContinue->isEnabled());
    // The locked box still shows the amount, read back from the database.
    EXPECT_EQ(edit.edtOpening->money(), M("-500"));
    edit.edtName->setText(QStringLiteral("中国银行杭州分行"));
    // A typed code wins over the initials of the changed name.
    edit.edtPym->setText(QStringLiteral("BOCHZ"));
    ASSERT_TRUE(edit.BtnSaveClick());
    // account_money holds its own copy of the name, so a rename has to reach it too.
    EXPECT_EQ(db->scalar("SELECT client_name FROM account_money WHERE client_id = ?", {id}).toString(),
              QStringLiteral("中国银行杭州分行"));
    EXPECT_EQ(db->scalar("SELECT client_pym FROM clientinfo WHERE id = ?", {id}).toString(), QStringLiteral("BOCHZ"));

    PartnerEditor view(*db);
    view.prepare(QStringLiteral("查看往来单位资料"), Partner::kCustomer, PartnerEditor::Mode::View, id);
    EXPECT_FALSE(view.btnSave->isEnabled());
    EXPECT_TRUE(view.edtName->isReadOnly());
    // isHidden reads the widget's own flag, so it works although this dialog is never shown.
    EXPECT_TRUE(view.btnSelectUser->isHidden());

    PartnerEditor supplier(*db);
    supplier.prepare(QString(), Partner::kSupplier, PartnerEditor::Mode::New);
    EXPECT_EQ(supplier.lblName->text(), QStringLiteral("*供应商名称"));
    EXPECT_EQ(supplier.lblOpening->text(), QStringLiteral("期初应付款"));
    EXPECT_TRUE(supplier.gridDept->isHidden());
}

TEST_P(PartnerWindowTest, ClosingWithUnsavedTypingAsks)
{
    BoxAnswerer boxes;
    // Answering no must keep the dialog open; yes closes it and drops the typed text, so
    // clientinfo stays empty.
    boxes.yes = false;
    PartnerEditor dlg(*db);
    dlg.prepare(QStringLiteral("新增客户资料"), Partner::kCustomer, PartnerEditor::Mode::New);
    // Shown for real, because the checks below rely on isVisible.
    dlg.show();
    dlg.edtName->setText(QStringLiteral("未保存"));
    dlg.reject();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您录入的数据没有保存，是否继续关闭窗口？")));
    EXPECT_TRUE(dlg.isVisible());
    boxes.yes = true;
    dlg.reject();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM clientinfo").toInt(), 0);
}

TEST_P(PartnerWindowTest, ListCommands)
{
    BoxAnswerer boxes;
    const QString used = add(QStringLiteral("有凭证"));
    const QString free = add(QStringLiteral("空闲"), Partner::kSupplier);
    // One charge_inout row is enough to block the deletion of this partner.
    db->exec("INSERT INTO charge_inout (id, client_id) VALUES (?, ?)", {NewId(*db, "Charge_Inout"), used});
    PartnerListWindow list(*db);
    EXPECT_EQ(list.model()->rowCount(), 2);

    // Runs in place of the modal editor and returns its result, so the list reacts as it would
    // after a real dialog.
    list.runEditor = [](PartnerEditor &editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("新增其他往来单位资料"));
        editor.edtName->setText(QStringLiteral("新供应商"));
        editor.BtnSaveClick();
        return int(editor.result());
    };
    list.tbAddOther->trigger();
    EXPECT_EQ(list.model()->rowCount(), 3);
    // The new partner has become the current row, and the command for other partners stores the
    // supplier type.
    EXPECT_EQ(list.model()->value(list.grid()->currentRow(), "client_name").toString(), QStringLiteral("新供应商"));
    EXPECT_EQ(list.model()->value(list.grid()->currentRow(), "type").toString(), Partner::kSupplier);

    list.edtName->setText(QStringLiteral("有凭证"));
    list.BtnQueryClick();
    ASSERT_EQ(list.model()->rowCount(), 1);
    list.tbDel->trigger();
    EXPECT_TRUE(boxes.saw(QStringLiteral("该往来单位已经相应的应收应付和日记账记录，不允许删除！")));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM clientinfo WHERE id = ?", {used}).toInt(), 1);

    // Editing keeps the filter; marking invalid shows everything again.
    list.runEditor = [](PartnerEditor &editor) {
        editor.edtFax->setText(QStringLiteral("88"));
        editor.BtnSaveClick();
        return int(editor.result());
    };
    list.tbEdit->trigger();
    EXPECT_EQ(list.model()->rowCount(), 1);
    EXPECT_EQ(db->scalar("SELECT fax FROM clientinfo WHERE id = ?", {used}).toString(), QStringLiteral("88"));
    list.actSetInvalid->trigger();
    EXPECT_TRUE(boxes.saw(QStringLiteral("请确认是否将【有凭证】设置为无效")));
    // In this column "1" marks an invalid partner, the reverse of what its name suggests.
    EXPECT_EQ(db->scalar("SELECT if_valid FROM clientinfo WHERE id = ?", {used}).toString(), "1");
    // All three partners are back although edtName still holds the name typed above.
    EXPECT_EQ(list.model()->rowCount(), 3);
    EXPECT_EQ(list.grid()->currentKey(), used);

    // The next check compares the whole notice list, so earlier notices have to go.
    notices.clear();
    list.actSetCustomer->trigger();
    EXPECT_EQ(notices, QStringList{"1:当前往来单位的类型已经是客户！"});
    list.actSetOther->trigger();
    EXPECT_EQ(db->scalar("SELECT type FROM clientinfo WHERE id = ?", {used}).toString(), Partner::kSupplier);

    // Nothing refers to this partner, so the delete goes ahead after the question, which boxes
    // answers with yes.
    list.grid()->selectKey(free);
    list.tbDel->trigger();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您真的要删除当前往来单位资料吗？")));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM clientinfo WHERE id = ?", {free}).toInt(), 0);
    EXPECT_EQ(list.model()->rowCount(), 1); // the name filter is still in force

    list.cbType->setCurrentIndex(2); // 客户
    list.edtName->clear();
    list.BtnQueryClick();
    EXPECT_EQ(list.model()->rowCount(), 0); // the only customer just became a supplier
}

TEST_P(PartnerWindowTest, PickerSearchesChoosesAndAdds)
{
    const QString boc = add(QStringLiteral("中国银行"), Partner::kCustomer, QStringLiteral("139"));
    add(QStringLiteral("工商银行"), Partner::kCustomer);
    add(QStringLiteral("中国石化"), Partner::kSupplier);

    PartnerPicker dlg(*db);
    // Two of the three partners are customers. The last argument decides whether partners can be
    // added from the picker.
    dlg.setup(Partner::kCustomer, QString(), false);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("请选择客户"));
    EXPECT_FALSE(dlg.btnAdd->isEnabled());
    EXPECT_EQ(dlg.model->rowCount(), 2);
    // Opened with the first partner current: 选择 takes it at once.
    EXPECT_EQ(dlg.grid->currentRow(), 0);
    {
        PartnerPicker first(*db);
        first.setup(Partner::kCustomer, QString(), false);
        first.BtnSelectClick();
        EXPECT_EQ(first.result(), QDialog::Accepted);
        EXPECT_FALSE(first.choice().id.isEmpty());
    }
    // Setting the text filters at once, without a query click, and capitals match the lower-case
    // code.
    dlg.edtSearch->setText(QStringLiteral("ZGYH"));
    ASSERT_EQ(dlg.model->rowCount(), 1);
    dlg.BtnSelectClick();
    EXPECT_EQ(dlg.choice().id, boc);

    // The entry operation joins mobile and telephone.
    auto chooseFirst = [] {
        // SelectPartnerWithDetails blocks in the picker's event loop, so the choice is queued
        // first and runs once the picker is open.
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<PartnerPicker *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->edtSearch->setText(QStringLiteral("zgyh"));
            d->BtnSelectClick();
        });
    };
    chooseFirst();
    PartnerChoice c;
    QString salesperson;
    ASSERT_TRUE(SelectPartnerWithDetails(nullptr, *db, Partner::kCustomer, salesperson, true, c));
    EXPECT_EQ(c.name, QStringLiteral("中国银行"));
    // Mobile first, then telephone: 139 and 0571-1.
    EXPECT_EQ(c.telephone, QStringLiteral("139/0571-1"));
    EXPECT_EQ(c.address, QStringLiteral("杭州"));

    // Closing the picker counts as cancelling: the call returns false and the caller's choice
    // keeps its old id.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    PartnerChoice untouched;
    untouched.id = QStringLiteral("x");
    EXPECT_FALSE(SelectAnyPartner(nullptr, *db, false, untouched));
    EXPECT_EQ(untouched.id, QStringLiteral("x"));

    // Adding from the picker shows and selects the new partner.
    PartnerPicker any(*db);
    // An empty type lists customers and suppliers alike.
    any.setup(QString(), QString(), true);
    EXPECT_EQ(any.model->rowCount(), 3);
    QTimer::singleShot(0, [] {
        auto *editor = qobject_cast<PartnerEditor *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        // Adding from the picker is for one partner, so going on to a next one is switched off.
        EXPECT_FALSE(editor->chkContinue->isEnabled());
        // The percent sign is a LIKE wildcard and the quote ends an SQL string; the name must come
        // back exactly as typed.
        editor->edtName->setText(QStringLiteral("50%'折扣店"));
        editor->BtnSaveClick();
    });
    any.actAddSupplier->trigger();
    EXPECT_EQ(any.model->rowCount(), 4);
    // No row is picked here: the new partner is already the current one.
    any.BtnSelectClick();
    EXPECT_EQ(any.choice().name, QStringLiteral("50%'折扣店"));
}
