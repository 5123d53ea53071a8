#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A report body cut at its longest table, so the table can be laid out a few
// pages at a time: a rich-text table costs more per row the longer it gets,
// and a month's journal runs to thousands of rows.
struct LongTable {
    QString before;    // everything ahead of the table
    QString open;      // the <table …> tag
    QString head;      // its <thead>…</thead>, repeated on every page; may be empty
    QStringList rows;  // each <tr>…</tr> of the body, in order
    QString after;     // everything behind the table
    QString styles;    // <style> elements outside the table, for pieces without `before`
    bool fixedWidths = true; // the table's and its columns' widths are the template's

    // The table with rows [from, to): `before` when it starts at the first
    // row, `after` when it ends at the last.
    QString piece(int from, int to) const;
};

// The top-level table with the most body rows, when it has at least minRows.
// Nothing when the body is of a shape that cutting could change: the table
// inside another element, no head, a table or columns without a width of
// the template's (they would follow each piece's text), rows spanning rows,
// a footer or caption, comments. With freeWidths a table whose columns take
// their widths from the texts is cut too (see fixedWidths): its pieces are
// then not laid out alone.
std::optional<LongTable> SplitLongTable(const QString &html, int minRows, bool freeWidths = false);
