#pragma once

#include "Database.h"

#include <QByteArray>
#include <vector>

// The rows of one query read as fast as the engine hands them over, for long
// reads that only pass rows on (the command line's journal, exports): on
// SQLite straight from the library, texts as the UTF-8 it keeps; on
// PostgreSQL through the driver. Values are bound as Database::exec binds them.
class RowReader {
public:
    RowReader(Database &db, const QString &sql, const QVariantList &params = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    bool next();
    // The column's text in UTF-8, valid until next(); empty for NULL.
    QByteArrayView text(int column) const;
    // A moment column in the stored form "yyyy-MM-dd HH:mm:ss".
    QByteArrayView moment(int column) const;
    qint64 integer(int column) const;

private:
    struct sqlite3_stmt *stmt_ = nullptr; // SQLite
    QSqlQuery query_;                     // PostgreSQL
    mutable std::vector<QByteArray> held_; // PostgreSQL: this row's texts
};
