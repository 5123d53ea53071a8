#pragma once

#include "PrintData.h"
#include "ReportTemplate.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;
class QTextDocument;

// Told after each page that goes out (total -1 while the pages are still
// being counted); returning false stops the output there.
using PageProgress = std::function<bool(int done, int total)>;

// A template filled with its data, ready to lay out on paper. The body is
// filled once; page header and footer are filled per page, since they show
// "第 N 页 共 M 页". Nothing a template holds can run code or reach a file:
// mustache has no code, and the documents load no resources.
class PreparedReport {
public:
    // Null, with the error and its template line, when the template is faulty.
    static std::unique_ptr<PreparedReport> prepare(const ReportTemplate &tmpl, const PrintSources &sources,
                                                   TemplateError *error = nullptr);
    ~PreparedReport();

    QString title() const { return title_; }
    QPageLayout pageLayout() const { return tmpl_.pageLayout(); }
    QString bodyHtml() const { return bodyHtml_; }
    QString headerHtml(int page, int pageCount) const;
    QString footerHtml(int page, int pageCount) const;

    // Paints the pages of the device's page ranges (every page when none are
    // set) on a printer or PDF writer with the device's own page layout (set
    // it from pageLayout() first, unless the user chose one), one page after
    // another as they are laid out: the count first only when a header or
    // footer shows it. Returns the number of pages painted.
    int paint(QPagedPaintDevice &device, const PageProgress &progress = {}) const;
    // Writes a PDF with the template's page layout; false with the reason,
    // or when the progress stopped it. The file appears only when whole: a
    // stopped or failed export leaves what was there before.
    bool writePdf(const QString &path, QString *error = nullptr, const PageProgress &progress = {}) const;
    // One picture per page at the given resolution, white paper.
    QList<QImage> images(int dpi = 150) const;
    // One page (0-based) as a picture, white paper.
    QImage pageImage(int page, int dpi = 150) const;
    // Pages the report takes with the template's page layout.
    int pageCount() const;

    // Paging a step at a time, for a preview that shows the first pages
    // while the rest are counted: lays out up to `pages` more pages with the
    // template's page layout and says whether every page is laid out.
    bool layOutMore(int pages) const;
    int pagesLaidOut() const;
    bool pagingDone() const;
    // Whether a page header or footer shows the page count ("共 M 页").
    bool showsPageCount() const;
    // Paints one page (0-based) of the sheet at the painter's origin, its
    // margins included, laying out up to it. Until paging is done a page
    // count in its header or footer is the pages laid out so far.
    void paintPage(QPainter &painter, int page, double dpi) const;

    // Long tables and books are laid out as bands unless switched off here
    // (before the first use); the rich-text layout then does every page.
    void setBands(bool on);
    bool bands() const { return bands_; }
    // Whether the body came out as bands (lays it out when not yet done).
    bool laidOutAsBands() const;

    // Lengths in a template are CSS pixels, 1/96 inch, whatever the device.
    static constexpr double kLayoutDpi = 96.0;

private:
    struct Impl;
    struct Layout;
    explicit PreparedReport(const ReportTemplate &tmpl);
    // Laid out once per paint size: counting the pages and painting them
    // share one layout.
    Layout &layoutFor(const QSizeF &paintSize) const;
    // The layout for the template's own page.
    Layout &templateLayout() const;
    void layOutBody(Layout &l) const;
    void drawPage(QPainter &painter, Layout &layout, int page, double scale) const;

    ReportTemplate tmpl_;
    QString title_;
    QString bodyHtml_;
    std::unique_ptr<Impl> impl_;
    bool bands_ = true;
};

// What every report is measured on (96 dpi) and written in by default.
QPaintDevice *ReportMetricsDevice();
QFont ReportDefaultFont();

// A QTextDocument that never loads images, style sheets or anything else a
// page might name; cut into pages of pageHeight when one is given.
std::unique_ptr<QTextDocument> NewReportDocument(const QString &html, double width, double pageHeight = -1);
