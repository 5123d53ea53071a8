#pragma once

#include <QList>
#include <QStringList>

#include <vector>

// The rows of a sheet held compactly: every cell's text one after another
// in one UTF-8 buffer, so a bank file of half a million rows costs little
// more than the file itself. Rows keep their own widths.
class SheetRows {
public:
    SheetRows() = default;
    SheetRows(const QList<QStringList> &rows); // NOLINT: lists convert freely (tests, small sheets)

    qsizetype size() const { return qsizetype(rowEnd_.size()); }
    bool isEmpty() const { return rowEnd_.empty(); }
    int width(qsizetype row) const;
    int maxWidth() const { return maxWidth_; }
    QString cell(qsizetype row, int column) const; // empty beyond the row
    QStringList row(qsizetype row) const;
    QList<QStringList> toList(qsizetype rows = -1) const; // the first rows, or all

    // Building: cells go into the row being built until it ends.
    void addCell(QStringView text);
    void endRow();
    void appendRow(const QStringList &cells);
    void reserve(qsizetype bytes, qsizetype cells = 0, qsizetype rows = 0);
    qsizetype cellCount() const { return qsizetype(cellEnd_.size()); }
    qsizetype textBytes() const { return text_.size(); }
    void squeeze(); // gives back room reserved and not used

private:
    QByteArray text_;
    std::vector<quint32> cellEnd_; // offset in text_ after each cell
    std::vector<quint32> rowEnd_;  // index in cellEnd_ after each row's last cell
    int maxWidth_ = 0;
};

// The first worksheet of a spreadsheet as text: its first row names the
// columns. Reads .xls, .xlsx and .csv (UTF-8, or GB18030 when not UTF-8).
struct Sheet {
    QStringList header;
    QList<QStringList> rows; // each as long as the header
    int column(const QString &title) const { return int(header.indexOf(title)); }
};

// False with the reason when the file cannot be read.
bool ReadFirstSheet(const QString &file, Sheet &out, QString *error = nullptr);

// Text encodings a sheet saved as text may be in, by the names the decoder knows.
QStringList SheetTextEncodings();

// How a sheet was read: asked names an encoding for text files (empty:
// detect); used is the one read with, empty for workbooks.
struct SheetEncoding {
    QString asked;
    QString used;
};

// Every row of the first worksheet as it stands, blank rows kept in place and
// nothing taken as a header (files with title rows above the columns). What
// a file is comes from its content, not its name: web banking sends ".xls"
// files that are tab-separated text or an HTML table. Text may be in any of
// SheetTextEncodings(), separated by commas, tabs or semicolons.
bool ReadSheetRows(const QString &file, SheetRows &rows, QString *error = nullptr, SheetEncoding *encoding = nullptr);
bool ReadSheetRows(const QString &file, QList<QStringList> &rows, QString *error = nullptr);

// One CSV text into rows (quotes, doubled quotes and line breaks in quotes).
QList<QStringList> ParseCsv(const QString &text, QChar separator = u',');

// The separator a delimited text uses: tab or semicolon when its first lines
// hold more of them than of commas, else comma.
QChar GuessCsvSeparator(const QString &text);
