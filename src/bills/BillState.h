#pragma once

#include "data/Database.h"
#include "data/SqlCondition.h"

#include <QStringList>

#include <optional>

// The three registers of bills. Their life cycles are states kept in the
// row; a state changes only from the state the operator saw, so a change
// made meanwhile at another workstation is never overwritten.
enum class BillTable { Cheque, Draft, Invoice };

// Writes the columns of one register row, but only while its state is one
// of `expected` (any state when empty) and, when given, its change stamp is
// still `stamp` (an editor's copy). False when the row is gone or moved on
// meanwhile: nothing was written. Every write raises the stamp.
bool UpdateBillInState(Database &db, BillTable table, const QString &id, const QStringList &expected,
                       const QStringList &columns, const QVariantList &values, std::optional<int> stamp = std::nullopt);

// Sets the state of one row from one of the expected states.
bool ChangeBillState(Database &db, BillTable table, const QString &id, const QStringList &expected,
                     const QString &newState);

// Deletes one row, but only while its state is one of `expected`.
bool DeleteBillInState(Database &db, BillTable table, const QString &id, const QStringList &expected);

// The stored state of a row; a null text when the row is gone.
QString StoredBillState(Database &db, BillTable table, const QString &id);

// The refusal when the row changed or went meanwhile.
QString StaleBillMessage(BillTable table);

// The numbers among `numbers` already given to another row of the register
// within `scope` (a cheque's bank account; an invoice's kind and code);
// `exceptId` is the row being edited. Empty when all are free.
QStringList TakenBillNumbers(Database &db, BillTable table, const QString &numberColumn, const SqlCondition &scope,
                             const QStringList &numbers, const QString &exceptId = QString());

// The refusal naming numbers that already exist.
QString TakenNumbersMessage(BillTable table, const QStringList &taken);
