#include "ReportEngine.h"

#include "BandLayout.h"
#include "LongTable.h"
#include "PageBreaks.h"

#include "core/Money.h"
#include "core/MoneyToChinese.h"
#include "data/Database.h"

#include <kainjow/mustache.hpp>

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFile>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <functional>
#include <limits>

namespace mu = kainjow::mustache;

namespace {

class SafeTextDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

const QString kStyle = QStringLiteral(
    "table { border-collapse: collapse; }"
    "td, th { padding: 2px 4px; }"
    "th { font-weight: bold; }");

std::string s(const QString &text)
{
    return text.toStdString();
}

// Blank values are false, so "{{#x}}…{{/x}}" shows only when x has a value
// and "{{^x}}…{{/x}}" only when it has none.
void put(mu::data &obj, const std::string &name, const QString &text)
{
    if (text.isEmpty())
        obj.set(name, false);
    else
        obj.set(name, s(text));
}

QString momentText(const QDateTime &dt, const QVariant &raw, const char *format)
{
    return dt.isValid() ? dt.toString(QLatin1String(format)) : raw.toString();
}

bool looksLikeMoment(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?)?$"));
    return re.match(text).hasMatch();
}

// The forms of one value a template can use: "x" and, by kind, x_fmt, x_nz,
// x_cn (money) or x_date (moments).
void addValue(mu::data &obj, const PrintField &f, const QVariant &v)
{
    const std::string name = s(f.name);
    switch (f.kind) {
    case PrintFieldKind::Money: {
        const Money m = Money::fromDb(v);
        put(obj, name, v.isNull() ? QString() : m.toString());
        put(obj, name + "_fmt", v.isNull() ? QString() : m.toGroupedString());
        put(obj, name + "_nz", m.isZero() ? QString() : m.toGroupedString());
        put(obj, name + "_cn", v.isNull() ? QString() : MoneyToChinese(m));
        break;
    }
    case PrintFieldKind::Date:
    case PrintFieldKind::DateTime: {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : Database::toDateTime(v);
        if (f.kind == PrintFieldKind::Date) {
            put(obj, name, momentText(dt, v, "yyyy-MM-dd"));
        } else {
            put(obj, name, momentText(dt, v, "yyyy-MM-dd HH:mm:ss"));
            put(obj, name + "_date", momentText(dt, v, "yyyy-MM-dd"));
        }
        break;
    }
    case PrintFieldKind::Number:
        put(obj, name, v.toString());
        break;
    case PrintFieldKind::Text: {
        const QString text = v.toString();
        put(obj, name, text);
        // Parameter records often carry dates as text.
        if (looksLikeMoment(text))
            put(obj, name + "_date", text.left(10));
        // Status codes ("0", "1", "2"): {{#state_1}}有效{{/state_1}}.
        static const QRegularExpression code(QStringLiteral("^[0-9A-Za-z]{1,2}$"));
        if (code.match(text).hasMatch())
            obj.set(name + "_" + s(text), true);
        break;
    }
    }
}

mu::data rowObject(const PrintTable &t, int row)
{
    mu::data obj{mu::data::type::object};
    for (int i = 0; i < t.fields.size(); ++i)
        addValue(obj, t.fields[i], t.rows[row].value(i));
    obj.set("RecNO", s(QString::number(row + 1)));
    return obj;
}

mu::data source(const PrintTable &t)
{
    if (t.single)
        return t.rows.isEmpty() ? mu::data{mu::data::type::object} : rowObject(t, 0);
    mu::data list{mu::data::type::list};
    for (int r = 0; r < t.rows.size(); ++r)
        list.push_back(rowObject(t, r));
    return list;
}

// Sums of the money fields over rows [from, to), from running totals made
// once: a book asks for three sums on each of hundreds of pages.
class Sums {
public:
    explicit Sums(const PrintTable &t) : t_(t)
    {
        for (int i = 0; i < t.fields.size(); ++i) {
            if (t.fields[i].kind != PrintFieldKind::Money)
                continue;
            std::vector<Money> run(size_t(t.rows.size()) + 1);
            for (int r = 0; r < t.rows.size(); ++r)
                run[size_t(r) + 1] = run[size_t(r)] + Money::fromDb(t.rows[r].value(i));
            fields_.append(i);
            running_.push_back(std::move(run));
        }
    }
    mu::data over(int from, int to) const
    {
        mu::data obj{mu::data::type::object};
        for (int k = 0; k < fields_.size(); ++k)
            addValue(obj, t_.fields[fields_[k]], (running_[size_t(k)][size_t(to)] - running_[size_t(k)][size_t(from)]).toDb());
        return obj;
    }

private:
    const PrintTable &t_;
    QList<int> fields_;
    std::vector<std::vector<Money>> running_;
};

