#include "PrintFixtures.h"

#include "print/ui/PrintPreview.h"
#include "print/ui/ReportPageView.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<PreparedReport> Journal(int rows)
{
    PrintSources src;
    src.main = JournalRows(rows);
    return PreparedReport::prepare(SystemTemplateOf("TFrm_CashList"), src);
}

std::unique_ptr<PreparedReport> Book(int rows)
{
    PrintSources src;
    src.main = JournalRows(rows);
    src.params = PrintTable::record({{"bank_name"}}, {QStringLiteral("基本户")});
    return PreparedReport::prepare(SystemTemplateOf("TFrm_Book_Bank3"), src);
}

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pages go out as they are laid out: a journal, whose footer shows "共 M
// 页", is counted first and every page then knows its total; a book, whose
// pages do not show the count, has its first page out before the last is
// laid out. Either way the export stopped at page 2 leaves the file that
// was there, and nothing beside it.
TEST(StreamedOutput, PagesGoOutAsLaidOutAndAStoppedExportLeavesTheFormerFile)
{
    struct Case {
        const char *name;
        std::unique_ptr<PreparedReport> report;
        bool countedFirst;
    };
    Case cases[] = {{"journal", Journal(150), true}, {"book", Book(120), false}};
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.report);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        QList<std::pair<int, int>> calls;
        ASSERT_TRUE(c.report->writePdf(pdf, nullptr, [&](int done, int total) {
            calls.append({done, total});
            return true;
        }));
        const int pages = c.report->pageCount();
        ASSERT_GT(pages, 3);
        EXPECT_EQ(PdfPages(pdf).size(), pages);
        QList<std::pair<int, int>> painted;
        for (const auto &call : calls)
            if (call.first > 0)
                painted.append(call);
        ASSERT_EQ(painted.size(), pages);
        EXPECT_EQ(painted.last(), std::pair(pages, pages));
        EXPECT_EQ(painted.first().second, c.countedFirst ? pages : -1) << "the first page's total";
        EXPECT_EQ(calls.first().second == -1 && calls.first().first == 0, c.countedFirst);

        const auto again = c.name == std::string("book") ? Book(120) : Journal(150);
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("former");
        old.close();
        QString error;
        EXPECT_FALSE(again->writePdf(pdf, &error, [](int done, int) { return done < 2; }));
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(Read(pdf), QByteArray("former"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pdf")});
    }

    QString error;
    EXPECT_FALSE(Journal(5)->writePdf(QStringLiteral("/nonexistent-folder/x.pdf"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("无法写入文件"))) << error.toStdString();
}

// The view shows page 1 before the rest is counted and counts on while
// events run; page 1 seen early said "共 1 页" and is painted again with
// the final count, as a view opened after the count paints it.
TEST(ReportPageView, ShowsPageOneAtOnceAndRepaintsItWithTheFinalCount)
{
    std::shared_ptr<const PreparedReport> report = Journal(2500);
    ReportPageView view;
    view.resize(700, 900);
    view.show();
    QSignalSpy grew(&view, &ReportPageView::pagesChanged);
    view.setReport(report);
    EXPECT_EQ(view.pageCount(), 1);
    EXPECT_FALSE(view.pageCountFinal());
    EXPECT_EQ(PageLabelText(view), QStringLiteral("  第 1 页 共 1… 页  "));
    const QImage early = view.shownPage(0);
    ASSERT_FALSE(early.isNull());

    QTRY_VERIFY_WITH_TIMEOUT(view.pageCountFinal(), 20000);
    EXPECT_GT(grew.count(), 2) << "the count grows as it goes";
    const int pages = view.pageCount();
    EXPECT_GT(pages, 10);
    EXPECT_EQ(PageLabelText(view), QStringLiteral("  第 1 页 共 %1 页  ").arg(pages));

    std::shared_ptr<const PreparedReport> counted = Journal(2500);
    EXPECT_EQ(counted->pageCount(), pages);
    ReportPageView fresh;
    fresh.resize(700, 900);
    fresh.show();
    fresh.setReport(counted);
    const QImage later = view.shownPage(0);
    EXPECT_NE(later, early);
    EXPECT_EQ(later, fresh.shownPage(0));
}

// Going to a page not laid out yet lays out up to it; the last page is the
// real last one.
TEST(ReportPageView, GoesToPagesNotYetLaidOut)
{
    ReportPageView view;
    view.resize(700, 900);
    view.setReport(std::shared_ptr<const PreparedReport>(Journal(400)));
    view.setCurrentPage(5);
    EXPECT_EQ(view.currentPage(), 5);
    EXPECT_GE(view.pageCount(), 5);
    view.showLastPage();
    EXPECT_TRUE(view.pageCountFinal());
    EXPECT_EQ(view.currentPage(), view.pageCount());
    view.setCurrentPage(view.pageCount() + 3);
    EXPECT_EQ(view.currentPage(), view.pageCount());
    view.setZoom(ReportPageView::Zoom::FitPage);
    EXPECT_EQ(view.currentPage(), view.pageCount()) << "zooming keeps the page";
}

// "取消" in the progress of "导出PDF" stops the export: no file.
TEST(PrintPreview, CancelledPdfExportWritesNoFile)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("journal.pdf"));
    PrintPreview preview(std::shared_ptr<const PreparedReport>(Journal(400)));
    bool cancelled = false;
    QTimer::singleShot(0, &preview, [&] {
        if (auto *progress = preview.findChild<QProgressDialog *>()) {
            progress->cancel();
            cancelled = true;
        }
    });
    EXPECT_FALSE(preview.exportPdf(pdf));
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    EXPECT_TRUE(preview.exportPdf(pdf));
    EXPECT_EQ(PdfPages(pdf).size(), preview.pageCount());
}

} // namespace
