/*
 * Shows an account book as printed pages beside a tree of accounts. A move in the tree starts a
 * short timer, and showBook then turns the current node into a selection, reads its lines and
 * parameters, fills the chosen print template and hands the prepared report to the preview. The
 * lines, parameters and report stay in members, so printing, PDF, Excel export, template
 * management and search work on what was last read without asking the database for the book again.
 * Whatever changes the selection or the templates has to go through showBook to keep these members
 * in step.
 */
#include "BookWindowBase.h"

#include "AccountTree.h"
#include "data/Session.h"
#include "framework/BusyCursor.h"
#include "framework/ui/Notice.h"
#include "framework/ui/OutputFile.h"
#include "framework/ui/XlsxFile.h"
#include "print/TemplateStore.h"
#include "print/ui/PrintPreview.h"
#include "print/ui/ReportPageView.h"
#include "print/ui/TemplateManagerDialog.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {
const QString kTitle = QStringLiteral("提示信息");
}

BookWindowBase::BookWindowBase(Database &db, bool bank, QWidget *parent)
    : QWidget(parent), db_(db)
{
    // Set before anything else, because the object name below is asked of kind_, as are the
    // template groups and file names later.
    kind_.bank = bank;
    // The window deletes itself when closed, so a pointer kept by the opener dangles from then on.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(kind_.formName());
    setWindowTitle(bank ? QStringLiteral("银行账簿") : QStringLiteral("现金账簿"));
    // Always through the print dialog: the printer, the pages, or a cancel.
    printReport = [](const PreparedReport &r, QWidget *p) { return PrintReport(r, true, p); };

    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setMovable(false);
    tbFirst = toolBar->addAction(QStringLiteral("第一页"), this, &BookWindowBase::firstPage);
    tbPrior = toolBar->addAction(QStringLiteral("上一页"), this, &BookWindowBase::priorPage);
    tbNext = toolBar->addAction(QStringLiteral("下一页"), this, &BookWindowBase::nextPage);
    tbLast = toolBar->addAction(QStringLiteral("最后一页"), this, &BookWindowBase::lastPage);
    lblPage_ = new QLabel(toolBar);
    toolBar->addWidget(lblPage_);
    toolBar->addSeparator();

    auto *zoomMenu = new QMenu(this);
    zoomGroup_ = new QActionGroup(this);
    // Exclusive, so checking one choice unchecks the one before; showBook relies on this when it
    // goes back to page width.
    zoomGroup_->setExclusive(true);
    auto zoomChoice = [&](const QString &text) {
        QAction *a = zoomMenu->addAction(text);
        a->setCheckable(true);
        zoomGroup_->addAction(a);
        return a;
    };
    actZoom200 = zoomChoice(QStringLiteral("200%"));
    actZoom150 = zoomChoice(QStringLiteral("150%"));
    actZoom100 = zoomChoice(QStringLiteral("100%"));
    actZoom75 = zoomChoice(QStringLiteral("75%"));
    actZoom50 = zoomChoice(QStringLiteral("50%"));
    zoomMenu->addSeparator();
    actFitWidth = zoomChoice(QStringLiteral("适应页宽"));
    actFullPage = zoomChoice(QStringLiteral("显示整页"));
    actTwoPages = zoomChoice(QStringLiteral("显示两页"));
    actFitWidth->setChecked(true);
    connect(zoomGroup_, &QActionGroup::triggered, this, &BookWindowBase::zoomTo);
    tbZoom = toolBar->addAction(QStringLiteral("显示比例"));
    tbZoom->setMenu(zoomMenu);
    // The zoom action has no slot of its own. Its button must open the menu on a plain click,
    // otherwise a click would do nothing.
    if (auto *b = qobject_cast<QToolButton *>(toolBar->widgetForAction(tbZoom)))
        b->setPopupMode(QToolButton::InstantPopup);

    tbPrint = toolBar->addAction(QStringLiteral("打印(&P)"), this, &BookWindowBase::BtnPrintClick);
    tbTemplates = toolBar->addAction(QStringLiteral("打印设置"), this, &BookWindowBase::BtnTemplatesClick);
    // The lambda drops the bool that triggered passes and leaves the file name empty, which makes
    // the method ask for one. The PDF command below does the same.
    tbExport = toolBar->addAction(QStringLiteral("导出为(&E)"), this, [this] { BtnExportClick(); });
    tbExport->setToolTip(QStringLiteral("导出为Excel文件"));
    tbPdf = toolBar->addAction(QStringLiteral("导出PDF"), this, [this] { BtnPdfClick(); });
    tbPdf->setToolTip(QStringLiteral("导出为PDF文件，可以不经打印机保存或发送"));
    tbFind = toolBar->addAction(QStringLiteral("查找内容"), this, &BookWindowBase::BtnFindClick);
    tbNavigation = toolBar->addAction(QStringLiteral("隐藏导航"), this, &BookWindowBase::toggleNavigation);
    toolBar->addSeparator();
    // Inside an MDI area the surrounding sub-window is what has to close; standing alone, the
    // window closes itself.
    tbClose = toolBar->addAction(QStringLiteral("关 闭"), this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    tbClose->setToolTip(QStringLiteral("关闭窗口"));

    // The navigation pane with its own close button.
    pnlNavigation = new QWidget(this);
    auto *nv = new QVBoxLayout(pnlNavigation);
    nv->setContentsMargins(0, 0, 0, 0);
    nv->setSpacing(0);
    auto *title = new QWidget(pnlNavigation);
    title->setStyleSheet(QStringLiteral("background-color: #dfe6f0;"));
    auto *th = new QHBoxLayout(title);
    th->setContentsMargins(6, 2, 2, 2);
    th->addWidget(new QLabel(bank ? QStringLiteral(">> 银行账户导航") : QStringLiteral(">> 现金账户导航"), title), 1);
    auto *btnHide = new QToolButton(title);
    btnHide->setText(QStringLiteral("×"));
    btnHide->setAutoRaise(true);
    btnHide->setToolTip(bank ? QStringLiteral("关闭银行账户导航") : QStringLiteral("关闭现金账户导航"));
    connect(btnHide, &QToolButton::clicked, this, &BookWindowBase::toggleNavigation);
    th->addWidget(btnHide);
    tvAccount = new QTreeWidget(pnlNavigation);
    tvAccount->setObjectName(QStringLiteral("tvAccount"));
    tvAccount->setHeaderHidden(true);
    nv->addWidget(title);
    nv->addWidget(tvAccount, 1);

    preview = new ReportPageView(this);
    // The page count can grow after the book is shown, so the label follows both the count and the
    // current page.
    connect(preview, &ReportPageView::pagesChanged, this, &BookWindowBase::updatePageLabel);
    connect(preview, &ReportPageView::currentPageChanged, this, &BookWindowBase::updatePageLabel);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(pnlNavigation);
    split->addWidget(preview);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 900});
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(toolBar);
    box->addWidget(split, 1);

    // A database error here is reported but does not stop the window from opening; the tree then
    // holds whatever was built before the error.
    try {
        BuildAccountTree(tvAccount, db_, bank ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
    }
    tvAccount->expandAll();
    // Walking the tree with the keys prepares only the node it stops at.
    bookTimer_ = new QTimer(this);
    bookTimer_->setSingleShot(true);
    bookTimer_->setInterval(250);
    connect(bookTimer_, &QTimer::timeout, this, &BookWindowBase::showBook);
    // Each move restarts the running timer: moves at 0, 100 and 200 ms prepare one book, at about
    // 450 ms. It is connected after the tree is filled, so that building the tree does not start
    // it.
    connect(tvAccount, &QTreeWidget::currentItemChanged, bookTimer_, qOverload<>(&QTimer::start));
    showBook(); // nothing selected: the cover
}