// The main rows cut into pages of n, each with the carried-forward sums
// ("承前页": before the page; "过次页": through the page), the last row of
// the page before (its balance), and blank lines filling the page.
mu::data pages(const PrintTable &t, const Sums &sums, int n)
{
    mu::data list{mu::data::type::list};
    const int total = t.rows.size();
    const int count = total == 0 ? 1 : (total + n - 1) / n;
    for (int p = 0; p < count; ++p) {
        const int from = p * n, to = std::min(total, from + n);
        mu::data page{mu::data::type::object};
        page.set("pageNo", s(QString::number(p + 1)));
        page.set("first", p == 0);
        page.set("last", p == count - 1);
        page.set("hasCarry", p > 0);
        page.set("hasNext", p < count - 1);
        mu::data rows{mu::data::type::list};
        for (int r = from; r < to; ++r)
            rows.push_back(rowObject(t, r));
        page.set("rows", rows);
        mu::data fill{mu::data::type::list};
        for (int k = to - from; k < n; ++k)
            fill.push_back(mu::data{mu::data::type::object});
        page.set("fill", fill);
        page.set("carry", sums.over(0, from));
        page.set("total", sums.over(0, to));
        page.set("pageSum", sums.over(from, to));
        page.set("prev", from > 0 ? rowObject(t, from - 1) : mu::data{mu::data::type::object});
        page.set("lastRow", to > from ? rowObject(t, to - 1) : mu::data{mu::data::type::object});
        list.push_back(page);
    }
    return list;
}

// "Unclosed tag at 17" -> the template line and a message a user reads.
TemplateError mustacheError(const std::string &message, const QString &section, int firstLine)
{
    static const QRegularExpression at(QStringLiteral("^(.*) at (\\d+)$"));
    const QString msg = QString::fromStdString(message);
    const auto m = at.match(msg);
    if (!m.hasMatch())
        return {firstLine, QStringLiteral("模板标签有误：%1").arg(msg)};
    const QByteArray bytes = section.toUtf8();
    const int pos = std::min<int>(m.captured(2).toInt(), bytes.size());
    const int line = firstLine + int(std::count(bytes.begin(), bytes.begin() + pos, '\n'));
    QString what = m.captured(1);
    what.replace(QStringLiteral("Unclosed tag"), QStringLiteral("标签没有用 }} 结束"))
        .replace(QStringLiteral("Unclosed section"), QStringLiteral("段落标签没有对应的 {{/…}} 结束标签"))
        .replace(QStringLiteral("Unopened section"), QStringLiteral("结束标签没有对应的 {{#…}} 开始标签"))
        .replace(QStringLiteral("Invalid set delimiter tag"), QStringLiteral("分隔符设置标签无效"));
    return {line, what};
}

} // namespace

struct PreparedReport::Layout {
    // The body's pieces: one per forced page break, and a long table's
    // pieces of a few pages each.
    std::vector<std::unique_ptr<QTextDocument>> bodies;
    struct Page {
        const QTextDocument *body;
        int index; // the page within that document, or within the bands
    };
    std::unique_ptr<BandLayout> bands; // when set, every page is one of its pages
    // Page headers and footers painted from stencils, by shape (or by their
    // text where texts could move their columns).
    QHash<QString, std::shared_ptr<const Stencil>> sections;
    std::vector<Page> pageList;
    QSizeF paint; // in layout pixels
    double headerHeight = 0;
    double footerHeight = 0;
    double bodyHeight = 0;
    bool done = false; // every page is in pageList
    int pages() const { return int(pageList.size()); }
    // Pages up to `count`, or all there are.
    void layOutTo(int count)
    {
        if (done || pages() >= count)
            return;
        bands->layOutTo(count);
        for (int p = pages(); p < bands->pagesSoFar(); ++p)
            pageList.push_back({nullptr, p});
        done = bands->complete();
    }
    void layOutAll() { layOutTo(std::numeric_limits<int>::max()); }
};

