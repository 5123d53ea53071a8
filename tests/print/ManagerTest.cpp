/*
 * Follows print templates from storage to printing: the manager dialog that lists, adds, deletes,
 * exports and imports them, the designer that edits one, and the print calls that choose one. The
 * designer hands its result over through the saved signal; opened from the manager, its saves end
 * up in the template store. Modal windows are driven by zero-delay timers queued before the
 * blocking call. Open notices are counted globally, so the printing tests clear them around their
 * checks.
 */
#include "accountsets/BoxAnswerer.h"
#include "support/TestDb.h"

#include "app/NoticePopup.h"
#include "print/TemplateStore.h"
#include "print/ui/TemplateDesigner.h"
#include "print/ui/TemplateManagerDialog.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

class ManagerTest : public DbTest {
protected:
    // One record of each kind: templates reach main through the RMDBDataSet1 section and params
    // through the RMDBDataSet2 prefix.
    PrintSources sources()
    {
        PrintSources s;
        s.main = PrintTable::record({{"summary"}, {"in_money", PrintFieldKind::Money}}, {QStringLiteral("收到货款"), M("88.5").toDb()});
        s.params = PrintTable::record({{"BankName"}}, {QStringLiteral("基本户")});
        return s;
    }
    // Finds a row by name, so the tests need not know the order of the list; -1 means that no row
    // has it.
    int rowNamed(TemplateManagerDialog &frm, const QString &name)
    {
        for (int r = 0; r < frm.list()->rowCount(); ++r)
            if (frm.list()->item(r, 0)->text() == name)
                return r;
        return -1;
    }
};

TEST_P(ManagerTest, ListNewDefaultDeleteExportImport)
{
    BoxAnswerer boxes;
    TemplateManagerDialog frm(*db, "TFrm_ChargeInfo", "凭证打印", sources());
    ASSERT_EQ(frm.list()->rowCount(), 1);
    EXPECT_EQ(frm.list()->item(0, 0)->foreground().color(), QColor(Qt::blue)); // system
    // The tick in column 1 marks the default template.
    EXPECT_EQ(frm.list()->item(0, 1)->text(), "√");

    // A blank name saves nothing.
    frm.BtnNewClick();
    EXPECT_EQ(frm.edtName->text(), "凭证打印");
    frm.edtName->setText("  ");
    frm.BtnSaveClick();
    EXPECT_EQ(TemplateStore::Read(*db, "TFrm_ChargeInfo").size(), 1);
    // Outer spaces are trimmed, so the stored name has none.
    frm.edtName->setText(" 我的凭证 ");
    frm.edtNote->setText("窄纸");
    frm.BtnSaveClick();
    ASSERT_EQ(frm.list()->rowCount(), 2);
    EXPECT_EQ(frm.currentRow()->reportName, "我的凭证");
    EXPECT_EQ(frm.currentRow()->note, "窄纸");

    // Making one template the default takes the tick from the other.
    frm.BtnDefaultClick();
    EXPECT_EQ(frm.list()->item(rowNamed(frm, "我的凭证"), 1)->text(), "√");
    EXPECT_EQ(frm.list()->item(rowNamed(frm, "凭证打印"), 1)->text(), "");

    // The system template refuses deletion; the user template goes after the question.
    frm.list()->selectRow(rowNamed(frm, "凭证打印"));
    frm.BtnDeleteClick();
    EXPECT_TRUE(boxes.saw("系统默认模板不允许删除！"));
    // Copied by value, because the import below changes the current row.
    const TemplateRow system = *frm.currentRow();
    frm.BtnExportClick(dir.filePath("v.rmf"));
    frm.BtnImportClick(dir.filePath("v.rmf"));
    ASSERT_EQ(frm.list()->rowCount(), 3);
    EXPECT_EQ(frm.currentRow()->content, system.content);
    // A system template that is exported and imported again comes back as a user template with the
    // same content, which is why it can be deleted next.
    EXPECT_FALSE(frm.currentRow()->isSystem());
    frm.BtnDeleteClick();
    EXPECT_TRUE(boxes.saw("您真的要删除当前打印模板？"));
    EXPECT_EQ(frm.list()->rowCount(), 2);
}

