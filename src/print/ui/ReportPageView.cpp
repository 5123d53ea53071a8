/*
 * Scrolls and paints a report's pages, with PreparedReport doing the layout and the drawing.
 * setReport lays out page 1 and starts a zero-delay timer; pageSome then adds pages and rearms the
 * timer until paging is done. Page sizes all come from scale(), so a change of zoom, window size
 * or page count has to go through updateGeometry, which resets the scroll ranges and drops
 * pictures of another size. Page numbers are 1-based in currentPage, setCurrentPage and the
 * signal, but 0-based in pageRect, render and shownPage.
 */
#include "ReportPageView.h"

#include "framework/BusyCursor.h"
#include "print/ReportEngine.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {
constexpr int kMargin = 12; // around the pages
constexpr int kGap = 12;    // between them
// Paging runs in steps this long between the window's events: short enough
// that typing and scrolling never wait on it.
constexpr int kStepMs = 12;
// Pictures kept of pages painted at the current size.
constexpr int kKeptPages = 12;
} // namespace

ReportPageView::ReportPageView(QWidget *parent) : QAbstractScrollArea(parent), pager_(new QTimer(this))
{
    pager_->setSingleShot(true);
    pager_->setInterval(0);
    connect(pager_, &QTimer::timeout, this, &ReportPageView::pageSome);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(24);
    // Always there, so fitting the width never makes it come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalScrollBar()->setSingleStep(24);
}

ReportPageView::~ReportPageView() = default;

void ReportPageView::setReport(std::shared_ptr<const PreparedReport> report)
{
    report_ = std::move(report);
    // The new report may give the same page size, and then updateGeometry would keep the old
    // report's pictures.
    painted_.clear();
    paintedFinal_ = false;
    asked_ = 0;
    pager_->stop();
    if (report_) {
        report_->layOutMore(1); // page 1 at once
        if (!report_->pagingDone())
            pager_->start();
    }
    updateGeometry();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue((horizontalScrollBar()->maximum()) / 2);
    viewport()->update();
    emit pagesChanged();
    emit currentPageChanged(currentPage());
}

int ReportPageView::pageCount() const
{
    return report_ ? report_->pagesLaidOut() : 0;
}

bool ReportPageView::pageCountFinal() const
{
    return !report_ || report_->pagingDone();
}

void ReportPageView::pageSome()
{
    if (!report_)
        return;
    const int before = report_->pagesLaidOut();
    QElapsedTimer t;
    t.start();
    bool done = report_->pagingDone();
    while (!done && t.elapsed() < kStepMs)
        done = report_->layOutMore(4);
    if (!done)
        pager_->start();
    // The last step may add no page and still make the count final, which listeners need to hear
    // too.
    if (report_->pagesLaidOut() != before || done) {
        updateGeometry();
        viewport()->update();
        emit pagesChanged();
    }
}

QSizeF ReportPageView::paperPixels() const
{
    if (!report_)
        return QSizeF(210, 297) / 25.4 * logicalDpiX();
    return report_->pageLayout().fullRect(QPageLayout::Inch).size() * logicalDpiX();
}

double ReportPageView::scale() const
{
    const QSizeF paper = paperPixels();
    const int perRow = twoPages_ ? 2 : 1;
    // Margins and the gap keep their pixel size at any zoom, so they come off before dividing. A
    // viewport 824 wide and paper 800 wide give (824 - 24) / 800 = 1.0; two pages across give (824
    // - 24 - 12) / 1600, about 0.49.
    const double across = (viewport()->width() - 2 * kMargin - (perRow - 1) * kGap) / (perRow * paper.width());
    const double down = (viewport()->height() - 2 * kMargin) / paper.height();
    switch (zoom_) {
    case Zoom::FitWidth:
        // The floor keeps the scale positive when the viewport is narrower than its margins.
        return std::max(0.05, across);
    case Zoom::FitPage:
        return std::max(0.05, std::min(across, down));
    case Zoom::Custom:
        break;
    }
    return factor_;
}

double ReportPageView::zoomFactor() const
{
    return scale();
}

QSize ReportPageView::pageSize() const
{
    return (paperPixels() * scale()).toSize().expandedTo(QSize(1, 1));
}

QRect ReportPageView::pageRect(int page) const
{
    const QSize size = pageSize();
    const int perRow = twoPages_ ? 2 : 1;
    const int rowWidth = perRow * size.width() + (perRow - 1) * kGap;
    const int contentWidth = std::max(viewport()->width(), rowWidth + 2 * kMargin);
    const int left = (contentWidth - rowWidth) / 2;
    // With two pages across, page 3 lands in row 1, column 1: second row, right side.
    const int row = page / perRow, column = page % perRow;
    return QRect(QPoint(left + column * (size.width() + kGap), kMargin + row * (size.height() + kGap)), size);
}

