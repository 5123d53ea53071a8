#pragma once

#include "framework/ListColumn.h"

class QStyle;
class TListGrid;

// The tick state of a row ('0' / '1') as a picture, with its tip.
ListColumn TickColumn(const QStyle *style);

// Moves the grid's current row by delta (clamped to the list) and returns
// the key of the row it lands on; empty when the list is empty.
QString MoveGridRow(TListGrid *grid, int delta);
