#pragma once

#include "data/Database.h"

#include <QTextStream>

// Writes the books as a plain-text double-entry journal: each fund account's
// opening balance, then one transaction per voucher between the account and
// its counter subject, amounts in CNY with two decimals.
void ExportLedger(Database &db, QTextStream &out);

// An account name as plain-text accounting tools accept it.
QString LedgerAccountName(const QString &prefix, const QString &name);