TEST_P(ManagerTest, DesignerShowsFaultsWithTheirLineAndSavesGoodTemplates)
{
    BoxAnswerer boxes;
    const QString rid = TemplateStore::Add(*db, "TFrm_D", "新模板", QString(), QByteArray());
    TemplateDesigner designer(*TemplateStore::ReadOne(*db, rid), sources());
    // An empty template starts from one that prints the data.
    EXPECT_TRUE(designer.bodyEditor()->toPlainText().contains("{{summary}}"));
    EXPECT_EQ(designer.previewPages(), 1);
    EXPECT_TRUE(designer.errorText().isEmpty()) << designer.errorText().toStdString();

    QByteArray written;
    // Captures what a save hands over; it stays empty as long as saving is refused.
    QObject::connect(&designer, &TemplateDesigner::saved, [&](const QByteArray &c) { written = c; });
    designer.bodyEditor()->setPlainText("<p>{{RMDBDataSet2.BankName}}</p>\n{{#RMDBDataSet1}}\n{{in_money_cn}}\n");
    designer.refreshPreview();
    EXPECT_TRUE(designer.errorText().contains("第 ")) << designer.errorText().toStdString();
    EXPECT_FALSE(designer.BtnSaveClick());
    EXPECT_TRUE(written.isEmpty());
    // Block numbers start at zero, so 1 is the second line: the cursor has moved to the fault.
    EXPECT_EQ(designer.bodyEditor()->textCursor().blockNumber(), 1); // the unclosed section

    designer.bodyEditor()->setPlainText("<p>{{RMDBDataSet2.BankName}}</p>\n{{#RMDBDataSet1}}{{in_money_cn}}{{/RMDBDataSet1}}\n");
    ASSERT_TRUE(designer.BtnSaveClick());
    const auto back = ReportTemplate::parse(written);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->body.contains("{{in_money_cn}}"));

    // Double-clicking a field of a record inserts it with its source.
    QTreeWidgetItem *params = designer.fieldTree()->topLevelItem(1);
    ASSERT_EQ(params->text(0), "RMDBDataSet2");
    // Emptied so that the inserted text can be compared whole. A field of params carries its
    // source name, unlike the plain {{summary}} of the main data.
    designer.bodyEditor()->clear();
    designer.insertField(params->child(0));
    EXPECT_EQ(designer.bodyEditor()->toPlainText(), "{{RMDBDataSet2.BankName}}");
}

TEST_P(ManagerTest, DesigningTheSystemTemplateThatPrintsMakesItsCopyPrint)
{
    TemplateManagerDialog frm(*db, "TFrm_ChargeInfo", "凭证打印", sources());
    ASSERT_EQ(frm.list()->rowCount(), 1);
    const QString system = frm.currentRow()->rid;
    // Runs once BtnDesignClick has opened the modal designer. The first save makes a copy of the
    // system template, and the second has to update that copy.
    QTimer::singleShot(0, [] {
        if (auto *designer = qobject_cast<TemplateDesigner *>(QApplication::activeModalWidget())) {
            designer->BtnSaveClick();
            designer->BtnSaveClick();
            designer->reject();
        }
    });
    frm.BtnDesignClick();
    const QList<TemplateRow> rows = TemplateStore::Read(*db, "TFrm_ChargeInfo");
    ASSERT_EQ(rows.size(), 2) << "one copy, however often it is saved";
    // Choose picks the template that prints. The copy has taken over as default, and the system
    // template is left with isDefault "0".
    const std::optional<TemplateRow> printing = TemplateStore::Choose(rows);
    ASSERT_TRUE(printing);
    EXPECT_NE(printing->rid, system);
    EXPECT_EQ(printing->reportName, "凭证打印（修改）");
    EXPECT_EQ(TemplateStore::ReadOne(*db, system)->isDefault, "0");
}

TEST_P(ManagerTest, PrintingWithoutTemplateShowsTheNoticeAndPrintsNothing)
{
    // Notices could still be open from earlier, so the count has to start from none.
    DestroyAllNotices();
    EXPECT_FALSE(PrintByTemplate(*db, "TFrm_None", PrintTable(), "1", PrintTable()));
    EXPECT_EQ(OpenNoticeCount(), 1);
    DestroyAllNotices();
}

TEST_P(ManagerTest, PrintInModeDesignsOnThreeAndPrintsOtherwise)
{
    QString proposed;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *frm = qobject_cast<TemplateManagerDialog *>(modal)) {
            frm->BtnNewClick();
            proposed = frm->edtName->text();
        }
        // Placed outside the type check, so that PrintInMode can return whatever modal window was
        // opened.
        if (modal)
            modal->close();
    });
    const PrintSources s = sources();
    // Mode "3" opens the manager instead of printing, and its New button proposes the title passed
    // here.
    PrintInMode(*db, "TFrm_ChargeInfo", "凭证打印", "3", s.main, s.params);
    EXPECT_EQ(proposed, "凭证打印");

    DestroyAllNotices();
    PrintInMode(*db, "TFrm_None", "无", "1", s.main, s.params);
    EXPECT_EQ(OpenNoticeCount(), 1); // went to printing: no template, the notice
    DestroyAllNotices();
}

KOVREL_ENGINES(ManagerTest);

} // namespace