struct PreparedReport::Impl {
    mu::data data;
    std::unique_ptr<mu::mustache> header;
    std::unique_ptr<mu::mustache> footer;
    // One layout per paint size (the template's paper, a printer's), kept:
    // a preview may go on paging while a printout of other paper is painted.
    std::vector<std::unique_ptr<Layout>> layouts;
};

PreparedReport::PreparedReport(const ReportTemplate &tmpl) : tmpl_(tmpl), impl_(std::make_unique<Impl>()) {}
PreparedReport::~PreparedReport() = default;

std::unique_ptr<PreparedReport> PreparedReport::prepare(const ReportTemplate &tmpl, const PrintSources &sources,
                                                        TemplateError *error)
{
    std::unique_ptr<PreparedReport> r(new PreparedReport(tmpl));
    r->title_ = sources.title;

    mu::data &d = r->impl_->data;
    d = mu::data{mu::data::type::object};
    d.set("RMDBDataSet1", source(sources.main));
    if (sources.second) {
        d.set("RMDBDataSet2", source(*sources.second));
        d.set("RMDBDataSet3", source(sources.params));
    } else {
        d.set("RMDBDataSet2", source(sources.params));
    }
    d.set("RMDataParam", source(sources.company));
    d.set("title", s(sources.title));
    const QDateTime now = QDateTime::currentDateTime();
    d.set("printDate", s(now.toString(QStringLiteral("yyyy-MM-dd"))));
    d.set("printTime", s(now.toString(QStringLiteral("HH:mm:ss"))));
    d.set("count", s(QString::number(sources.main.rows.size())));
    const Sums sums(sources.main);
    d.set("sum", sums.over(0, sources.main.rows.size()));
    if (tmpl.rowsPerPage > 0)
        d.set("pages", pages(sources.main, sums, tmpl.rowsPerPage));

    auto compile = [&](const QString &text, int line, std::unique_ptr<mu::mustache> &out) {
        out = std::make_unique<mu::mustache>(s(text));
        if (!out->is_valid()) {
            if (error)
                *error = mustacheError(out->error_message(), text, line);
            return false;
        }
        return true;
    };
    std::unique_ptr<mu::mustache> body;
    if (!compile(tmpl.body, tmpl.bodyLine, body) || !compile(tmpl.header, tmpl.headerLine, r->impl_->header)
        || !compile(tmpl.footer, tmpl.footerLine, r->impl_->footer))
        return nullptr;
    r->bodyHtml_ = QString::fromStdString(body->render(d));
    if (!body->is_valid()) {
        if (error)
            *error = mustacheError(body->error_message(), tmpl.body, tmpl.bodyLine);
        return nullptr;
    }
    // Header and footer once with sample page numbers, so faults show now.
    r->headerHtml(1, 1);
    r->footerHtml(1, 1);
    if (!r->impl_->header->is_valid() || !r->impl_->footer->is_valid()) {
        if (error)
            *error = !r->impl_->header->is_valid()
                         ? mustacheError(r->impl_->header->error_message(), tmpl.header, tmpl.headerLine)
                         : mustacheError(r->impl_->footer->error_message(), tmpl.footer, tmpl.footerLine);
        return nullptr;
    }
    return r;
}

namespace {
// The page numbers go into the report's own data: copying the data (every
// row of the report) for each page's header and footer made long printouts
// slow.
QString pageHtml(mu::mustache &m, mu::data &data, int page, int pageCount)
{
    data.set("page", s(QString::number(page)));
    data.set("pageCount", s(QString::number(pageCount)));
    return QString::fromStdString(m.render(data));
}
} // namespace

QString PreparedReport::headerHtml(int page, int pageCount) const
{
    return tmpl_.header.trimmed().isEmpty() ? QString() : pageHtml(*impl_->header, impl_->data, page, pageCount);
}

QString PreparedReport::footerHtml(int page, int pageCount) const
{
    return tmpl_.footer.trimmed().isEmpty() ? QString() : pageHtml(*impl_->footer, impl_->data, page, pageCount);
}

