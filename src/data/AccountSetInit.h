#pragma once

#include "Database.h"

// Fills an empty database with the tables and system rows of a new account
// set: the admin operator (empty password, every right), the menu's securable
// objects, the voucher numbering rule, ready dictionaries, default options,
// the company row, the reference tables of the look-ups and the database
// version.
void InitializeAccountSet(Database &db, const QString &companyName = QString());
