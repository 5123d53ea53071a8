/*
 * Prints, exports and previews a prepared report. The direct print and the preview's print button
 * share PrintOn, and both PDF routes end in ExportPdf, so cancelling and failure are handled alike
 * wherever the user starts. The preview holds shared ownership of the report and one printer for
 * its lifetime, while its ReportPageView does the paging and zooming and reports changes back for
 * the page label. A list grid is first turned into a report and then shown in the same preview.
 */
#include "PrintPreview.h"

#include "PrintProgressDialog.h"
#include "ReportPageView.h"

#include "data/AppSettings.h"
#include "framework/BusyCursor.h"
#include "framework/ui/Notice.h"
#include "framework/ui/OutputFile.h"
#include "print/GridReport.h"
#include "print/ReportEngine.h"

#include <QActionGroup>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <QVBoxLayout>

// A missing setting reads as "False". Only the word True, in any case, turns it on; a value such
// as "1" does not.
bool ShowPrintDialogAlways()
{
    return AppParm::read(QStringLiteral("OtherFace"), QStringLiteral("ShowPrintDialog"), QStringLiteral("False"))
               .compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

namespace {
// Prints on the printer given, after its dialog when asked: the one way both
// the direct print and the preview's print button go.
bool PrintOn(const PreparedReport &report, QPrinter &printer, bool askDialog, QWidget *parent)
{
    // Without a printer the job would vanish without a word.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        Notice(QStringLiteral("没有可用的打印机，无法打印。请先安装打印机，或导出PDF文件。"), 2);
        return false;
    }
    if (askDialog) {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("打印"));
        {
            // The inner block ends the busy cursor before the dialog opens and waits for the user.
            const BusyCursor busy; // the page count lays out every page
            dialog.setMinMax(1, report.pageCount());
        }
        // Dismissing the dialog returns false without a message, just as cancelling during
        // painting does.
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    {
        // The progress dialog lives only in this block, so it is gone before a failure notice can
        // appear.
        PrintProgressDialog progress(QStringLiteral("打印"), parent);
        report.paint(printer, progress.progress());
        // Checked before the printer's state, so a cancelled job is aborted and never reported as
        // a failed one.
        if (progress.wasCanceled()) {
            printer.abort();
            return false;
        }
    }
    if (printer.printerState() == QPrinter::Error) {
        Notice(QStringLiteral("打印失败：打印机“%1”没有接受打印任务。").arg(printer.printerName()), 0);
        return false;
    }
    return true;
}
} // namespace

// Uses a new printer for each call, so choices made in the dialog do not carry over to the next
// direct print. The page layout is set before PrintOn, so the dialog opens with the report's own
// paper.
bool PrintReport(const PreparedReport &report, bool askDialog, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    printer.setDocName(report.title());
    return PrintOn(report, printer, askDialog, parent);
}

// Returns whether the file was written. A failure shows the reason from writePdf, but a cancelled
// export stays silent, because the user already knows of it.
bool ExportPdf(const PreparedReport &report, const QString &path, QWidget *parent)
{
    QString error;
    bool cancelled = false;
    bool written = false;
    {
        PrintProgressDialog progress(QStringLiteral("导出"), parent);
        written = report.writePdf(path, &error, progress.progress());
        cancelled = progress.wasCanceled();
    }
    if (!written && !cancelled)
        QMessageBox::critical(parent, QStringLiteral("提示信息"), error);
    return written;
}

// When the grid cannot be prepared, the reason is shown and no preview opens. Otherwise the call
// blocks in exec until the preview is closed.
void PrintListGrid(const ListModel &model, const QList<int> &columns, const QString &title, QWidget *parent)
{
    const GridReport grid = MakeGridReport(model, columns, title);
    TemplateError error;
    std::shared_ptr<const PreparedReport> report = PreparedReport::prepare(grid.tmpl, grid.sources, &error);
    if (!report) {
        QMessageBox::warning(parent, QStringLiteral("提示信息"), error.text());
        return;
    }
    PrintPreview preview(report, parent);
    preview.exec();
}

