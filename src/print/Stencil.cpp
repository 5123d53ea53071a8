/*
 * Turns a piece of HTML into a drawing that can be painted many times with other texts in it.
 * make() lets the rich-text layout place everything once, keeps a slot for each text and records
 * the rules and fills by painting the document on a StrokeDevice. fits() then tells whether new
 * texts break into as many lines as the old ones, and paint() replays the strokes and puts the
 * texts in their slots. Slots and texts are matched by position alone, so both must stay in
 * document order. Measuring and painting share one cache of laid-out texts per thread.
 */
#include "Stencil.h"

#include "ReportEngine.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>

namespace {

// A paint engine that keeps the rules and fills a document paints and
// drops its text.
class StrokeEngine : public QPaintEngine {
public:
    // In the order painted, which a replay must keep: a later stroke may cover an earlier one.
    QList<Stencil::Stroke> strokes;

    // With every feature claimed, QPainter hands shapes over as they are and passes the transform
    // as state, instead of working them out itself.
    StrokeEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // QPainter reports only what changed since the last call, so pen, brush and transform are
    // remembered here and copied into each stroke by start().
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyPen)
            pen_ = state.pen();
        if (state.state() & DirtyBrush)
            brush_ = state.brush();
        if (state.state() & DirtyTransform)
            transform_ = state.transform();
    }
    void drawRects(const QRectF *rects, int count) override
    {
        Stencil::Stroke s = start(Stencil::Stroke::Rects);
        QRectF b;
        for (int i = 0; i < count; ++i) {
            s.rects.append(rects[i]);
            b |= rects[i];
        }
        finish(s, b);
    }
    // The integer overloads convert and call the floating-point ones, so strokes are recorded in
    // one form.
    void drawRects(const QRect *rects, int count) override
    {
        QList<QRectF> f;
        for (int i = 0; i < count; ++i)
            f.append(QRectF(rects[i]));
        drawRects(f.constData(), count);
    }
    void drawLines(const QLineF *lines, int count) override
    {
        Stencil::Stroke s = start(Stencil::Stroke::Lines);
        QRectF b;
        for (int i = 0; i < count; ++i) {
            s.lines.append(lines[i]);
            b |= QRectF(lines[i].p1(), lines[i].p2()).normalized();
        }
        finish(s, b);
    }
    void drawLines(const QLine *lines, int count) override
    {
        QList<QLineF> f;
        for (int i = 0; i < count; ++i)
            f.append(QLineF(lines[i]));
        drawLines(f.constData(), count);
    }
    void drawPath(const QPainterPath &path) override
    {
        Stencil::Stroke s = start(Stencil::Stroke::Path);
        s.path = path;
        finish(s, path.boundingRect());
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        Stencil::Stroke s = start(Stencil::Stroke::Polygon);
        for (int i = 0; i < count; ++i)
            s.polygon.append(points[i]);
        finish(s, s.polygon.boundingRect());
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        QPolygonF f;
        for (int i = 0; i < count; ++i)
            f.append(QPointF(points[i]));
        drawPolygon(f.constData(), count, mode);
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override {}

private:
    Stencil::Stroke start(Stencil::Stroke::Kind kind) const
    {
        Stencil::Stroke s;
        s.kind = kind;
        s.pen = pen_;
        s.brush = brush_;
        s.transform = transform_;
        return s;
    }
    // Bounds are in document coordinates, widened by half the pen on each side. A pen of width 0
    // still draws a thin line and counts as 1, adding 0.5 all round. The widening is even, so it
    // leaves the centre, which paint() selects by, where it was.
    void finish(Stencil::Stroke &s, const QRectF &bounds)
    {
        const double w = s.pen.style() == Qt::NoPen ? 0 : std::max(1.0, s.pen.widthF());
        s.bounds = s.transform.mapRect(bounds).adjusted(-w / 2, -w / 2, w / 2, w / 2);
        strokes.append(s);
    }
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
};

