#pragma once

#include "data/Database.h"

#include <QStringList>

// Looks for damage a cashier cannot see: stored running balances that do not
// add up, duplicate keys, rows pointing at missing rows, and (embedded sets)
// file corruption, a change log that no longer verifies. One line per
// problem; empty when the books are sound.
QStringList CheckBooks(Database &db);
