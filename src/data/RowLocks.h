#pragma once

#include "Database.h"

#include <QStringList>

// Locks a service takes before it reads what it will write on, inside its
// Transaction. PostgreSQL: the rows FOR UPDATE, accounts before their rows and
// each kind in id order, so two writers queue instead of deadlocking. SQLite:
// nothing more; the transaction's BEGIN IMMEDIATE already holds the set.
void LockRows(Database &db, const QString &table, QStringList ids);

inline void LockFundAccounts(Database &db, const QStringList &accountIds)
{
    LockRows(db, QStringLiteral("bankinfo"), accountIds);
}

// Locks the fund accounts, the account the row `id` of `table` belongs to
// (its bank_id) and then the row. Returns false when the row is gone (the
// accounts stay locked). Afterwards the row reads as it is stored now.
bool LockRowAndItsAccount(Database &db, const QString &table, const QString &id, const QStringList &accountIds);