// A device without pixels: it only lends QPainter the engine and answers questions about size and
// resolution. It reports the layout's own resolution, so strokes are recorded in the same CSS
// pixels as the slots.
class StrokeDevice : public QPaintDevice {
public:
    StrokeEngine engine;
    QPaintEngine *paintEngine() const override { return const_cast<StrokeEngine *>(&engine); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 100000;
        case PdmWidthMM:
        case PdmHeightMM:
            // Kept in step with the pixel size and the resolution: 100000 pixels at 96 dpi give
            // 26458 mm.
            return int(100000 * 25.4 / PreparedReport::kLayoutDpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return int(PreparedReport::kLayoutDpi);
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
};

// One text laid out in a slot; kept for the strings a report repeats.
struct LaidOut {
    std::unique_ptr<QTextLayout> layout;
};

// The text goes last, so a separator character inside it cannot run into the fields before it.
QString slotKey(const Stencil::Slot &slot, const QString &text)
{
    return slot.font.key() + u'|' + QString::number(slot.width, 'f', 3) + u'|'
           + QString::number(int(slot.option.alignment())) + u'|' + QString::number(int(slot.option.wrapMode()))
           + u'|' + text;
}

// Lines stacked as the rich-text layout stacks them: each one its ascent,
// descent and leading high, rounded up to a whole pixel.
std::unique_ptr<QTextLayout> layOut(const Stencil::Slot &slot, const QString &text)
{
    // Measured on the report's metrics device and not on the painter's, so the line breaks stay
    // the same whatever the text is later drawn on.
    auto tl = std::make_unique<QTextLayout>(text, slot.font, ReportMetricsDevice());
    tl->setTextOption(slot.option);
    // Keeps the shaped glyphs after endLayout(), since the same layout is drawn again and again.
    tl->setCacheEnabled(true);
    tl->beginLayout();
    // Starts where the first line stood in the original block, because slot.pos is the origin of
    // that block's layout and not the top of its text.
    double y = slot.lineY.isEmpty() ? 0 : slot.lineY.front();
    for (;;) {
        QTextLine line = tl->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        // The width must be set before the heights are read: this is what breaks the line and
        // gives it its ascent and descent. A line of 12.4 + 3.3 + 0 then moves the next one down
        // by 16, not 15.7.
        line.setLineWidth(slot.width);
        line.setPosition(QPointF(0, y));
        y += std::ceil(line.ascent() + line.descent() + line.leading());
    }
    tl->endLayout();
    return tl;
}

// Texts a report repeats (names, words, directions, blank cells) are laid
// out once; the cache is cleared when it grows past what a month holds.
QTextLayout &cachedLayout(const Stencil::Slot &slot, const QString &text)
{
    // One cache per thread, so no layout is shared between threads. The returned reference holds
    // only until a later call clears the cache; use it at once.
    thread_local QHash<QString, std::shared_ptr<QTextLayout>> cache;
    if (cache.size() > 20000)
        cache.clear();
    const QString key = slotKey(slot, text);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::shared_ptr<QTextLayout>(layOut(slot, text).release()));
    return **it;
}

} // namespace

int Stencil::linesOf(const Slot &slot, const QString &text)
{
    // An empty cell still takes up one line, so an empty text fits a one-line slot.
    if (text.isEmpty())
        return 1;
    // Most texts are shorter than their cell: one line without a layout.
    if (slot.option.wrapMode() != QTextOption::NoWrap && !text.contains(QChar(QChar::LineSeparator))) {
        thread_local QHash<QString, std::shared_ptr<QFontMetricsF>> metrics;
        auto &fm = metrics[slot.font.key()];
        if (!fm)
            fm = std::make_shared<QFontMetricsF>(slot.font, ReportMetricsDevice());
        // A text within a pixel of the edge is left to the real layout: in a slot 100 wide, 98.5
        // counts as one line here, while 99.4 is laid out to find out.
        if (fm->horizontalAdvance(text) < slot.width - 1)
            return 1;
    }
    return cachedLayout(slot, text).lineCount();
}