QPaintDevice *ReportMetricsDevice()
{
    // Lay out at 96 dpi whatever the screen: CSS pixels mean the same on
    // every machine and on paper.
    static QImage metrics = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(PreparedReport::kLayoutDpi / 0.0254));
        img.setDotsPerMeterY(qRound(PreparedReport::kLayoutDpi / 0.0254));
        return img;
    }();
    return &metrics;
}

QFont ReportDefaultFont()
{
    // A face whose ideographs are named by their own code points in a PDF:
    // another one shares glyphs with the radicals (页 with ⻚, 月 with ⽉),
    // and a PDF names them by the radical, so search and copy fail.
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(10);
    return font;
}

std::unique_ptr<QTextDocument> NewReportDocument(const QString &html, double width, double pageHeight)
{
    auto doc = std::make_unique<SafeTextDocument>();
    doc->documentLayout()->setPaintDevice(ReportMetricsDevice());
    doc->setDefaultFont(ReportDefaultFont());
    doc->setDocumentMargin(0);
    doc->setDefaultStyleSheet(kStyle);
    // The size before the text: laying out as the text arrives costs half of
    // laying it out again afterwards.
    doc->setPageSize(QSizeF(width, pageHeight));
    doc->setHtml(html);
    return doc;
}

namespace {
// Rows of a long table laid out together: a rich-text table costs more per
// row the longer it is. The rows of a piece's last page are laid out again
// as the next piece's first, so later pieces are sized from the rows the
// pages took to end just over a page boundary.
constexpr int kPieceRows = 60;
constexpr int kPagesPerPiece = 2;

QTextTable *lastTopLevelTable(const QTextDocument &doc)
{
    const QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
    for (auto it = frames.crbegin(); it != frames.crend(); ++it)
        if (auto *table = qobject_cast<QTextTable *>(*it))
            return table;
    return nullptr;
}

double rowTop(const QTextDocument &doc, const QTextTable &table, int row)
{
    return doc.documentLayout()->blockBoundingRect(table.cellAt(row, 0).firstCursorPosition().block()).top();
}

// Pages the table's pieces one after another: all pages of a piece but its
// last go to the report; the rows of that last page begin the next piece.
// False when a piece does not lay out as the table it came from.
bool paginatePieces(const LongTable &t, const std::function<std::unique_ptr<QTextDocument>(const QString &)> &paged,
                    double pageHeight, std::vector<std::unique_ptr<QTextDocument>> &bodies,
                    std::vector<std::pair<const QTextDocument *, int>> &pages)
{
    const int total = int(t.rows.size());
    int from = 0, size = kPieceRows;
    while (from < total) {
        const int to = std::min(total, from + size);
        std::unique_ptr<QTextDocument> doc = paged(t.piece(from, to));
        const int count = std::max(1, doc->pageCount());
        int next = to;
        if (to < total) {
            const QTextTable *table = lastTopLevelTable(*doc);
            const int headRows = table ? table->rows() - (to - from) : -1;
            if (headRows < 0)
                return false;
            next = from;
            for (int r = to - from - 1; r >= 0; --r) {
                if (int(rowTop(*doc, *table, headRows + r) / pageHeight) < count - 1) {
                    next = from + r + 1;
                    break;
                }
            }
            if (next == from) { // the piece is one page: take more rows
                size *= 2;
                continue;
            }
        }
        const int keep = to < total ? count - 1 : count;
        for (int p = 0; p < keep; ++p)
            pages.emplace_back(doc.get(), p);
        bodies.push_back(std::move(doc));
        const int perPage = std::max(1, (next - from) / keep);
        size = perPage * kPagesPerPiece + std::max(1, perPage / 4);
        from = next;
    }
    return true;
}
} // namespace