BookWindowBase::~BookWindowBase() = default;

// An account or period without a node leaves the current selection and book as they are.
void BookWindowBase::showAccount(const QString &accountId, const std::optional<PeriodRange> &range)
{
    QTreeWidgetItem *node = FindAccountNode(tvAccount, accountId, range);
    if (!node)
        return;
    tvAccount->setCurrentItem(node);
    tvAccount->scrollToItem(node);
    // setCurrentItem has just started the timer if the node changed. Without this stop the same
    // book would be prepared a second time 250 ms later.
    bookTimer_->stop();
    showBook();
}

// Drops the report in both places, the window and the preview. With report_ null, print, PDF and
// search return at once and pageCount gives 0.
void BookWindowBase::clearBook()
{
    report_.reset();
    preview->setReport(nullptr);
}

void BookWindowBase::showBook()
{
    // Busy until the pages stand; not over a message box.
    std::optional<BusyCursor> busy(std::in_place);
    const AccountNode node = AccountNodeOf(tvAccount->currentItem());
    // The selection starts empty, which means the cover, and is filled only for a node below the
    // root. No current item and the root node therefore both give the cover.
    selection_ = {};
    if (node.level != AccountNode::Level::None && node.level != AccountNode::Level::Root)
        selection_ = {node.accountId, node.range};
    // The index belongs to the old lines, so the next search starts at the first new line.
    // lastSearch_ is kept and still prefills the find dialog.
    lastFound_ = -1;

    const QString group = selection_.isCover() ? kind_.coverGroup() : kind_.pagesGroup();
    const QString name = selection_.isCover() ? kind_.coverName() : kind_.pagesName();
    PrintSources sources;
    try {
        const Session &session = CurrentSession();
        BookService books(db_);
        // Both tables are kept as members, because the Excel export, the search and the template
        // manager read them after this method has returned. A cover has no lines, so it gets an
        // empty table.
        params_ = books.params(session.CompanyName, session.AccountSetName, selection_);
        lines_ = selection_.isCover() ? PrintTable() : books.lines(selection_.accountId, selection_.range);
        sources.main = lines_;
        sources.params = params_;
        // Cover and pages have separate template groups. No usable row in the group is an expected
        // state, not an error: the preview is emptied and a notice names the missing template.
        const std::optional<TemplateRow> row = TemplateStore::Choose(TemplateStore::Read(db_, group));
        if (!row) {
            clearBook();
            Notice(QStringLiteral("没有设置%1报表模板，请设置报表后再执行打印操作！").arg(name), 1);
            return;
        }
        PrintJob job = PrepareTemplate(db_, *row, sources);
        if (job.status != PrintJob::Status::Ready) {
            clearBook();
            busy.reset();
            // Only a faulty template interrupts with a message box; any other status that is not
            // ready gets a passing notice.
            if (job.status == PrintJob::Status::Faulty)
                QMessageBox::warning(this, kTitle, job.message());
            else
                Notice(job.message(), 1);
            return;
        }
        // Parsed here a second time just for the line count per page, which findText needs to turn
        // a line into a page. 0 means no fixed count.
        const auto tmpl = ReportTemplate::parse(row->content);
        rowsPerPage_ = tmpl ? tmpl->rowsPerPage : 0;
        report_ = std::shared_ptr<PreparedReport>(std::move(job.report));
    } catch (const DbError &e) {
        clearBook();
        busy.reset();
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    // Page 1 now, the rest counted while the window answers.
    actFitWidth->setChecked(true);
    // setChecked does not emit triggered, so the zoom has to be applied by hand. Each newly shown
    // book thus starts at page width, whatever zoom the last one had.
    zoomTo(actFitWidth);
    preview->setReport(report_);
    updatePageLabel();
}

int BookWindowBase::currentPage() const
{
    return preview->currentPage();
}

// Gives 0 when no book is prepared, so a caller that divides or clamps by it must handle that
// case.
int BookWindowBase::pageCount() const
{
    return report_ ? report_->pageCount() : 0;
}

void BookWindowBase::updatePageLabel()
{
    lblPage_->setText(PageLabelText(*preview));
}

void BookWindowBase::firstPage()
{
    preview->setCurrentPage(1);
}

void BookWindowBase::priorPage()
{
    preview->setCurrentPage(qMax(1, preview->currentPage() - 1));
}

void BookWindowBase::nextPage()
{
    preview->setCurrentPage(preview->currentPage() + 1);
}

void BookWindowBase::lastPage()
{
    preview->showLastPage();
}

// Two-page mode is set on every call, so leaving it for any other choice also switches it off.
// Whole page and two pages share the same fit and differ only in that mode. A choice not named in
// the chain below, 100% among them, gives factor 1.0.
void BookWindowBase::zoomTo(QAction *choice)
{
    preview->setTwoPages(choice == actTwoPages);
    if (choice == actFitWidth) {
        preview->setZoom(ReportPageView::Zoom::FitWidth);
    } else if (choice == actFullPage || choice == actTwoPages) {
        preview->setZoom(ReportPageView::Zoom::FitPage);
    } else {
        const double factor = choice == actZoom200 ? 2.0
                            : choice == actZoom150 ? 1.5
                            : choice == actZoom75  ? 0.75
                            : choice == actZoom50  ? 0.5
                                                   : 1.0;
        preview->setZoomFactor(factor);
    }
}

void BookWindowBase::BtnPrintClick()
{
    if (!report_)
        return;
    printReport(*report_, this);
}

// The template manager gets the group that matches the current selection, with the current lines
// as its data, or the service's empty table when there are none.
void BookWindowBase::BtnTemplatesClick()
{
    const bool cover = selection_.isCover();
    PrintTable main = cover || lines_.fields.isEmpty() ? BookService::emptyLines() : lines_;
    ManageTemplates(db_, cover ? kind_.coverGroup() : kind_.pagesGroup(), cover ? kind_.coverName() : kind_.pagesName(),
                    params_, main, this);
    // The templates may have changed in the dialog, so the book is prepared again from the start.
    showBook();
}

// Writes the lines and parameters themselves, not the laid-out pages, so the template has no
// influence on the result. A cover has no lines and is turned away with a hint. A given file name
// skips both the dialog and the closing notice.
void BookWindowBase::BtnExportClick(const QString &file)
{
    if (selection_.isCover()) {
        Notice(QStringLiteral("请在左边的账户导航中选择账户（或年份、月份）后再导出账簿！"), 1);
        return;
    }
    const QString path = file.isEmpty() ? AskXlsxPath(this, QStringLiteral("导出为Excel文件"), kind_.title() + QStringLiteral(".xlsx")) : file;
    if (path.isEmpty())
        return;
    if (ShowXlsxExport(this, path, ExportBookToXlsx(path, kind_, lines_, params_), kTitle, false) && file.isEmpty())
        Notice(QStringLiteral("账簿已导出到 %1").arg(path), 1);
}

// Exports the prepared report, so unlike the Excel export it also works for the cover.
void BookWindowBase::BtnPdfClick(const QString &file)
{
    if (!report_)
        return;
    const QString path = file.isEmpty() ? AskOutputFile(this, QStringLiteral("导出PDF文件"), kind_.title() + QStringLiteral(".pdf"),
                                                        QStringLiteral("PDF文件(*.pdf)"), QStringLiteral(".pdf"))
                                        : file;
    if (path.isEmpty())
        return;
    if (ExportPdf(*report_, path, this) && file.isEmpty())
        Notice(QStringLiteral("账簿已导出到 %1").arg(path), 1);
}

// Goes through the lines in a circle and remembers the hit in lastFound_, so repeated calls with
// the same text step from hit to hit. Blank text, no report or no lines give 0 without a notice.
int BookWindowBase::findText(const QString &text)
{
    const QString needle = text.trimmed();
    if (needle.isEmpty() || !report_ || lines_.rows.isEmpty())
        return 0;
    // Another text starts again at the first line; the same text goes on after the last hit.
    if (needle != lastSearch_)
        lastFound_ = -1;
    lastSearch_ = needle;
    const int n = int(lines_.rows.size());
    // What a line shows: its texts and its amounts as printed.
    auto shows = [&](int i) {
        for (int f = 0; f < lines_.fields.size(); ++f) {
            const QVariant v = lines_.rows[i].value(f);
            // Amounts are compared in the grouped form of the printout, and a null amount counts
            // as blank, so it does not match a search for 0.
            const QString s = lines_.fields[f].kind == PrintFieldKind::Money ? (v.isNull() ? QString() : Money::fromDb(v).toGroupedString())
                                                                             : v.toString();
            if (s.contains(needle, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    for (int k = 1; k <= n; ++k) {
        // With 5 lines and the last hit at 3 the order is 4, 0, 1, 2, 3: the last hit is tried
        // again at the end, so a single match is found each time. With lastFound_ at -1 the order
        // starts at 0.
        const int i = (lastFound_ + k) % n;
        if (!shows(i))
            continue;
        lastFound_ = i;
        // The template cuts the lines into pages of a fixed count; a free
        // layout is taken as spread evenly over its pages.
        const int pages = rowsPerPage_ > 0 ? 0 : qMax(1, pageCount());
        const int page = rowsPerPage_ > 0 ? i / rowsPerPage_ + 1 : qMin(pages, 1 + i * pages / n);
        preview->setCurrentPage(page);
        return preview->currentPage();
    }
    Notice(QStringLiteral("没有找到“%1”！").arg(needle), 1);
    return 0;
}

void BookWindowBase::BtnFindClick()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("查找内容"), QStringLiteral("请输入要查找的内容："),
                                               QLineEdit::Normal, lastSearch_, &ok);
    if (ok)
        findText(text);
}

void BookWindowBase::toggleNavigation()
{
    // isHidden tells whether the pane itself was hidden, so the toggle is also right while the
    // whole window is not on screen.
    const bool show = pnlNavigation->isHidden();
    pnlNavigation->setVisible(show);
    tbNavigation->setText(show ? QStringLiteral("隐藏导航") : QStringLiteral("显示导航"));
}
