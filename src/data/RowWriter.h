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

// Change stamps. Every editable row carries row_version, raised by each edit
// through UpdateStampedRow. An editor keeps the stamp it read; a write whose
// stamp no longer matches (changed or deleted by another workstation since)
// is refused with StaleRecord and writes nothing, so a stale window can never
// put back what someone else changed or deleted.
inline const QString kRowVersionColumn = QStringLiteral("row_version");

class StaleRecord : public DbError {
public:
    explicit StaleRecord(const QString &message = DefaultMessage()) : DbError(message, Kind::Stale) {}
    static QString DefaultMessage();
};

// The stamp of a row as read with it (NULL, from rows older than stamps, is 0).
int RowVersionOf(const QVariant &stored);
// UPDATE of the columns when the stored stamp is still `stamp`; raises it and
// returns the new stamp. Throws StaleRecord (message: what) when no row matched.
int UpdateStampedRow(Database &db, const QString &table, const QString &id, int stamp, const QStringList &columns,
                     const QVariantList &values, const QString &what = QString(),
                     const QString &keyColumn = QStringLiteral("id"));

// "?, ?, ?": the n placeholders of a VALUES or IN list.
QString Placeholders(qsizetype n);

// A moment to bind: NULL when invalid.
inline QVariant MomentOrNull(const QDateTime &moment)
{
    return moment.isValid() ? QVariant(moment) : QVariant();
}
