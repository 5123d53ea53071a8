#pragma once

#include "core/Money.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

class ListModel;
class TaskProgress;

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

// With progress, a row at a time, it throws TaskCancelled once called off.
QString ExportListToXlsx(const QString &file, const ListModel &model, const QList<int> &columns,
                         const QString &sheetName = QStringLiteral("Sheet1"), TaskProgress *progress = nullptr);

// A sheet laid out by its caller (a form rather than a list): each cell a
// text, a Money (a number with two decimals) or a QDate; null cells stay
// empty. Cells of the bold rows are bold; widths in characters per column.
struct XlsxSheet {
    QString name = QStringLiteral("Sheet1");
    QList<QVariantList> rows;
    QSet<int> boldRows;
    QList<double> widths;
};
QString ExportSheetToXlsx(const QString &file, const XlsxSheet &sheet);
