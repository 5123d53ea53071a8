#pragma once

#include <QList>
#include <QString>

#include <optional>

class Database;
class ListModel;
class QWidget;

// Where the operator saves an Excel workbook, ".xlsx" added when left off;
// empty when the dialog is cancelled.
QString AskXlsxPath(QWidget *parent, const QString &caption, const QString &suggestedName = QString());

// After writing a workbook: the error in a box (false), else the workbook
// opened in the desktop's program when `open`.
bool ShowXlsxExport(QWidget *parent, const QString &path, const QString &error, const QString &title, bool open = true);

// Writes the list's columns to the workbook off the screen's thread (the
// statement run again on a connection of its own, in the list's order),
// with progress and a cancel after a second; the file appears whole or not
// at all. The error text (empty on success), nothing when cancelled. A list
// of this connection's temporary tables is written here and now.
std::optional<QString> ExportListInBackground(QWidget *parent, Database &db, const ListModel &model, const QList<int> &columns,
                                              const QString &path);
