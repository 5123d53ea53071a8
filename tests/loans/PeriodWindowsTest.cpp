/*
 * Drives the windows for periodic receivables and payables by calling their click handlers
 * directly, with replaceable functions standing in for the modal dialogs. Definitions saved in the
 * editor land in account_period; the picker turns the ticked ones into account_money rows, which
 * the register then lists. RunPeriodPicker and batchAddHandler outlive a single test, so TearDown
 * puts both back. A hook has to be set before the click that runs it.
 */
#include "support/WindowTest.h"

#include "accountsets/BoxAnswerer.h"
#include "data/Session.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "receivables/ui/PeriodicItemEditor.h"
#include "receivables/ui/PeriodicItemListWindow.h"
#include "receivables/ui/PeriodicItemPicker.h"
#include "receivables/ui/ReceivableListWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>

class PeriodWindowsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Generated items carry this operator: the batch test counts the rows whose handleuser_id
        // is 'OP'.
        CurrentSession().OperatorId = QStringLiteral("OP");
    }
    void TearDown() override
    {
        // Tests leave their own lambdas in this shared hook. Without the reset, a later test would
        // run the last one instead of the real dialog.
        RunPeriodPicker = [](PeriodicItemPicker &dlg) { return dlg.exec(); };
        ReceivablePayableListWindow::batchAddHandler = nullptr;
        WindowTest::TearDown();
    }

    // Fills and saves a definition through its window.
    static void enter(PeriodicItemEditor &w, const QString &cycle, int dayIndex, const char *money, const QString &summary)
    {
        // Takes the place of the partner picker; true means that a partner was chosen. It is
        // assigned first because BtnClientClick calls it.
        w.pickPartner = [](PartnerChoice &c) {
            c.id = QStringLiteral("C1");
            c.name = QStringLiteral("房东");
            return true;
        };
        w.BtnClientClick();
        w.cbCycle->setCurrentText(cycle);
        // A negative index leaves the day box untouched. The cycle is set first because the box
        // stays disabled until one is chosen.
        if (dayIndex >= 0)
            w.cbDay->setCurrentIndex(dayIndex);
        w.edtMoney->setText(QString::fromLatin1(money));
        w.cbSummary->setCurrentText(summary);
        EXPECT_TRUE(w.BtnSaveClick());
    }
    int items() { return db->scalar(QStringLiteral("SELECT count(*) FROM account_money")).toInt(); }

};
KOVREL_ENGINES(PeriodWindowsTest);

TEST_P(PeriodWindowsTest, DefinitionsThroughTheListAndTheirWindow)
{
    PeriodicItemListWindow list(*db);
    EXPECT_EQ(list.cbSummary->itemText(0), QStringLiteral("全部"));
    // Runs inside BtnAddClick with the editor that the list built; the returned code stands for
    // the dialog's own result.
    list.runDialog = [&](PeriodicItemEditor &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("定期应收款信息（收入）"));
        EXPECT_FALSE(w.BtnSaveClick());
        EXPECT_EQ(notices.takeLast(), QStringLiteral("0:请选择往来单位，否则无法保存数据！"));
        w.rbPay->setChecked(true);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("定期应付款信息（支出）"));
        EXPECT_FALSE(w.cbDay->isEnabled());
        enter(w, QStringLiteral("每月"), 31, "2500", QStringLiteral("房租")); // the 32nd entry: 月末
        EXPECT_TRUE(w.cbDay->isEnabled());
        EXPECT_EQ(notices.takeLast(), QStringLiteral("1:保存单据成功！"));
        return int(QDialog::Accepted);
    };
    list.BtnAddClick();
    ASSERT_EQ(list.model()->rowCount(), 1);
    // Kept past the deletion below, to open an editor on a record that is gone.
    const QString id = list.grid()->currentKey();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(list.model()->value(0, QStringLiteral("inout_day_text")).toString(), QStringLiteral("月末"));
    EXPECT_EQ(list.model()->value(0, QStringLiteral("io_type")).toString(), QStringLiteral("2"));

    // View mode: the type as text, nothing to save.
    list.runDialog = [&](PeriodicItemEditor &w) {
        // isVisibleTo gives the answer even for a dialog that is not on screen, where isVisible
        // would be false.
        EXPECT_TRUE(w.lblKind->isVisibleTo(&w));
        EXPECT_EQ(w.lblKind->text(), QStringLiteral("应付款（支出）"));
        EXPECT_FALSE(w.btnSave->isVisibleTo(&w));
        EXPECT_EQ(w.cbDay->currentText(), QStringLiteral("月末"));
        EXPECT_FALSE(w.BtnSaveClick());
        return int(QDialog::Rejected);
    };
    list.BtnViewClick();

    // Index 1 leaves out the payable saved above (io_type 2), and index 2 lists it.
    list.cbKind->setCurrentIndex(1);
    list.BtnQueryClick();
    EXPECT_EQ(list.model()->rowCount(), 0);
    list.cbKind->setCurrentIndex(2);
    list.BtnQueryClick();
    EXPECT_EQ(list.model()->rowCount(), 1);

    // Has to exist before the click, since it answers the question box that would otherwise wait
    // for a user.
    BoxAnswerer yes;
    list.BtnDelClick();
    EXPECT_TRUE(yes.saw(QStringLiteral("您真的要删除当前记录吗？")));
    EXPECT_EQ(list.model()->rowCount(), 0);

    // Changing a definition deleted meanwhile: said so, and never saved as a new one.
    PeriodicItemEditor gone(*db, PeriodicItemEditor::Mode::Edit, id);
    // The constructor itself raises this notice, before any save is tried.
    EXPECT_EQ(notices.takeLast(), QStringLiteral("0:记录不存在，可能已被删除！"));
    EXPECT_FALSE(gone.BtnSaveClick());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM account_period")).toInt(), 0);
}