void PreparedReport::layOutBody(Layout &l) const
{
    if (bands_) {
        // Bands are paged as their pages are asked for.
        l.bands = BandLayout::make(bodyHtml_, l.paint.width(), l.bodyHeight);
        if (l.bands)
            return;
    }
    l.done = true;
    auto paged = [&](const QString &html) { return NewReportDocument(html, l.paint.width(), l.bodyHeight); };
    for (const QString &part : SplitAtPageBreaks(bodyHtml_)) {
        std::vector<std::unique_ptr<QTextDocument>> docs;
        std::vector<std::pair<const QTextDocument *, int>> pages;
        const std::optional<LongTable> t = SplitLongTable(part, 2 * kPieceRows);
        if (!t || !paginatePieces(*t, paged, l.bodyHeight, docs, pages)) {
            docs.clear();
            pages.clear();
            docs.push_back(paged(part));
            for (int p = 0; p < std::max(1, docs.front()->pageCount()); ++p)
                pages.emplace_back(docs.front().get(), p);
        }
        for (const auto &[doc, index] : pages)
            l.pageList.push_back({doc, index});
        for (auto &doc : docs)
            l.bodies.push_back(std::move(doc));
    }
}

PreparedReport::Layout &PreparedReport::layoutFor(const QSizeF &paintSize) const
{
    for (const auto &made : impl_->layouts)
        if (made->paint == paintSize)
            return *made;
    auto l = std::make_unique<Layout>();
    l->paint = paintSize;
    const double gap = 6; // between header, body and footer
    const QString header = headerHtml(1, 1), footer = footerHtml(1, 1);
    if (!header.isEmpty())
        l->headerHeight = NewReportDocument(header, paintSize.width())->size().height() + gap;
    if (!footer.isEmpty())
        l->footerHeight = NewReportDocument(footer, paintSize.width())->size().height() + gap;
    l->bodyHeight = std::max(50.0, paintSize.height() - l->headerHeight - l->footerHeight);
    layOutBody(*l);
    impl_->layouts.push_back(std::move(l));
    return *impl_->layouts.back();
}

namespace {
// A page header or footer: from the stencil of its shape when one can take
// its texts, else laid out as rich text. Only a table of fixed widths keeps
// its shape whatever its texts: a free one (its page number differs on each
// page) would lay out and keep a stencil per page.
void drawSection(QPainter &painter, QHash<QString, std::shared_ptr<const Stencil>> &stencils, const QString &html,
                 double width, double height, bool useStencils)
{
    if (useStencils) {
        const HtmlShape shape = ShapeOf(html);
        if (shape.fillable && shape.fixedColumns) {
            auto it = stencils.find(shape.shape);
            if (it == stencils.end())
                it = stencils.insert(shape.shape, Stencil::make(html, width));
            std::shared_ptr<const Stencil> st = *it;
            if (st && !st->fits(shape))
                st = Stencil::make(html, width);
            if (st && st->height() <= height + 0.5) {
                st->paint(painter, &shape.texts);
                return;
            }
        }
    }
    auto doc = NewReportDocument(html, width);
    doc->drawContents(&painter, QRectF(0, 0, width, height));
}
} // namespace

void PreparedReport::drawPage(QPainter &painter, Layout &l, int page, double scale) const
{
    painter.save();
    painter.scale(scale, scale);
    const double w = l.paint.width();
    if (l.headerHeight > 0)
        drawSection(painter, l.sections, headerHtml(page + 1, l.pages()), w, l.headerHeight, bands_);
    const Layout::Page &at = l.pageList[page];
    painter.save();
    painter.translate(0, l.headerHeight);
    painter.setClipRect(QRectF(0, 0, w, l.bodyHeight));
    const BandLayout::Page *band = l.bands ? &l.bands->page(at.index) : nullptr;
    if (band && !band->rich) {
        BandLayout::paint(painter, *band);
    } else {
        const QTextDocument *body = band ? band->rich : at.body;
        const int index = band ? band->richIndex : at.index;
        painter.translate(0, -index * l.bodyHeight);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, index * l.bodyHeight, w, l.bodyHeight);
        ctx.palette.setColor(QPalette::Text, Qt::black);
        body->documentLayout()->draw(&painter, ctx);
    }
    painter.restore();
    if (l.footerHeight > 0) {
        painter.translate(0, l.paint.height() - l.footerHeight + 6);
        drawSection(painter, l.sections, footerHtml(page + 1, l.pages()), w, l.footerHeight, bands_);
    }
    painter.restore();
}

PreparedReport::Layout &PreparedReport::templateLayout() const
{
    return layoutFor(pageLayout().paintRect(QPageLayout::Inch).size() * kLayoutDpi);
}