void ReportPageView::updateGeometry()
{
    const QSize size = pageSize();
    if (size != paintedSize_) {
        painted_.clear();
        paintedSize_ = size;
    }
    const int perRow = twoPages_ ? 2 : 1;
    // Rounds up: 5 pages at two per row give (5 + 1) / 2 = 3 rows. With no pages, one row is still
    // reserved.
    const int rows = (std::max(1, pageCount()) + perRow - 1) / perRow;
    const int width = perRow * size.width() + (perRow - 1) * kGap + 2 * kMargin;
    const int height = rows * size.height() + (rows - 1) * kGap + 2 * kMargin;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

int ReportPageView::currentPage() const
{
    if (pageCount() == 0)
        return 0;
    // The last pages may never reach the top: the page asked for counts
    // until the user scrolls.
    if (asked_ > 0)
        return std::min(asked_, pageCount());
    const int perRow = twoPages_ ? 2 : 1;
    const int pitch = pageSize().height() + kGap;
    // A row counts as current until more than about half of it has scrolled away. With a pitch of
    // 1012, a value of 505 is still row 0 and 506 is row 1.
    const int row = (verticalScrollBar()->value() + pitch / 2) / pitch;
    return std::min(pageCount(), row * perRow + 1);
}

void ReportPageView::setCurrentPage(int page)
{
    if (!report_)
        return;
    if (page > pageCount() && !pageCountFinal()) {
        const BusyCursor busy;
        while (pageCount() < page && !report_->layOutMore(page - pageCount())) {
        }
        updateGeometry();
        emit pagesChanged();
    }
    page = std::clamp(page, 1, std::max(1, pageCount()));
    asked_ = page;
    // setValue calls scrollContentsBy at once, which would otherwise take this for the user's
    // scrolling and clear asked_.
    settingPage_ = true;
    verticalScrollBar()->setValue(pageRect(page - 1).top() - kMargin);
    settingPage_ = false;
    viewport()->update();
    // scrollContentsBy is not called when the scroll value stays the same, as between two pages
    // that both show at the very bottom, so the signal is sent here as well.
    emit currentPageChanged(currentPage());
}

void ReportPageView::showLastPage()
{
    if (!report_)
        return;
    if (!pageCountFinal()) {
        const BusyCursor busy;
        report_->pageCount();
        // Paging is over by now, so the count does not change inside pageSome; its done flag is
        // what makes it resize and emit.
        pageSome();
    }
    setCurrentPage(pageCount());
}

void ReportPageView::setZoom(Zoom zoom)
{
    // Read before the zoom changes, since currentPage works from the scroll value and the present
    // page height. Resetting the ranges below can also scroll the view and clear asked_.
    const int page = currentPage();
    zoom_ = zoom;
    updateGeometry();
    if (page > 0)
        setCurrentPage(page);
    viewport()->update();
}

void ReportPageView::setZoomFactor(double factor)
{
    factor_ = std::clamp(factor, 0.1, 5.0);
    setZoom(Zoom::Custom);
}

void ReportPageView::setTwoPages(bool on)
{
    twoPages_ = on;
    setZoom(zoom_);
}

QImage ReportPageView::render(int page)
{
    const bool final = pageCountFinal();
    // Pages painted while the count was still growing show a count that
    // is now wrong.
    if (final && !paintedFinal_ && report_->showsPageCount())
        painted_.clear();
    paintedFinal_ = final;
    auto it = painted_.constFind(page);
    if (it != painted_.constEnd())
        return *it;
    if (painted_.size() >= kKeptPages) {
        // Drop the page furthest from this one.
        int far = painted_.constBegin().key();
        // With pages 0 to 11 kept and page 12 wanted, page 0 goes.
        for (auto k = painted_.constBegin(); k != painted_.constEnd(); ++k)
            if (std::abs(k.key() - page) > std::abs(far - page))
                far = k.key();
        painted_.remove(far);
    }
    const double ratio = devicePixelRatioF();
    QImage img(pageSize() * ratio, QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::white);
    {
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The page in device pixels: the painter works unscaled.
        painter.scale(1 / ratio, 1 / ratio);
        // The ratio is multiplied in here because the painter's own scaling was undone above: 96
        // dpi at scale 1.5 and ratio 2 gives 288.
        report_->paintPage(painter, page, logicalDpiX() * scale() * ratio);
    }
    painted_.insert(page, img);
    return img;
}

QImage ReportPageView::shownPage(int page)
{
    if (!report_ || page < 0 || page >= pageCount())
        return {};
    return render(page);
}

void ReportPageView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    if (!report_ || pageCount() == 0)
        return;
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect visible = event->rect().translated(offset);
    const int perRow = twoPages_ ? 2 : 1;
    const int pitch = pageSize().height() + kGap;
    // Only rows touching the exposed area are painted. With a pitch of 1012, content from 1000 to
    // 1800 covers rows 0 and 1.
    const int firstRow = std::max(0, (visible.top() - kMargin) / pitch);
    const int lastRow = std::max(0, (visible.bottom() - kMargin) / pitch);
    for (int page = firstRow * perRow; page < std::min(pageCount(), (lastRow + 1) * perRow); ++page) {
        const QRect r = pageRect(page).translated(-offset);
        p.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
        p.drawImage(r.topLeft(), render(page));
    }
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int page = currentPage();
    updateGeometry();
    // On page 1 the scroll value is left as it is, so a resize does not jump back to the top of
    // the page.
    if (page > 1)
        setCurrentPage(page);
}

void ReportPageView::scrollContentsBy(int, int)
{
    if (!settingPage_)
        asked_ = 0;
    viewport()->update();
    emit currentPageChanged(currentPage());
}

void ReportPageView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const double step = event->angleDelta().y() > 0 ? 1.25 : 0.8;
        // Starts from the scale on screen, so leaving a fit mode continues from the size seen. One
        // step up and one down cancel out, as 1.25 * 0.8 = 1, unless the clamp cuts in.
        setZoomFactor(scale() * step);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