TEST_P(PeriodWindowsTest, BatchAddGeneratesFromTheTickedDefinitions)
{
    // Day index 14 is the 15th, as the entries count from zero; -1 leaves the day of the weekly
    // definition alone.
    for (auto [cycle, day, money, summary] : {std::tuple{"每月", 14, "3000", "房租"}, {"每周", -1, "80", "保洁"}}) {
        PeriodicItemEditor w(*db, PeriodicItemEditor::Mode::New);
        enter(w, QString::fromUtf8(cycle), day, money, QString::fromUtf8(summary));
    }
    // Nothing ticked: the message, the picker stays, nothing is written.
    RunPeriodPicker = [](PeriodicItemPicker &p) {
        EXPECT_EQ(p.definitions().size(), 2u);
        BoxAnswerer boxes;
        p.BtnOKClick();
        EXPECT_TRUE(boxes.saw(QStringLiteral("您没有选择记录，请选择要批量添加的定期应收应付款记录！")));
        // A new QDialog already has the result Rejected, so this value means that BtnOKClick did
        // not accept the dialog.
        EXPECT_EQ(p.result(), int(QDialog::Rejected));
        return p.result();
    };
    EXPECT_FALSE(OpenPeriodicBatchAdd(nullptr, *db, 1));
    EXPECT_EQ(items(), 0);

    RunPeriodPicker = [](PeriodicItemPicker &p) {
        // The cycle filter narrows the list to the monthly definition; index 0 brings both back,
        // so that rows 0 and 1 can be ticked.
        p.cbCycle->setCurrentText(QStringLiteral("每月"));
        EXPECT_EQ(p.definitions().size(), 1u);
        p.cbCycle->setCurrentIndex(0);
        p.setChosen(0, true);
        p.setChosen(1, true);
        EXPECT_EQ(p.grid->model()->data(p.grid->model()->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        p.BtnOKClick();
        return p.result();
    };
    EXPECT_TRUE(OpenPeriodicBatchAdd(nullptr, *db, 1));
    EXPECT_TRUE(OpenPeriodicBatchAdd(nullptr, *db, 1)); // a second run adds them again
    // Two definitions times two runs.
    EXPECT_EQ(items(), 4);
    // Each item is dated in the month of the run that wrote it (its handledate).
    QSqlQuery q = db->exec(QStringLiteral("SELECT summary, inout_date, handledate FROM account_money"));
    while (q.next()) {
        // The run date is read from the row itself, so the check holds even if the day changes
        // during the test. For a run on 20 March 2024, 房租 is dated 15 March and 保洁 20 March.
        const QDate run = Database::toDateTime(q.value(2)).date();
        const QDate expected = q.value(0).toString() == u"房租" ? QDate(run.year(), run.month(), 15) : run;
        EXPECT_EQ(Database::toDateTime(q.value(1)), expected.startOfDay()) << q.value(0).toString().toStdString();
    }
    // The definitions were saved without touching the kind, so they are receivables, io_type 1.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM account_money WHERE io_type = '1' AND handleuser_id = 'OP'"))
                  .toInt(),
              4);

    // The payables picker lists none of these.
    RunPeriodPicker = [](PeriodicItemPicker &p) {
        EXPECT_TRUE(p.definitions().empty());
        EXPECT_EQ(p.btnAdd->toolTip(), QStringLiteral("新增定期应付款"));
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(OpenPeriodicBatchAdd(nullptr, *db, 2));
}

TEST_P(PeriodWindowsTest, TheRegistersBatchAddRunsThePickerAndShowsTheItems)
{
    PeriodicItemEditor def(*db, PeriodicItemEditor::Mode::New);
    enter(def, QStringLiteral("每年"), -1, "600", QStringLiteral("年费"));
    ReceivablePayableListWindow::batchAddHandler = OpenPeriodicBatchAdd;
    ReceivableListWindow w(*db);
    EXPECT_TRUE(w.tbBatchAdd->isVisible());
    RunPeriodPicker = [](PeriodicItemPicker &) { return int(QDialog::Rejected); };
    w.BtnBatchAddClick();
    EXPECT_EQ(w.model()->rowCount(), 0);
    RunPeriodPicker = [](PeriodicItemPicker &p) {
        p.setChosen(0, true);
        p.BtnOKClick();
        return p.result();
    };
    // Saving the definition left a notice; it is cleared so that the whole list can be compared
    // below.
    notices.clear();
    w.BtnBatchAddClick();
    EXPECT_EQ(notices, QStringList{QStringLiteral("1:批量新增应收款成功！")});
    ASSERT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(w.model()->value(0, QStringLiteral("summary")).toString(), QStringLiteral("年费"));
}
