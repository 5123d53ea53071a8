#pragma once

#include "Database.h"

#include <QStringList>

#include <optional>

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

// Many rows of one table written fast, every value bound. On SQLite each row
// is bound straight to one prepared statement of the engine (the generic
// binding costs more than the engine's own work); on PostgreSQL a batch of
// rows travels as one bound JSON array that the server unpacks, one round
// trip per batch. Rows are written as they come (SQLite) or when a batch
// fills, and by flush(); the caller's transaction holds them. Made before
// that transaction opens, a failure rolls back first and the statement is
// released on a usable connection.
class BulkInsert {
public:
    enum class Kind { Text, Integer, Moment };
    struct Column {
        QString name;
        Kind kind = Kind::Text;
    };
    BulkInsert(Database &db, const QString &table, const QList<Column> &columns, int batch = 1000);
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // Values in the columns' order: QString (null QString stored as ''),
    // an integer, a QDateTime or QDate for moments, or an invalid QVariant
    // for NULL.
    void add(const QVariantList &row);
    // The same a value at a time, in the columns' order, without building
    // a list: each call fills the next column, endRow() writes the row.
    // Texts are not copied: each must live until endRow().
    BulkInsert &text(QStringView value);
    BulkInsert &utf8(QByteArrayView value); // text already in UTF-8
    BulkInsert &integer(qint64 value);
    BulkInsert &null();
    void endRow();
    void flush();
    qsizetype written() const { return written_; }

private:
    Database &db_;
    QString sql_;
    QList<Column> columns_;
    int batch_;
    int pending_ = 0;
    void startJsonValue(int column); // PostgreSQL: the separator before a value
    int column_ = 0; // the next column of the row being filled
    QStringList kept_; // add()'s texts, alive until their row is written
    qsizetype written_ = 0;
    QByteArray json_;
    struct sqlite3_stmt *stmt_ = nullptr; // SQLite only
    std::optional<Database::Prepared> batchInsert_; // PostgreSQL only
};
