/*
 * Checks that a list grid turns into a printed report with its visible columns, footer and title.
 * The first test builds the report from a ListModel and reads the rendered body and header; the
 * second emits the grid's print signal and reads the title of the preview dialog that opens.
 */
#include "support/TestDb.h"

#include "framework/ListModel.h"
#include "print/GridReport.h"
#include "print/ReportEngine.h"

#include "framework/ui/ListGrid.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTextDocument>
#include <QTimer>

namespace {

class GridReportTest : public DbTest {};

TEST_P(GridReportTest, PrintsTheShownColumnsInOrderWithTheFooter)
{
    db->exec("INSERT INTO charge_inout (id, bank_id, summary, note, in_money) VALUES ('C1', 'B', '收到<货款>', '秘密', ?), "
             "('C2', 'B', '利息', '', ?)",
             {M("1234.5").toDb(), M("0.25").toDb()});
    ListModel model(*db);
    ListColumn money = ListColumn::money("in_money", "收入");
    money.footerText = QString();
    model.setColumns({ListColumn::recNo(), ListColumn::text("summary", "摘要"), ListColumn::text("note", "备注"), money});
    // The query fetches note as well, so its absence from the print comes from the column choice
    // alone.
    model.setQuery({"SELECT id, summary, note, in_money FROM charge_inout", {}, "id", "id"});

    // Shown as money, number, summary; the note column is hidden.
    const GridReport grid = MakeGridReport(model, {3, 0, 1}, "现金日记账");
    const auto report = PreparedReport::prepare(grid.tmpl, grid.sources);
    ASSERT_TRUE(report);
    QTextDocument doc;
    // Rendering to plain text shows what a reader sees: 收到<货款> survives only if its brackets were
    // escaped in the HTML.
    doc.setHtml(report->bodyHtml());
    const QStringList lines = doc.toPlainText().split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.join('|').contains("收入") );
    EXPECT_FALSE(doc.toPlainText().contains("秘密"));
    EXPECT_TRUE(doc.toPlainText().contains("1,234.50"));
    EXPECT_TRUE(doc.toPlainText().contains("收到<货款>"));
    EXPECT_TRUE(doc.toPlainText().contains("1,234.75")); // footer sum
    EXPECT_LT(doc.toPlainText().indexOf("收入"), doc.toPlainText().indexOf("摘要"));
    EXPECT_TRUE(report->headerHtml(1, 1).contains("现金日记账"));
}

TEST_P(GridReportTest, PrintTableIsTitledWithTheChildWindowNotTheMainWindow)
{
    QMainWindow main;
    main.setWindowTitle("Kovrel 出纳 - 测试帐套");
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    auto *child = new QWidget;
    child->setWindowTitle("银行日记账");
    // The grid sits one widget deeper than the titled child, so the title has to be found further
    // up, yet without going on to the main window.
    auto *grid = new ListGrid(new QWidget(child));
    ListModel model(*db);
    model.setColumns({ListColumn::text("summary", "摘要")});
    model.setQuery({"SELECT id, summary FROM charge_inout", {}, "id", "id"});
    grid->setModel(&model);
    area->addSubWindow(child);
    QString previewTitle;
    // Queued before the signal, because the modal preview blocks until it is closed. If none
    // opens, previewTitle stays empty and the check fails.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            previewTitle = modal->windowTitle();
            modal->close();
        }
    });
    emit grid->printTableRequested();
    EXPECT_EQ(previewTitle, "打印预览 - 银行日记账");
}

KOVREL_ENGINES(GridReportTest);

} // namespace
