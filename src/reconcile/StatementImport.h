#pragma once

#include "StatementLines.h"
#include "core/Money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A bank's statement file read into statement lines. Directions are the
// bank's, as statement lines keep them: money leaving the account is the
// bank's debit (in_money), money coming in its credit (out_money).
enum class StatementFormat { Unknown, Sheet, Camt053, Ofx };

// Opening and closing balances a file states for the lines of one statement
// in it, seen from the account holder's side (money held is positive). A
// file that states only its closing balance (OFX's LEDGERBAL) is compared
// with the account's own statement before its first line instead.
struct StatedBalances {
    Money opening;
    Money closing;
    QString label; // the statement's own id, for the message
    bool openingStated = true;
    bool closingStated = true;
    bool agrees = true; // false when the account's statement does not reach the closing
    QDate asOf; // the day the closing balance is of; lines after it are not in it
};

struct StatementFile {
    StatementFormat format = StatementFormat::Unknown;
    StatementLines lines;
    QList<StatedBalances> balances;
    QString error; // why the file cannot be imported; names the row
    int skippedRows = 0; // rows that hold no transaction (blank, totals, zero amounts)
    QString accountNumber; // the account the file says it is of, or empty
    // What the cashier should see before importing, though the file can be
    // imported (a closing balance the account's statement does not reach, an
    // account number that is not the chosen account's).
    QStringList warnings;
    bool complete = true; // false for a preview of the first lines of a longer file
    bool ok() const { return error.isEmpty(); }
};

// What a file is, by its first bytes and then by its name.
StatementFormat DetectStatementFormat(const QString &file);
QString StatementFormatName(StatementFormat format);

// A cell's text without what exports wrap around values to keep them as
// text (="0123", a leading apostrophe or tab), trimmed.
QString StatementCellText(const QString &cell);

// An amount as banks write it: "1,234.56", "￥1234.56", "-12.00", "12.00-",
// "(12.00)". Empty text is zero. Fractions of a cent are refused.
std::optional<Money> ParseStatementAmount(const QString &text);
// A date as banks write it, with an optional time after it; format empty:
// yyyy-MM-dd, yyyy/M/d, yyyyMMdd, yyyy.M.d, yyyy年M月d日 or a spreadsheet
// day number. Otherwise the given Qt date format.
std::optional<QDate> ParseStatementDate(const QString &text, const QString &format = QString());

// The lines in date order (a file listed newest first is turned round, lines
// of one day keep the file's order).
void NormaliseLines(StatementFile &file);

// Refusal text when a stated closing balance is not the opening balance plus
// the lines between; empty when they agree or the file states none. Only
// balances whose opening the file states count here.
QString CheckStatedBalances(const StatementFile &file);

// The receipts and payments of one statement of the file up to its closing
// balance's day, as money in (bank credit) and money out (bank debit).
struct StatementTotals {
    Money in, out;
    QDate first; // the statement's first line, invalid when it has none
};
StatementTotals TotalsOf(const StatementFile &file, int statement);

// Warning when the account number a file names is not the chosen account's;
// empty when they are the same, or either is unknown. Spaces and dashes do
// not count, an IBAN holds the account's own number at its end, and masked
// digits (6222****3445) match any.
QString AccountNumberWarning(const QString &fileNumber, const QString &accountNumber);

// The CAMT.053 and OFX readers; the sheet reader is in StatementSheetFormat.h.
StatementFile ParseCamt053(const QByteArray &xml);
StatementFile ParseOfx(const QByteArray &data);
