#pragma once

#include "HtmlShape.h"

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QBrush>
#include <QRectF>
#include <QTextOption>
#include <QTransform>

#include <memory>

class QPainter;

// A piece of report HTML laid out once by the rich-text engine and kept as
// what it drew: the rules and fills as they were painted, and a slot for
// each text (where it stands, its font, colour and alignment, how many lines
// it took). Another piece of the same shape is then painted from the stencil
// with its own texts, with no rich-text layout at all — as long as its texts
// take the lines the stencil's took.
class Stencil {
public:
    struct Slot {
        QPointF pos;       // where the text's layout starts
        double width = 0;  // its line width
        QFont font;
        QColor color;      // the laid-out colour; a fill's own colour wins
        QTextOption option;
        QList<double> lineY; // each line's top within the layout
        bool inCell = false;
        int table = -1, row = -1; // the cell's table and row; -1 outside tables
        double top() const { return pos.y() + (lineY.isEmpty() ? 0 : lineY.front()); }
        double height = 0; // of the text's lines
    };
    struct Stroke {
        enum Kind { Rects, Lines, Path, Polygon } kind = Rects;
        QList<QRectF> rects;
        QList<QLineF> lines;
        QPainterPath path;
        QPolygonF polygon;
        QPen pen;
        QBrush brush;
        QTransform transform;
        QRectF bounds; // in the stencil's coordinates
    };

    // Laid out at the width; null when the piece is not one a fill can
    // follow (see HtmlShape) or its texts do not read as the layout holds them.
    static std::shared_ptr<const Stencil> make(const QString &html, double width);

    const HtmlShape &shape() const { return shape_; }
    double height() const { return height_; }
    const QList<Slot> &textSlots() const { return slotList_; }
    const QList<Stroke> &strokes() const { return strokes_; }

    // Whether texts of the same shape fit as the stencil's did: each takes
    // the lines its slot took.
    bool fits(const HtmlShape &texts) const;
    // Paints the strokes whose middle lies in [fromY, toY) and the slots
    // [slotFrom, slotTo) at the painter's origin: with the given texts (one
    // per slot from slotFrom) or the stencil's own when none are given.
    void paint(QPainter &painter, double fromY, double toY, int slotFrom, int slotTo,
               const QList<HtmlShape::Text> *texts = nullptr) const;
    void paint(QPainter &painter, const QList<HtmlShape::Text> *texts = nullptr) const
    {
        paint(painter, -1e9, 1e9, 0, int(slotList_.size()), texts);
    }

    // Lines a text takes in a slot; the text's layout is shared with painting.
    static int linesOf(const Slot &slot, const QString &text);

private:
    HtmlShape shape_;
    double height_ = 0;
    QList<Slot> slotList_;
    QList<Stroke> strokes_;
};
