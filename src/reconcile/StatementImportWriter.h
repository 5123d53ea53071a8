#pragma once

#include "StatementImport.h"
#include "data/Database.h"

#include <functional>

// Writing imported lines into an account's statement lines.

// Marks the lines the account already holds. A line with the bank's
// transaction id is held when a line with that id is; a line without one
// when the account has as many lines of the same date, amounts, summary and
// settlement number as this one's place among its equals in the file (so two
// equal lines of one file both land the first time). A line with an id also
// finds a held line typed by hand (no id) that way.
void MarkDuplicateLines(Database &db, const QString &accountId, StatementLines &lines);

struct StatementImportResult {
    int added = 0;
    int duplicates = 0;
    QString error; // nothing was written when set
    bool cancelled = false; // the cashier stopped it; nothing was written
    // Set when a balance the file states for a line is not the balance the
    // account's statement now shows after that line (the first such line);
    // the lines are in, the statement's opening balance or earlier lines
    // want a look.
    QString balanceWarning;
    bool ok() const { return error.isEmpty(); }
};

// Told how far a long import has come; answers false to stop it.
using ImportProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Adds the lines that are not duplicates, in one transaction: the account
// is locked, duplicates are marked again inside it (another workstation may
// have imported meanwhile), the rows are inserted and the stored balances
// repaired once from the earliest new date. Lines of one day keep the
// file's order in the account's balance order. payType is used where a line
// has none. A counterparty named exactly as one partner is linked to it.
// Afterwards each line's stored balance is compared with the file's.
// Stopped through progress, it writes nothing.
StatementImportResult WriteImportedLines(Database &db, const QString &accountId, const QString &operatorId,
                                         const QString &payType, const StatementLines &lines,
                                         const ImportProgress &progress = {});
