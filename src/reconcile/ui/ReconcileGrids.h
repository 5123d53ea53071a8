#pragma once

#include "framework/ListColumn.h"

class QStyle;

// The tick state of a row ('0' / '1') as a picture, with its tip.
ListColumn TickColumn(const QStyle *style);
