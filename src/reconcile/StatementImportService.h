#pragma once

#include "StatementImportWriter.h"
#include "StatementSheetFormat.h"

// Statement import as the dialog drives it: read and check a bank's file
// for one bank account, remember how the bank's sheets are laid out, and
// import the lines.
class StatementImportService {
public:
    explicit StatementImportService(Database &db) : db_(db) {}

    struct BankAccount {
        QString id, name;
    };
    QList<BankAccount> bankAccounts(); // the bank accounts that take statement lines
    // The account's name, or empty when it is no bank account.
    QString bankAccountName(const QString &accountId);
    QStringList payTypes(); // the "结算方式" dictionary

    // Every row of a CSV or spreadsheet file, for the column editor. Text in
    // the encoding asked, else detected; a file that reads as GB18030 but
    // shows no column titles a bank would write is tried as Big5.
    static bool readSheetRows(const QString &file, SheetRows &rows, QString *error, SheetEncoding *encoding = nullptr);

    // The file read, normalised, its stated balances checked and the lines
    // the account already holds marked. Sheets use the columns given, text
    // sheets the encoding given (empty: detected).
    StatementFile read(const QString &file, const QString &accountId, const StatementColumns &columns,
                       const QString &encoding = QString());
    // The same from rows already read.
    StatementFile readSheet(const SheetRows &rows, const QString &accountId, const StatementColumns &columns);
    // The first lines only (kPreviewLines), for the column editor's live
    // preview; complete is false when the sheet holds more.
    static constexpr int kPreviewLines = 300;
    StatementFile previewSheet(const SheetRows &rows, const QString &accountId, const StatementColumns &columns);
    // What readSheet makes of the lines a reader was driven through to the end.
    StatementFile finishSheet(StatementSheetReader &reader, const QString &accountId);

    // The file as the import dialog first shows it for the account: its
    // format detected, a sheet read with the columns remembered for the
    // account (guessed from its titles when none are). A format asked for
    // (not Unknown) must not be contradicted by the file's content. rows
    // receives a sheet's rows.
    StatementFile readForAccount(const QString &file, const QString &accountId,
                                 StatementFormat asked = StatementFormat::Unknown, SheetRows *rows = nullptr);

    // Columns remembered for the account, the title row found again in these
    // rows (a guess from the titles when none are remembered).
    StatementColumns columnsFor(const QString &accountId, const SheetRows &rows);
    bool hasRememberedColumns(const QString &accountId);
    // rows: the file the columns were set on (its title row is noted).
    void rememberColumns(const QString &accountId, StatementColumns columns, const SheetRows &rows = SheetRows());

    // Marks again the lines the account holds (before importing: another
    // workstation may have imported meanwhile).
    void markHeld(StatementFile &file, const QString &accountId);

    // Imports a checked file; refuses one with an error.
    StatementImportResult import(const QString &accountId, const QString &operatorId, const StatementFile &file,
                                 const QString &payType, const ImportProgress &progress = {});

private:
    void finish(StatementFile &file, const QString &accountId);
    // A closing balance the file states without its opening: the account's
    // statement before the file's first line must reach it with the lines.
    void checkClosingsAgainstAccount(StatementFile &file, const QString &accountId);
    Database &db_;
};