// The report must not be null, as its title and layout are read at once. The body uses report_
// because the parameter has already been moved from.
PrintPreview::PrintPreview(std::shared_ptr<const PreparedReport> report, QWidget *parent)
    : QDialog(parent), report_(std::move(report)), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(QStringLiteral("打印预览 - %1").arg(report_->title()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 760);
    printer_->setPageLayout(report_->pageLayout());
    printer_->setDocName(report_->title());

    view_ = new ReportPageView(this);
    connect(view_, &ReportPageView::pagesChanged, this, &PrintPreview::updatePageLabel);
    connect(view_, &ReportPageView::currentPageChanged, this, &PrintPreview::updatePageLabel);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("打印(&P)"), this, &PrintPreview::print);
    bar->addAction(QStringLiteral("导出PDF"), this, [this] { exportPdf(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("第一页"), this, [this] { view_->setCurrentPage(1); });
    bar->addAction(QStringLiteral("上一页"), this, [this] { view_->setCurrentPage(view_->currentPage() - 1); });
    bar->addAction(QStringLiteral("下一页"), this, [this] { view_->setCurrentPage(view_->currentPage() + 1); });
    // The page count may still be growing, so the jump is left to the view instead of being given
    // a page number.
    bar->addAction(QStringLiteral("最后一页"), view_, &ReportPageView::showLastPage);
    lblPage_ = new QLabel(bar);
    bar->addWidget(lblPage_);
    bar->addSeparator();
    bar->addAction(QStringLiteral("100%"), this, [this] { view_->setZoomFactor(1.0); });
    bar->addAction(QStringLiteral("适应页宽"), this, [this] { view_->setZoom(ReportPageView::Zoom::FitWidth); });
    bar->addAction(QStringLiteral("显示整页"), this, [this] { view_->setZoom(ReportPageView::Zoom::FitPage); });
    // The two zoom steps undo each other: 1.25 × 0.8 = 1, so 100% goes to 125% and back to 100%.
    bar->addAction(QStringLiteral("放大"), this, [this] { view_->setZoomFactor(view_->zoomFactor() * 1.25); });
    bar->addAction(QStringLiteral("缩小"), this, [this] { view_->setZoomFactor(view_->zoomFactor() * 0.8); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭(&C)"), this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(view_, 1);
    // Done last, when the signals are connected and lblPage_ exists: updatePageLabel writes to
    // that label without checking it.
    view_->setReport(report_);
}

// Defined here, where QPrinter is a complete type, as destroying printer_ requires.
PrintPreview::~PrintPreview() = default;

int PrintPreview::pageCount() const
{
    return report_->pageCount();
}

// On page 3 with 12 pages counted so far it reads 第 3 页 共 12… 页, and the dots go once the count is
// final. A view without a report gives an empty text.
QString PageLabelText(const ReportPageView &view)
{
    if (!view.report())
        return {};
    // While the rest are counted the count so far, marked as growing.
    return view.pageCountFinal() ? QStringLiteral("  第 %1 页 共 %2 页  ").arg(view.currentPage()).arg(view.pageCount())
                                 : QStringLiteral("  第 %1 页 共 %2… 页  ").arg(view.currentPage()).arg(view.pageCount());
}

void PrintPreview::updatePageLabel()
{
    lblPage_->setText(PageLabelText(*view_));
}

// Always asks through the dialog. Since printer_ lives as long as the preview, other choices such
// as the printer remain for the next print, and only the page ranges are cleared, whether or not
// the print went through.
void PrintPreview::print()
{
    PrintOn(*report_, *printer_, true, this);
    // The pages chosen are for this print only.
    printer_->setPageRanges({});
}

// A given file name skips the question and is used as it stands. With an empty one the user is
// asked, starting from the report's title with .pdf added, and giving no path returns false
// without a message.
bool PrintPreview::exportPdf(const QString &file)
{
    QString path = file;
    if (path.isEmpty()) {
        path = AskOutputFile(this, QStringLiteral("导出PDF文件"), report_->title() + QStringLiteral(".pdf"),
                             QStringLiteral("PDF文件(*.pdf)"), QStringLiteral(".pdf"));
        if (path.isEmpty())
            return false;
    }
    return ExportPdf(*report_, path, this);
}
