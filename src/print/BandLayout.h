#pragma once

#include "Stencil.h"

#include <QHash>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QTextDocument;

// A long report body laid out as bands: the column heads, one band per row
// and each page of a book, measured and painted from stencils (see Stencil)
// instead of being laid out as one rich-text document. Two bodies are
// banded: one long table of fixed columns with nothing around it (journals,
// printed grids, lists), whose rows are paged here with the heads repeated
// on every page, exactly where the rich-text layout breaks them; and a body
// cut by page breaks into pieces of one page each (the books), each piece
// painted from the stencil of its shape. Anything a stencil cannot follow
// is laid out as rich text, a piece at a time. Pages are made on demand.
// A table whose columns take their widths from its texts is measured with
// the rows that set those widths beneath (see WidthSettingRows), so its
// bands stand where the whole table laid out at once puts them.
class BandLayout {
public:
    struct Band {
        std::shared_ptr<const Stencil> stencil;
        QList<HtmlShape::Text> texts; // for slots [slotFrom, slotTo); empty: the stencil's own
        double dy = 0;                // where the stencil's origin goes on the page
        double fromY = -1e9, toY = 1e9;
        int slotFrom = 0, slotTo = 0;
    };
    struct Page {
        std::vector<Band> bands;
        const QTextDocument *rich = nullptr; // a page laid out as rich text instead
        int richIndex = 0;
    };

    // Null when the body is neither of the two kinds.
    static std::unique_ptr<BandLayout> make(const QString &bodyHtml, double width, double pageHeight);
    ~BandLayout();

    // Lays out pages until `count` exist or the body ends.
    void layOutTo(int count);
    bool complete() const { return done_; }
    int pagesSoFar() const { return int(pages_.size()); }
    const Page &page(int i) const { return pages_[size_t(i)]; }

    static void paint(QPainter &painter, const Page &page);

private:
    struct RowStencil {
        std::shared_ptr<const Stencil> stencil;
        int slotFrom = 0, slotTo = 0; // the row's slots
        QList<int> lines;            // lines each slot took
        double contentTop = 0, contentHeight = 0, pitch = 0;
        double fromY = 0, toY = 0; // the row's strokes
    };
    BandLayout() = default;
    std::shared_ptr<RowStencil> measureRow(const QString &rowHtml, const HtmlShape &shape);
    static bool linesMatch(const RowStencil &rs, const HtmlShape &shape);
    const RowStencil *rowStencil(const QString &rowHtml, const HtmlShape &shape);
    bool layOutRows(int count);
    void layOutPieces(int count);
    void addRichPages(const QString &html, int skip = 0);

    double width_ = 0, pageHeight_ = 0;
    bool done_ = false;
    std::vector<Page> pages_;
    std::vector<std::unique_ptr<QTextDocument>> richDocs_;

    // A long table.
    QString tableOpen_, tableHead_, styles_;
    QStringList rows_;
    QString widthRows_; // rows setting free columns' widths; empty when fixed
    int widthRowCount_ = 0;
    bool fixedWidths_ = true;
    std::shared_ptr<const Stencil> head_;
    int headSlots_ = 0;
    double headFromY_ = 0, headToY_ = 0, firstTop_ = 0, bottomMargin_ = 0;
    QHash<QString, std::shared_ptr<RowStencil>> rowStencils_;
    int nextRow_ = 0;

    // Pieces of one page each.
    QStringList pieces_;
    QHash<QString, std::shared_ptr<const Stencil>> pieceStencils_;
    int nextPiece_ = 0;
};
