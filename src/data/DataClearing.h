#pragma once

#include "Database.h"

#include <QList>

// Clearing the trial data of a set before real use, by group.
enum class ClearGroup { Accounts, Staff, Partners, Journals, Receivables, Bills };

// The groups in the order they are cleared, with the dialog's captions.
const QList<ClearGroup> &ClearGroupsInOrder();
QString ClearGroupCaption(ClearGroup group);

// Clears the chosen groups in order, each in one transaction. Clearing the
// accounts clears the journals too. A failure stops at its group (throws
// DbError); the groups cleared before it stay cleared.
void ClearAccountSetData(Database &db, const QList<ClearGroup> &groups);
