#pragma once

#include "StatementImport.h"
#include "data/SheetReader.h"

// Which columns of a bank's CSV or spreadsheet hold what, set once per bank
// account and remembered. Columns count from 0; -1 is "not in the file".
struct StatementColumns {
    int headerRows = 1; // rows above the first transaction (titles included)
    int date = -1;
    int debit = -1;  // money paid out
    int credit = -1; // money received
    int amount = -1; // one signed amount instead of the two above
    bool positiveIsCredit = true; // signed amount: positive means money received
    int direction = -1; // with one amount: a column saying 借/贷 (收/支, D/C) instead of the sign
    int balance = -1;
    int summary = -1;
    int settlementNo = -1;
    int counterparty = -1;
    int transactionId = -1;
    QString dateFormat; // empty: recognised
    QString payType;    // settlement method given to every line
    QString dateTitle;  // the date column's title, to find the title row again

    // Notes the date column's title from the rows (before remembering).
    void noteTitles(const SheetRows &rows);
    // A file with more or fewer rows above its titles than the last one:
    // the title row is found again by the noted date title.
    void findTitleRow(const SheetRows &rows);

    bool signedAmount() const { return amount >= 0; }
    // What is still missing before rows can be read, or empty.
    QString missing() const;

    // Compact text kept as an account-set option (fits one dictionary value).
    QString toText() const;
    static StatementColumns fromText(const QString &text);

    // A first guess from the column titles of the file (交易日期, 借方发生额, …).
    static StatementColumns guess(const SheetRows &rows);
};

// Column titles for the mapping editor: the last header row's texts, or the
// letters of the columns when there is no header row.
QStringList StatementColumnTitles(const SheetRows &rows, const StatementColumns &columns);
QString ColumnLetter(int column);

// The account number a bank writes above its column titles ("账号：…"), or empty.
QString AccountNumberInTitles(const SheetRows &rows, int titleRows);

// A sheet's rows after the header read into statement lines a piece at a
// time, so a window shows the first lines at once and reads half a million
// rows without stopping. The rows must outlive the reader.
class StatementSheetReader {
public:
    StatementSheetReader(const SheetRows &rows, const StatementColumns &columns);
    // Reads up to `rows` more rows, stopping once maxLines lines are in
    // (negative: no limit); true when the sheet is read to its end or a row
    // refused it.
    bool read(qsizetype rows, qsizetype maxLines = -1);
    bool atEnd() const;
    int percent() const;
    // The lines read, the balance column followed through them; once.
    StatementFile finish();

private:
    bool readRow(qsizetype row);
    bool amountOf(qsizetype row, int column, int rowNo, const QString &what, Money &value);
    const SheetRows &rows_;
    StatementColumns columns_;
    StatementFile out_;
    qsizetype next_;
};

// The rows after the header as statement lines. A row without a date is
// skipped, as are totals ("合计", "以下空白", …) and rows whose amounts are zero; a date or amount that cannot be
// read refuses the file, naming the row. Where a balance column is mapped the
// balances must follow from the amounts row by row.
StatementFile ParseStatementSheet(const SheetRows &rows, const StatementColumns &columns);
