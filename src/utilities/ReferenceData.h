#pragma once

#include "data/Database.h"

#include <QList>
#include <QStringList>

// The reference tables shipped with the program (region codes, mobile number
// ranges, postal codes), compiled in as gzip-compressed tab-separated files.

// Rows of one shipped file ("idcard", "mobile" or "postcode"), fields as text;
// throws DbError when the file is missing or damaged.
QList<QStringList> ShippedReferenceRows(const QString &name);

// Replaces the rows of the three reference tables with the shipped ones, in
// one transaction.
void LoadReferenceData(Database &db);

// Appends rows to a table of the account set in one statement, whatever
// their number; the caller holds the transaction. Each row has one value per
// column.
void InsertRows(Database &db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows);
