#pragma once

#include <QStringList>

// A table without column widths of its own takes them from its texts: each
// column from the widest text of its cells and the widest word of them,
// over every row. So that a few rows laid out stand for the whole table,
// this picks, among rows of each shape, those holding each column's widest
// texts and words (a few of each, so a near tie measured in another face
// still lands), and one of every shape. The rows in table order.
QStringList WidthSettingRows(const QStringList &rows);
