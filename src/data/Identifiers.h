#pragma once

#include "Database.h"

#include <QStringList>

// A new 18-character key for a row of the table: the table's three-digit
// prefix and a 15-digit serial. Joins the caller's transaction when there is
// one; two connections drawing at once never get the same key. Throws
// DbError rather than handing out an empty key.
QString NewId(Database &db, const QString &table, const QString &keyField = QStringLiteral("id"));

// count new keys at once (bulk writes): one counter update for all of them.
QStringList NewIds(Database &db, const QString &table, int count, const QString &keyField = QStringLiteral("id"));

// The same keys as a range, for writes too big to hold every key as text.
struct IdRange {
    QString prefix;
    qlonglong first = 0, step = 1;
    int count = 0;
    QString at(int i) const; // the i-th key, from 0
    int indexOf(const QString &id) const; // -1 when the key is not in the range
};
IdRange NewIdRange(Database &db, const QString &table, int count, const QString &keyField = QStringLiteral("id"));
