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

// Every row of the first worksheet as it stands, blank rows kept in place and
// nothing taken as a header (files with title rows above the columns). CSV
// text may be UTF-8 (with or without BOM), UTF-16 with BOM or GB18030/GBK,
// and separated by commas, tabs or semicolons.
bool ReadSheetRows(const QString &file, QList<QStringList> &rows, QString *error = nullptr);

// One CSV text into rows (quotes, doubled quotes and line breaks in quotes).
QList<QStringList> ParseCsv(const QString &text, QChar separator = u',');

// The separator a delimited text uses: tab or semicolon when its first lines
// hold more of them than of commas, else comma.
QChar GuessCsvSeparator(const QString &text);
