#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>

#include <memory>

class PreparedReport;
class QTimer;

// The pages of a report on screen, one under another (or two side by side).
// Page 1 shows as soon as it is laid out; the rest are counted in short
// steps between the window's events, so the page count grows while the
// window answers. Only the pages in view are painted, each from its layout
// when it comes into view; a page shown before the count was final is
// painted again with it.
class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitPage, Custom };

    explicit ReportPageView(QWidget *parent = nullptr);
    ~ReportPageView() override;

    // Null shows nothing.
    void setReport(std::shared_ptr<const PreparedReport> report);
    const PreparedReport *report() const { return report_.get(); }

    // Pages laid out so far, and whether that is all of them.
    int pageCount() const;
    bool pageCountFinal() const;
    // The page (1-based) at the top of the view.
    int currentPage() const;
    // Shows the page, laying out up to it when it is not yet; the last page
    // once every page is laid out.
    void setCurrentPage(int page);
    void showLastPage();

    void setZoom(Zoom zoom);
    void setZoomFactor(double factor); // 1.0: the paper's own size
    Zoom zoom() const { return zoom_; }
    double zoomFactor() const;
    void setTwoPages(bool on);
    bool twoPages() const { return twoPages_; }

    // The picture of a page as the view shows it now (tests look at it).
    QImage shownPage(int page);

signals:
    // The page count grew, or became final.
    void pagesChanged();
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void pageSome();
    void updateGeometry();
    QSizeF paperPixels() const; // at 100%
    double scale() const;       // screen pixels per paper pixel at 100%
    QSize pageSize() const;     // on screen
    QRect pageRect(int page) const; // in content coordinates
    QImage render(int page);

    std::shared_ptr<const PreparedReport> report_;
    QTimer *pager_;
    Zoom zoom_ = Zoom::FitWidth;
    double factor_ = 1.0;
    bool twoPages_ = false;
    int asked_ = 0; // the page last asked for, until the user scrolls
    bool settingPage_ = false;
    QHash<int, QImage> painted_; // by page, at the current size
    QSize paintedSize_;
    bool paintedFinal_ = false;
};
