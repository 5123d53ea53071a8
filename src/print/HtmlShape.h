#pragma once

#include <QColor>
#include <QList>
#include <QString>

// A piece of report HTML seen as its shape and its texts, so that a piece
// laid out once can be filled with the texts of another of the same shape.
// The shape is every tag with its attributes, the texts and the colours
// left out; the texts are one per table cell (tables in order, row by row,
// cell by cell) and one per paragraph outside the tables, each as a laid-out
// document holds it (spaces run together, entities read).
struct HtmlShape {
    struct Text {
        QString text;
        QColor color; // invalid: the default
        bool inCell = false;
    };
    QString shape;
    QList<Text> texts;
    // Every table's first row sets its columns' widths and the table has a
    // width of its own: texts then cannot move the columns.
    bool fixedColumns = true;
    // False when the piece holds what a fill could not follow: comments,
    // tables in tables, images, lists.
    bool fillable = true;
};

HtmlShape ShapeOf(const QString &html);
