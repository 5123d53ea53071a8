/*
 * Runs a statistics computation in the background and shows the outcome as a paged report with a
 * chart beside it. BtnStatClick() drives the sequence: computation() reads the filters and
 * supplies the work, computed() takes over its result, then mainRows() and paramRows() feed the
 * group's print template. The prepared report is held in report_, which printing and PDF export
 * need. The spreadsheet export and the template manager read the rows directly and work without a
 * report.
 */
#include "ReportWindowBase.h"

#include "StatChart.h"
#include "framework/BusyCursor.h"
#include "framework/ExcelExport.h"
#include "framework/ui/BackgroundTaskDialog.h"
#include "framework/ui/Notice.h"
#include "framework/ui/OutputFile.h"
#include "framework/ui/XlsxFile.h"
#include "print/PrintJob.h"
#include "print/ReportEngine.h"
#include "print/ui/PrintPreview.h"
#include "print/ui/ReportPageView.h"
#include "print/ui/TemplateManagerDialog.h"
#include "stats/StatSheet.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

ReportWindowBase::ReportWindowBase(Database &db, QWidget *parent)
    : QWidget(parent), db_(db)
{
    // Closing deletes the window, so it must be created with new, and pointers to it are invalid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbStat = toolBar_->addAction(QStringLiteral(" 统计(&S) "));
    toolBar_->addSeparator();
    tbFirst = toolBar_->addAction(QStringLiteral("第一页"));
    tbPrior = toolBar_->addAction(QStringLiteral("上一页"));
    tbNext = toolBar_->addAction(QStringLiteral("下一页"));
    tbLast = toolBar_->addAction(QStringLiteral("最后一页"));
    lblPage_ = new QLabel(toolBar_);
    toolBar_->addWidget(lblPage_);
    tbZoom = toolBar_->addAction(QStringLiteral("显示比例"));
    auto *zoomMenu = new QMenu(this);
    // These texts are also the keys zoomTo() compares with, so a renamed entry has to be changed
    // there too; any entry it does not recognise is read as a percentage.
    for (const char *z : {"200%", "150%", "100%", "75%", "50%", "适应页宽", "显示整页", "显示两页"}) {
        const QString choice = QString::fromUtf8(z);
        zoomMenu->addAction(choice, this, [this, choice] { zoomTo(choice); });
    }
    tbZoom->setMenu(zoomMenu);
    // Splits the button in two: the button itself triggers the action, which resets to 100%, and
    // its arrow opens the list.
    if (auto *b = qobject_cast<QToolButton *>(toolBar_->widgetForAction(tbZoom)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    toolBar_->addSeparator();
    tbPrint = toolBar_->addAction(QStringLiteral("打印(&P)"));
    tbDesign = toolBar_->addAction(QStringLiteral("打印设置"));
    tbExport = toolBar_->addAction(QStringLiteral("导出为(&E)"));
    tbPdf = toolBar_->addAction(QStringLiteral("导出PDF"));
    toolBar_->addSeparator();
    tbChartPng = toolBar_->addAction(QStringLiteral("导出图表"));
    tbChartPrint = toolBar_->addAction(QStringLiteral("打印图表"));
    toolBar_->addSeparator();
    tbClose = toolBar_->addAction(QStringLiteral("关 闭"));

    panel_ = new QWidget(this);
    preview_ = new ReportPageView(this);
    // Without this policy customContextMenuRequested is not emitted; with it, a right click on the
    // preview opens the same zoom list.
    preview_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(preview_, &QWidget::customContextMenuRequested, this,
            [this, zoomMenu](const QPoint &at) { zoomMenu->exec(preview_->mapToGlobal(at)); });
    connect(preview_, &ReportPageView::pagesChanged, this, &ReportWindowBase::updatePageLabel);
    connect(preview_, &ReportPageView::currentPageChanged, this, &ReportWindowBase::updatePageLabel);
    chart_ = new StatChart(this);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(preview_);
    split->addWidget(chart_);
    // Extra width is shared 3 to 2 between report and chart: 500 more pixels give the report about
    // 300 and the chart 200.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(toolBar_);
    box->addWidget(panel_);
    box->addWidget(split, 1);

    connect(tbStat, &QAction::triggered, this, [this] { BtnStatClick(); });
    connect(tbFirst, &QAction::triggered, this, [this] { preview_->setCurrentPage(1); });
    // Stepping back from page 1 stays on page 1.
    connect(tbPrior, &QAction::triggered, this,
            [this] { preview_->setCurrentPage(std::max(1, preview_->currentPage() - 1)); });
    connect(tbNext, &QAction::triggered, this, [this] { preview_->setCurrentPage(preview_->currentPage() + 1); });
    connect(tbLast, &QAction::triggered, preview_, &ReportPageView::showLastPage);
    connect(tbZoom, &QAction::triggered, this, [this] { zoomTo(QStringLiteral("100%")); });
    connect(tbPrint, &QAction::triggered, this, &ReportWindowBase::BtnPrintClick);
    connect(tbDesign, &QAction::triggered, this, &ReportWindowBase::BtnDesignClick);
    // Called without an argument, the export gets an empty file name and asks the user for one;
    // the PDF command works the same way.
    connect(tbExport, &QAction::triggered, this, [this] { BtnExportClick(); });
    connect(tbPdf, &QAction::triggered, this, [this] { BtnPdfClick(); });
    connect(tbChartPng, &QAction::triggered, this, [this] { chart_->savePng(); });
    connect(tbChartPrint, &QAction::triggered, this, [this] { chart_->print(); });
    connect(tbClose, &QAction::triggered, this, &ReportWindowBase::closeWindow);
}

ReportWindowBase::~ReportWindowBase() = default;

int ReportWindowBase::pageCount() const
{
    // Zero stands for no report being shown.
    return report_ ? report_->pageCount() : 0;
}

void ReportWindowBase::updatePageLabel()
{
    lblPage_->setText(PageLabelText(*preview_));
}

QString ReportWindowBase::reportHtml() const
{
    return report_ ? report_->bodyHtml() : QString();
}

void ReportWindowBase::zoomTo(const QString &choice)
{
    // Set on every choice, so picking any other entry also leaves the two-page view.
    preview_->setTwoPages(choice == u"显示两页");
    if (choice == u"适应页宽")
        preview_->setZoom(ReportPageView::Zoom::FitWidth);
    else if (choice == u"显示整页" || choice == u"显示两页")
        preview_->setZoom(ReportPageView::Zoom::FitPage);
    else
        preview_->setZoomFactor(QString(choice).remove(u'%').toDouble() / 100.0);
}

bool ReportWindowBase::BtnStatClick()
{
    if (computing_) // pressed again while the last one runs
        return false;
    computing_ = true;
    // The destructor clears the flag on every way out, including the early returns and exceptions;
    // otherwise one failed run would block all later ones.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{computing_};
    try {
        // computation() is evaluated here, before the background run starts, so the filter
        // controls are read on the calling thread.
        if (!RunInBackground(this, db_, QStringLiteral("正在统计，请稍候……"), computation()))
            return false; // cancelled: the last report stays
        // Unlike a cancelled run, a result with nothing to show also removes the previous report,
        // so that old figures do not stand under new filters.
        if (!computed()) {
            report_.reset();
            preview_->setReport(nullptr);
            return false;
        }
    } catch (const DbError &e) {
        // A database error raised by the work or by computed() ends here, and the previous report
        // is kept.
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return false;
    }
    const BusyCursor busy(Qt::WaitCursor);
    PrintSources sources;
    // These rows may be asked for only after computed() has accepted the result, since that is
    // where a window takes over what the work produced.
    sources.main = mainRows();
    sources.params = paramRows();
    PrintJob job = PrepareByTemplate(db_, templateGroup(), std::move(sources));
    // When the template yields no report, the old one is dropped from both the window and the
    // preview, and the job's own message says why.
    if (job.status != PrintJob::Status::Ready) {
        report_.reset();
        preview_->setReport(nullptr);
        Notice(job.message(), 1);
        return false;
    }
    // The report is shared as const, so the preview and the print commands read one object that
    // neither can change.
    report_ = std::shared_ptr<const PreparedReport>(std::move(job.report));
    preview_->setReport(report_);
    // Each new report starts at 100%. The zoom comes before the scrolling below because a change
    // of scale can alter the scroll range.
    zoomTo(QStringLiteral("100%"));
    // The view centres a page; a report is read from its top left, where
    // its first column (the account's name) stands.
    preview_->setCurrentPage(1);
    preview_->horizontalScrollBar()->setValue(preview_->horizontalScrollBar()->minimum());
    return true;
}

void ReportWindowBase::BtnPrintClick()
{
    if (!report_) {
        Notice(QStringLiteral("请先汇总数据然后再打印输出！"), 1);
        return;
    }
    PrintReport(*report_, true, this);
}

bool ReportWindowBase::BtnPdfClick(const QString &file)
{
    if (!report_) {
        Notice(QStringLiteral("请先汇总数据然后再打印输出！"), 1);
        return false;
    }
    // A given file name skips the dialog. If the dialog returns an empty path, the && below stops
    // before ExportPdf and the result is false.
    const QString path = file.isEmpty() ? AskOutputFile(this, QStringLiteral("导出PDF文件"), report_->title() + QStringLiteral(".pdf"),
                                                        QStringLiteral("PDF文件(*.pdf)"), QStringLiteral(".pdf"))
                                        : file;
    return !path.isEmpty() && ExportPdf(*report_, path, this);
}

void ReportWindowBase::BtnDesignClick()
{
    // Passes the rows as they stand, so templates can be maintained before any statistics have
    // been run.
    ManageTemplates(db_, templateGroup(), newTemplateName(), paramRows(), mainRows(), this);
}

QString ReportWindowBase::BtnExportClick(const QString &file)
{
    const QString path = file.isEmpty() ? AskXlsxPath(this, QStringLiteral("导出为Excel文件")) : file;
    // Gives callers a text that differs from the empty one meaning success, without showing a
    // message.
    if (path.isEmpty())
        return QStringLiteral("cancelled");
    QString error;
    try {
        // The rows are published as a query source and read back through a list model, which the
        // spreadsheet writer expects. The sheet is declared before the model so that it is
        // destroyed after it.
        StatSheet sheet(db_, QStringLiteral("export"));
        ListModel model(db_);
        model.setColumns(exportColumns());
        model.setQuery(sheet.publish(mainRows()));
        QList<int> columns;
        // Exports all columns in model order; four columns give 0, 1, 2, 3.
        for (int i = 0; i < model.columnCount(); ++i)
            columns << i;
        error = ExportListToXlsx(path, model, columns);
    } catch (const DbError &e) {
        // A database failure becomes the returned text, so it is reported in the same way as an
        // error from writing the file.
        error = e.message();
    }
    // The last argument is true only when no file name was given by the caller.
    ShowXlsxExport(this, path, error, QStringLiteral("提示信息"), file.isEmpty());
    return error;
}

void ReportWindowBase::closeWindow()
{
    // Inside an MDI area the parent is the sub-window frame; closing the frame takes this window
    // with it and leaves no empty frame behind. Standing alone, the window closes itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
