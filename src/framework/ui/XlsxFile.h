#pragma once

#include <QString>

class QWidget;

// Where the operator saves an Excel workbook, ".xlsx" added when left off;
// empty when the dialog is cancelled.
QString AskXlsxPath(QWidget *parent, const QString &caption, const QString &suggestedName = QString());

// After writing a workbook: the error in a box (false), else the workbook
// opened in the desktop's program when `open`.
bool ShowXlsxExport(QWidget *parent, const QString &path, const QString &error, const QString &title, bool open = true);