int PreparedReport::paint(QPagedPaintDevice &device, const PageProgress &progress) const
{
    const QRectF rect = device.pageLayout().paintRect(QPageLayout::Inch);
    Layout &l = layoutFor(rect.size() * kLayoutDpi);
    // The pages chosen in the print dialog; none chosen means every page.
    const QPageRanges chosen = device.pageRanges();
    auto wanted = [&](int p) { return chosen.isEmpty() || chosen.contains(p + 1); };
    // How many pages go out, once every page is laid out; counted once.
    int counted = -1;
    auto total = [&] {
        if (counted < 0 && l.done) {
            counted = 0;
            for (int p = 0; p < l.pages(); ++p)
                counted += wanted(p);
        }
        return counted;
    };
    // A page shows its count only once every page is laid out; paging costs
    // a fraction of painting, so this holds the first page back little.
    if (showsPageCount()) {
        while (!l.done) {
            l.layOutTo(l.pages() + 25);
            if (progress && !progress(0, -1))
                return 0;
        }
    }
    QPainter painter(&device);
    const double scale = device.logicalDpiX() / kLayoutDpi;
    int painted = 0;
    for (int p = 0;; ++p) {
        l.layOutTo(p + 1);
        if (p >= l.pages())
            break;
        if (!wanted(p))
            continue;
        if (painted > 0 && !device.newPage())
            return painted;
        drawPage(painter, l, p, scale);
        ++painted;
        if (progress && !progress(painted, total()))
            return painted;
    }
    return painted;
}

bool PreparedReport::writePdf(const QString &path, QString *error, const PageProgress &progress) const
{
    // Written beside the file and put in its place when whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    bool stopped = false;
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(300);
        pdf.setTitle(title_);
        pdf.setCreator(QStringLiteral("Kovrel"));
        pdf.setPageLayout(pageLayout());
        paint(pdf, [&](int done, int total) {
            stopped = progress && !progress(done, total);
            return !stopped;
        });
    }
    if (stopped) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

int PreparedReport::pageCount() const
{
    Layout &l = templateLayout();
    l.layOutAll();
    return l.pages();
}

bool PreparedReport::layOutMore(int pages) const
{
    Layout &l = templateLayout();
    l.layOutTo(l.pages() + std::max(0, pages));
    return l.done;
}

int PreparedReport::pagesLaidOut() const
{
    return templateLayout().pages();
}

bool PreparedReport::pagingDone() const
{
    return templateLayout().done;
}

bool PreparedReport::showsPageCount() const
{
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\s*[&{]?\\s*pageCount\\b"));
    return tag.match(tmpl_.header).hasMatch() || tag.match(tmpl_.footer).hasMatch();
}

void PreparedReport::paintPage(QPainter &painter, int page, double dpi) const
{
    const QPageLayout layout = pageLayout();
    Layout &l = layoutFor(layout.paintRect(QPageLayout::Inch).size() * kLayoutDpi);
    l.layOutTo(page + 1);
    if (page < 0 || page >= l.pages())
        return;
    painter.save();
    painter.translate(layout.paintRect(QPageLayout::Inch).topLeft() * dpi);
    drawPage(painter, l, page, dpi / kLayoutDpi);
    painter.restore();
}

QImage PreparedReport::pageImage(int page, int dpi) const
{
    const QPageLayout layout = pageLayout();
    Layout &l = layoutFor(layout.paintRect(QPageLayout::Inch).size() * kLayoutDpi);
    l.layOutAll();
    const QSize full = (layout.fullRect(QPageLayout::Inch).size() * dpi).toSize();
    QImage img(full, QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    if (page < 0 || page >= l.pages())
        return img;
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, page, dpi);
    return img;
}

QList<QImage> PreparedReport::images(int dpi) const
{
    QList<QImage> out;
    for (int p = 0; p < pageCount(); ++p)
        out.append(pageImage(p, dpi));
    return out;
}

void PreparedReport::setBands(bool on)
{
    if (bands_ != on)
        impl_->layouts.clear();
    bands_ = on;
}

bool PreparedReport::laidOutAsBands() const
{
    return templateLayout().bands != nullptr;
}
