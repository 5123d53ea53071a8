#pragma once

#include <QList>
#include <QStringList>

// The first worksheet of a spreadsheet as text: its first row names the
// columns. Reads .xls, .xlsx and .csv (UTF-8, or GB18030 when not UTF-8).
struct Sheet {
    QStringList header;
    QList<QStringList> rows; // each as long as the header
    int column(const QString &title) const { return int(header.indexOf(title)); }
};

// False with the reason when the file cannot be read.
bool ReadFirstSheet(const QString &file, Sheet &out, QString *error = nullptr);

// One CSV text into rows (quotes, doubled quotes and line breaks in quotes).
QList<QStringList> ParseCsv(const QString &text);
