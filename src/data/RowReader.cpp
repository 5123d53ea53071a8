/*
 * Walks a query's rows forward over one of two paths chosen in the constructor: a prepared sqlite3
 * statement, or a QSqlQuery on PostgreSQL. From then on a non-null stmt_ tells the methods which
 * path to take. next() must have returned true before a column is read.
 */
#include "RowReader.h"

#include "SqliteStatement.h"

#include <sqlite3.h>

RowReader::RowReader(Database &db, const QString &sql, const QVariantList &params)
{
    if (db.isPostgres()) {
        query_ = db.exec(sql, params);
        return;
    }
    stmt_ = PrepareOnSqlite(db, sql);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant v = db.bindable(params[i]);
        int rc;
        // A null QString is bound as empty text; other nulls become SQL NULL.
        if (!v.isValid() || v.isNull())
            rc = v.typeId() == QMetaType::QString ? sqlite3_bind_text(stmt_, i + 1, "", 0, SQLITE_STATIC) : sqlite3_bind_null(stmt_, i + 1);
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::ULongLong
                 || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::Bool)
            rc = sqlite3_bind_int64(stmt_, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            rc = sqlite3_bind_double(stmt_, i + 1, v.toDouble());
        else {
            const QByteArray utf8 = v.toString().toUtf8();
            // utf8 ends with this block, so SQLite is told to make its own copy.
            rc = sqlite3_bind_text(stmt_, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        CheckSqliteBind(rc);
    }
}

RowReader::~RowReader()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

bool RowReader::next()
{
    if (!stmt_) {
        held_.clear();
        return query_.next();
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        ThrowSqliteStep(stmt_);
    return false;
}

QByteArrayView RowReader::text(int column) const
{
    if (stmt_) {
        // The text call comes first because it may convert the value, and the byte count must be
        // that of the converted text.
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
        return bytes ? QByteArrayView(bytes, sqlite3_column_bytes(stmt_, column)) : QByteArrayView();
    }
    // Growing the vector moves the QByteArray objects but not the bytes they own, so earlier views
    // of this row still hold.
    return held_.emplace_back(query_.value(column).toString().toUtf8());
}

QByteArrayView RowReader::moment(int column) const
{
    QVariant value;
    if (stmt_) {
        const QByteArrayView stored = text(column);
        if (stored.size() == 19 && stored[10] == ' ') // the stored form itself
            return stored;
        value = QString::fromUtf8(stored);
    } else {
        value = query_.value(column);
    }
    // A value that cannot be read as a moment comes back as empty text.
    const QDateTime m = Database::toDateTime(value);
    return held_.emplace_back(m.isValid() ? Database::toDbText(m).toUtf8() : QByteArray());
}

qint64 RowReader::integer(int column) const
{
    return stmt_ ? sqlite3_column_int64(stmt_, column) : query_.value(column).toLongLong();
}
