#pragma once

#include "Database.h"

#include <QStringList>

// The one way services write a whole row from a column list: an INSERT of
// id + columns, or an UPDATE of the columns by key. Values are bound.
void InsertRow(Database &db, const QString &table, const QString &id, const QStringList &columns, const QVariantList &values,
               const QString &keyColumn = QStringLiteral("id"));
// Returns the number of rows changed (0 when the key is gone).
int UpdateRow(Database &db, const QString &table, const QString &id, const QStringList &columns, const QVariantList &values,
              const QString &keyColumn = QStringLiteral("id"));

// "?, ?, ?": the n placeholders of a VALUES or IN list.
QString Placeholders(qsizetype n);

// A moment to bind: NULL when invalid.
inline QVariant MomentOrNull(const QDateTime &moment)
{
    return moment.isValid() ? QVariant(moment) : QVariant();
}
