#include "BandLayout.h"

#include "LongTable.h"
#include "PageBreaks.h"
#include "ReportEngine.h"
#include "WidthRows.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>

BandLayout::~BandLayout() = default;

std::unique_ptr<BandLayout> BandLayout::make(const QString &bodyHtml, double width, double pageHeight)
{
    std::unique_ptr<BandLayout> b(new BandLayout);
    b->width_ = width;
    b->pageHeight_ = pageHeight;
    const QStringList pieces = SplitAtPageBreaks(bodyHtml);
    if (pieces.size() > 1) {
        b->pieces_ = pieces;
        return b;
    }
    // One table and nothing around it but style sheets: its rows are bands.
    std::optional<LongTable> t = SplitLongTable(bodyHtml, 2, true);
    auto blank = [](QString html) {
        static const QRegularExpression style(QStringLiteral("<style\\b[^>]*>.*?</style\\s*>"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::DotMatchesEverythingOption);
        return html.remove(style).trimmed().isEmpty();
    };
    if (!t || !blank(t->before) || !blank(t->after))
        return nullptr;
    b->tableOpen_ = t->open;
    b->tableHead_ = t->head;
    b->styles_ = t->styles;
    b->rows_ = t->rows;
    b->fixedWidths_ = t->fixedWidths;
    if (!t->fixedWidths) {
        const QStringList setting = WidthSettingRows(t->rows);
        b->widthRows_ = setting.join(QString());
        b->widthRowCount_ = int(setting.size());
    }
    if (!b->rowStencil(b->rows_.front(), ShapeOf(b->rows_.front())))
        return nullptr;
    return b;
}

// The row laid out twice under the heads: the first copy is the row's band,
// the distance to the second its pitch. Rows setting free widths go after.
std::shared_ptr<BandLayout::RowStencil> BandLayout::measureRow(const QString &rowHtml, const HtmlShape &shape)
{
    const auto st = Stencil::make(styles_ + tableOpen_ + tableHead_ + rowHtml + rowHtml + widthRows_
                                      + QStringLiteral("</table>"),
                                  width_);
    if (!st)
        return nullptr;
    const QList<Stencil::Slot> &cells = st->textSlots();
    int rows = 0;
    for (const Stencil::Slot &s : cells)
        rows = std::max(rows, s.row + 1);
    const int headRows = rows - 2 - widthRowCount_;
    auto rs = std::make_shared<RowStencil>();
    rs->stencil = st;
    rs->slotFrom = rs->slotTo = -1;
    double headBottom = 0, top1 = 1e9, bottom1 = 0, top2 = 1e9;
    int headSlots = 0;
    for (int i = 0; i < cells.size(); ++i) {
        const Stencil::Slot &s = cells[i];
        if (!s.inCell || s.table != 0)
            return nullptr;
        if (s.row < headRows) {
            headBottom = std::max(headBottom, s.top() + s.height);
            ++headSlots;
        } else if (s.row == headRows) {
            if (rs->slotFrom < 0)
                rs->slotFrom = i;
            rs->slotTo = i + 1;
            top1 = std::min(top1, s.top());
            bottom1 = std::max(bottom1, s.top() + s.height);
            rs->lines.append(int(s.lineY.size()));
        } else if (s.row == headRows + 1) {
            top2 = std::min(top2, s.top());
        }
    }
    if (headRows < 1 || rs->slotFrom < 0 || top2 >= 1e9 || rs->slotTo - rs->slotFrom != shape.texts.size())
        return nullptr;
    rs->contentTop = top1;
    rs->contentHeight = bottom1 - top1;
    rs->pitch = top2 - top1;
    rs->fromY = (headBottom + top1) / 2;
    rs->toY = (bottom1 + top2) / 2;
    if (!head_) {
        // The heads, and where rows start and must end on a page: the rich
        // layout keeps a row on a page while its text ends as far above the
        // page's foot as the first head text stands below the table's top.
        head_ = st;
        headSlots_ = headSlots;
        headFromY_ = -1e9;
        headToY_ = rs->fromY;
        firstTop_ = top1;
        double firstHeadTop = 1e9;
        for (int i = 0; i < headSlots; ++i)
            firstHeadTop = std::min(firstHeadTop, cells[i].top());
        bottomMargin_ = firstHeadTop;
    }
    return rs;
}

bool BandLayout::linesMatch(const RowStencil &rs, const HtmlShape &shape)
{
    if (shape.texts.size() != rs.slotTo - rs.slotFrom)
        return false;
    for (int i = 0; i < shape.texts.size(); ++i)
        if (Stencil::linesOf(rs.stencil->textSlots()[rs.slotFrom + i], shape.texts[i].text) != rs.lines[i])
            return false;
    return true;
}

// Rows of one shape share a stencil while their texts take the lines its
// texts took; a row that wraps otherwise gets one of its own.
const BandLayout::RowStencil *BandLayout::rowStencil(const QString &rowHtml, const HtmlShape &shape)
{
    auto it = rowStencils_.constFind(shape.shape);
    if (it == rowStencils_.constEnd())
        it = rowStencils_.insert(shape.shape, measureRow(rowHtml, shape));
    const RowStencil *rs = it->get();
    if (!rs)
        return nullptr;
    if (linesMatch(*rs, shape))
        return rs;
    QString key = shape.shape;
    for (int i = 0; i < shape.texts.size(); ++i)
        key += u'|' + QString::number(Stencil::linesOf(rs->stencil->textSlots()[rs->slotFrom + i], shape.texts[i].text));
    auto w = rowStencils_.constFind(key);
    if (w == rowStencils_.constEnd())
        w = rowStencils_.insert(key, measureRow(rowHtml, shape));
    const RowStencil *own = w->get();
    return own && linesMatch(*own, shape) ? own : nullptr;
}

bool BandLayout::layOutRows(int count)
{
    while (int(pages_.size()) < count && nextRow_ < rows_.size()) {
        Page page;
        page.bands.push_back({head_, {}, 0, headFromY_, headToY_, 0, headSlots_});
        double y = firstTop_;
        bool any = false;
        while (nextRow_ < rows_.size()) {
            const QString &html = rows_[nextRow_];
            HtmlShape shape = ShapeOf(html);
            const RowStencil *rs = rowStencil(html, shape);
            if (!rs)
                return false;
            if (any && y + rs->contentHeight > pageHeight_ - bottomMargin_)
                break;
            Band band{rs->stencil, std::move(shape.texts), y - rs->contentTop, rs->fromY, rs->toY, rs->slotFrom, rs->slotTo};
            page.bands.push_back(std::move(band));
            y += rs->pitch;
            any = true;
            ++nextRow_;
        }
        pages_.push_back(std::move(page));
    }
    if (nextRow_ >= rows_.size())
        done_ = true;
    return true;
}

void BandLayout::addRichPages(const QString &html, int skip)
{
    richDocs_.push_back(NewReportDocument(html, width_, pageHeight_));
    const QTextDocument *doc = richDocs_.back().get();
    for (int p = skip; p < std::max(1, doc->pageCount()); ++p) {
        Page page;
        page.rich = doc;
        page.richIndex = p;
        pages_.push_back(std::move(page));
    }
}

void BandLayout::layOutPieces(int count)
{
    while (int(pages_.size()) < count && nextPiece_ < pieces_.size()) {
        const QString &html = pieces_[nextPiece_++];
        HtmlShape shape = ShapeOf(html);
        std::shared_ptr<const Stencil> st;
        if (shape.fillable && shape.fixedColumns) {
            auto it = pieceStencils_.find(shape.shape);
            if (it == pieceStencils_.end())
                it = pieceStencils_.insert(shape.shape, Stencil::make(html, width_));
            st = *it;
            // A piece whose texts wrap otherwise is laid out as itself.
            if (st && !st->fits(shape))
                st = Stencil::make(html, width_);
        }
        // Only a piece that stays on one page is one band.
        if (!st || st->height() > pageHeight_) {
            addRichPages(html);
            continue;
        }
        Page page;
        page.bands.push_back({st, std::move(shape.texts), 0, -1e9, 1e9, 0, int(st->textSlots().size())});
        pages_.push_back(std::move(page));
    }
    if (nextPiece_ >= pieces_.size())
        done_ = true;
}

void BandLayout::layOutTo(int count)
{
    if (done_)
        return;
    if (!pieces_.isEmpty()) {
        layOutPieces(count);
        return;
    }
    if (!layOutRows(count)) {
        // A row no stencil can follow: the rest as rich text, like the table
        // itself would have been. Free columns take their widths from every
        // row, so then the whole table is laid out and its pages taken from
        // where the bands stopped.
        const int from = fixedWidths_ ? nextRow_ : 0;
        QString rest = styles_ + tableOpen_ + tableHead_;
        for (int r = from; r < rows_.size(); ++r)
            rest += rows_[r];
        rest += QStringLiteral("</table>");
        nextRow_ = int(rows_.size());
        addRichPages(rest, fixedWidths_ ? 0 : int(pages_.size()));
        done_ = true;
    }
}

void BandLayout::paint(QPainter &painter, const Page &page)
{
    for (const Band &b : page.bands) {
        painter.save();
        painter.translate(0, b.dy);
        b.stencil->paint(painter, b.fromY, b.toY, b.slotFrom, b.slotTo, b.texts.isEmpty() ? nullptr : &b.texts);
        painter.restore();
    }
}
