/*
 * Tests the subject dialog in its two modes: maintenance, where income, expense and transfer
 * subjects are edited in three grids and saved, and picker, where one is chosen. Text goes
 * straight into the grid models, and the outcome is read back from refcode, from Subjects::Names
 * and from the notices gathered by the fixture. Saving works through the lists one after another,
 * so an incomplete row in a later list leaves the earlier lists stored.
 */
#include "support/TestDb.h"

#include "accountsets/BoxAnswerer.h"
#include "framework/ui/AddValueDialog.h"
#include "framework/ui/Notice.h"
#include "funds/SubjectService.h"
#include "funds/ui/SubjectDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

class SubjectWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SetNoticeSink([this](const QString &text, int kind) { notices << QStringLiteral("%1:%2").arg(kind).arg(text); });
        // Subjects that are already there would shift row numbers and spoil the exact lists and
        // counts, so all three domains start empty.
        db->exec("DELETE FROM refcode WHERE domain_no IN ('收入科目', '支出科目', '内部转账科目')");
    }
    void TearDown() override
    {
        SetNoticeSink({});
        DbTest::TearDown();
    }
    // Sets a cell through the model, as a finished cell edit would. Pages 0, 1 and 2 are income,
    // expense and transfer; column 0 is the name, 1 the sort value and 2 the remark.
    void type(SubjectDialog &w, int page, int row, int column, const QString &text)
    {
        w.models[page]->setData(w.models[page]->index(row, column), text);
    }
    QStringList notices;
};
KOVREL_ENGINES(SubjectWindowTest);

TEST_P(SubjectWindowTest, MaintenanceSavesListByListAndStopsAtANamelessRow)
{
    SubjectDialog w(*db);
    w.setup(false);
    w.show();
    EXPECT_TRUE(w.tbSave->isVisible());
    EXPECT_FALSE(w.tbSelect->isVisible());
    EXPECT_EQ(w.pages->currentIndex(), int(SubjectDialog::IncomePage));
    w.BtnAddClick();
    type(w, 0, 0, 0, QStringLiteral("销售收入"));
    // The larger sort value goes to the row typed first, so Names, which sorts by it, must return
    // 利息收入 (1) before 销售收入 (2).
    type(w, 0, 0, 1, QStringLiteral("2"));
    w.BtnAddClick();
    type(w, 0, 1, 0, QStringLiteral("利息收入"));
    type(w, 0, 1, 1, QStringLiteral("1"));
    w.pages->setCurrentIndex(SubjectDialog::ExpensePage);
    w.BtnAddClick(); // left without a name
    type(w, 1, 0, 2, QStringLiteral("备注"));
    EXPECT_FALSE(w.BtnSaveClick());
    EXPECT_EQ(notices, (QStringList{"1:请录入科目名称，否则无法保存！", "0:保存收支科目失败！请检查数据填写是否完整！"}));
    // The income list was posted before the expense list refused.
    EXPECT_EQ(Subjects::Names(*db, Subjects::Income), (QStringList{QStringLiteral("利息收入"), QStringLiteral("销售收入")}));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM refcode WHERE domain_no = '支出科目'").toInt(), 0);

    // Closing stops on the nameless row too, then saves once it has a name.
    w.reject();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM refcode WHERE domain_no = '支出科目'").toInt(), 0);
    type(w, 1, 0, 0, QStringLiteral("差旅费"));
    notices.clear();
    EXPECT_TRUE(w.BtnSaveClick());
    EXPECT_EQ(notices, QStringList{"1:保存收支科目成功！"});
    // A subject saved from the maintenance grid gets is_hidden 1 here, while the quick-added one
    // in the next test gets 0.
    EXPECT_EQ(db->scalar("SELECT is_hidden FROM refcode WHERE low_value = '差旅费'").toInt(), 1);

    BoxAnswerer boxes;
    w.pages->setCurrentIndex(SubjectDialog::IncomePage);
    w.grids[0]->setCurrentIndex(w.models[0]->index(0, 0)); // 销售收入, typed first
    // Deleting takes effect in the database at once; Names is read again with no save in between.
    w.BtnDelClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您真的要删除当前收支科目？")));
    EXPECT_EQ(Subjects::Names(*db, Subjects::Income), QStringList{QStringLiteral("利息收入")});

    w.pages->setCurrentIndex(SubjectDialog::TransferPage);
    w.BtnAddClick();
    type(w, 2, 0, 0, QStringLiteral("提现"));
    w.reject(); // closing keeps what was typed
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Subjects::Names(*db, Subjects::Transfer), QStringList{QStringLiteral("提现")});
}

TEST_P(SubjectWindowTest, PickerOpensThePreferredPageAndQuickAdds)
{
    Subjects::QuickAdd(*db, Subjects::Expense, QStringLiteral("房租"));
    SubjectDialog w(*db);
    w.setup(true, QStringLiteral("2"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("请选择收支科目（您可在基础资料->收支科目中维护）"));
    EXPECT_EQ(w.pages->currentIndex(), int(SubjectDialog::ExpensePage));
    EXPECT_FALSE(w.models[1]->flags(w.models[1]->index(0, 0)).testFlag(Qt::ItemIsEditable));

    BoxAnswerer boxes;
    w.pages->setCurrentIndex(SubjectDialog::TransferPage);
    // The transfer list is empty after SetUp, so there is no row to take and the picker has to ask
    // for one.
    w.BtnSelectClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("请选择内部转账类科目！")));

    // Quick add: an empty entry keeps the dialog open; the new subject is not chosen.
    QTimer::singleShot(0, [] {
        // BtnQuickAddClick blocks in the modal dialog, so these steps are queued beforehand and
        // run from its event loop. A failed ASSERT_NE leaves just this lambda.
        auto *dlg = qobject_cast<AddValueDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->chkContinue->isVisible());
        EXPECT_EQ(dlg->lblPrompt->text(), QStringLiteral("请输入转账科目名称："));
        // Two blanks count as an empty entry.
        dlg->edtValue->setText(QStringLiteral("  "));
        dlg->BtnOKClick();
        EXPECT_TRUE(dlg->isVisible());
        dlg->edtValue->setText(QStringLiteral("银行转现金"));
        dlg->BtnOKClick();
    });
    w.BtnQuickAddClick();
    EXPECT_EQ(w.models[2]->rowCount(), 1);
    QSqlQuery q = db->exec("SELECT low_value, meaning, is_hidden FROM refcode WHERE domain_no = '内部转账科目'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("银行转现金"));
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_TRUE(w.chosenSubject().isEmpty());

    w.pages->setCurrentIndex(SubjectDialog::ExpensePage);
    w.grids[1]->setCurrentIndex(w.models[1]->index(0, 0));
    w.BtnSelectClick();
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(w.chosenSubject(), QStringLiteral("房租"));

    SubjectDialog income(*db);
    income.setup(true, QStringLiteral("1"));
    EXPECT_EQ(income.pages->currentIndex(), int(SubjectDialog::IncomePage));
}