// Returns null whenever the HTML cannot be reproduced exactly from slots and strokes: a frame that
// is not a table, a cell with more than one block, mixed formats in one text, or texts that differ
// from what ShapeOf() read. The caller must be ready for null.
std::shared_ptr<const Stencil> Stencil::make(const QString &html, double width)
{
    auto st = std::make_shared<Stencil>();
    st->shape_ = ShapeOf(html);
    if (!st->shape_.fillable)
        return nullptr;
    const std::unique_ptr<QTextDocument> doc = NewReportDocument(html, width);
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    st->height_ = doc->size().height();
    const QFont base = doc->defaultFont();

    auto addSlot = [&](const QTextBlock &block, bool inCell, int table, int row) {
        Slot s;
        s.inCell = inCell;
        s.table = table;
        s.row = row;
        // The block's own format serves blank texts, which have no fragment to take one from.
        QTextCharFormat fmt = block.charFormat();
        int formats = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Spaces the reader kept at a text's end (from the markup around
            // it) draw nothing.
            if (it.fragment().text().trimmed().isEmpty())
                continue;
            if (formats++ == 0)
                fmt = it.fragment().charFormat();
            else if (it.fragment().charFormat() != fmt)
                return false; // mixed faces or colours in one text
        }
        s.font = fmt.font().resolve(base);
        // An invalid colour means that the HTML set none; the check below and paint() both rely on
        // that.
        s.color = fmt.hasProperty(QTextFormat::ForegroundBrush) ? fmt.foreground().color() : QColor();
        const QTextLayout *tl = block.layout();
        if (!tl || tl->lineCount() == 0)
            return false;
        s.option = tl->textOption();
        s.width = tl->lineAt(0).width();
        for (int i = 0; i < tl->lineCount(); ++i)
            s.lineY.append(tl->lineAt(i).y());
        // From the top of the first line to the bottom of the last: lines at 0, 16 and 32, the
        // last 15 high, make 47.
        s.height = tl->lineAt(tl->lineCount() - 1).y() + tl->lineAt(tl->lineCount() - 1).height() - s.lineY.front();
        const QRectF r = layout->blockBoundingRect(block);
        // Gives the origin of the block's layout: with the block at (10, 40) and its lines
        // starting at (0, 4) the origin is (10, 36), and a line drawn at y 4 lands on 40 again.
        s.pos = r.topLeft() - tl->boundingRect().topLeft();
        st->slotList_.append(s);
        return true;
    };

    int tables = 0;
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame()) {
            auto *table = qobject_cast<QTextTable *>(frame);
            if (!table)
                return nullptr;
            const int t = tables++;
            for (int r = 0; r < table->rows(); ++r) {
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    // A merged cell comes back for every position it covers; only its top left one
                    // counts. A cell at column 1 spanning two columns is skipped at column 2.
                    if (cell.row() != r || cell.column() != c)
                        continue;
                    const QTextBlock first = cell.firstCursorPosition().block();
                    if (first != cell.lastCursorPosition().block() || !addSlot(first, true, t, r))
                        return nullptr;
                }
            }
        } else if (!it.currentBlock().text().trimmed().isEmpty()) {
            // Blank blocks outside tables get no slot, whereas blank cells do. The checking pass
            // below applies the same rule, or its index would slip.
            if (!addSlot(it.currentBlock(), false, -1, -1))
                return nullptr;
        }
    }
    // The texts as read from the HTML must be the texts laid out.
    if (st->slotList_.size() != st->shape_.texts.size())
        return nullptr;
    {
        // Walks the document in the same order as above; the equal counts just checked keep the
        // index within both lists.
        int i = 0;
        for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
            auto check = [&](const QTextBlock &b) {
                const HtmlShape::Text &t = st->shape_.texts[i];
                const Slot &s = st->slotList_[i++];
                if (b.text().trimmed() != t.text || s.inCell != t.inCell)
                    return false;
                return t.color.isValid() ? s.color == t.color : !s.color.isValid();
            };
            if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
                for (int r = 0; r < table->rows(); ++r)
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        if (cell.row() == r && cell.column() == c && !check(cell.firstCursorPosition().block()))
                            return nullptr;
                    }
            } else if (!it.currentFrame() && !it.currentBlock().text().trimmed().isEmpty()) {
                if (!check(it.currentBlock()))
                    return nullptr;
            }
        }
    }
    StrokeDevice device;
    {
        // The inner block ends the painter before the strokes are moved out of its device.
        QPainter painter(&device);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, ctx);
    }
    st->strokes_ = std::move(device.engine.strokes);
    return st;
}

// Equal line counts keep the recorded rules and fills valid. A shorter text is refused as well:
// one line does not fit a slot that was laid out with two.
bool Stencil::fits(const HtmlShape &texts) const
{
    if (texts.texts.size() != slotList_.size())
        return false;
    for (int i = 0; i < slotList_.size(); ++i)
        if (linesOf(slotList_[i], texts.texts[i].text) != slotList_[i].lineY.size())
            return false;
    return true;
}

// Strokes are chosen by height and slots by index, so the caller must pass ranges that belong
// together. When given, texts starts at slotFrom: with slotFrom 3, slot 5 takes texts->at(2). The
// transform is put back, but pen and brush are not.
void Stencil::paint(QPainter &painter, double fromY, double toY, int slotFrom, int slotTo,
                    const QList<HtmlShape::Text> *texts) const
{
    const QTransform base = painter.worldTransform();
    for (const Stroke &s : strokes_) {
        const double mid = s.bounds.center().y();
        // The half-open range gives a stroke to just one of two adjoining bands: with bands 0 to
        // 20 and 20 to 40, a rule centred on 20 goes with the second.
        if (mid < fromY || mid >= toY)
            continue;
        // The recorded transform applies first, then the painter's own, so the caller can move or
        // scale the whole stencil.
        painter.setWorldTransform(s.transform * base);
        painter.setPen(s.pen);
        painter.setBrush(s.brush);
        switch (s.kind) {
        case Stroke::Rects:
            painter.drawRects(s.rects.constData(), int(s.rects.size()));
            break;
        case Stroke::Lines:
            painter.drawLines(s.lines.constData(), int(s.lines.size()));
            break;
        case Stroke::Path:
            painter.drawPath(s.path);
            break;
        case Stroke::Polygon:
            painter.drawPolygon(s.polygon);
            break;
        }
    }
    painter.setWorldTransform(base);
    painter.setBrush(Qt::NoBrush);
    for (int i = slotFrom; i < slotTo && i < slotList_.size(); ++i) {
        const Slot &slot = slotList_[i];
        const HtmlShape::Text &t = texts ? texts->at(i - slotFrom) : shape_.texts[i];
        if (t.text.isEmpty())
            continue;
        const QColor color = t.color.isValid() ? t.color : slot.color.isValid() ? slot.color : QColor(Qt::black);
        // The cached layouts carry no colour of their own and draw with the painter's pen, so one
        // layout serves texts of different colours.
        painter.setPen(color);
        cachedLayout(slot, t.text).draw(&painter, slot.pos);
    }
}
