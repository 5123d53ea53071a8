#pragma once

#include "core/Money.h"

#include <QList>
#include <QString>

class ListModel;

// Writes the given columns of a list (titles first, then every row) to an
// .xlsx file: money as numbers with two decimals, dates as dates, "序号" as
// a number. Zero rows give the title row alone. Returns an empty text on
// success, else why it failed.
// A sheet stores numbers as doubles: an amount becomes one here, at the
// file boundary, and nowhere else.
inline double SheetNumber(Money m)
{
    return double(m.units()) / double(Money::kScale);
}

QString ExportListToXlsx(const QString &file, const ListModel &model, const QList<int> &columns,
                         const QString &sheetName = QStringLiteral("Sheet1"));
