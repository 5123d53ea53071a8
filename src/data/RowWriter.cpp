/*
 * Writes rows either one statement at a time from a column list or in bulk through BulkInsert. The
 * single-row functions call RequireTextFits before they build an INSERT, a plain UPDATE, or an
 * UPDATE that also tests and raises row_version. BulkInsert takes a row one value at a time, with
 * column_ as the position, and add() feeds the same calls from a list. In endRow() SQLite executes
 * the row, while PostgreSQL rows gather in json_ until flush() sends them.
 */
#include "RowWriter.h"

#include "FieldWidths.h"

#include "SqliteStatement.h"

#include <cstdio>
#include <sqlite3.h>

QString Placeholders(qsizetype n)
{
    QString marks;
    marks.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i)
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return marks;
}

void InsertRow(Database &db, const QString &table, const QString &id, const QStringList &columns, const QVariantList &values,
               const QString &keyColumn)
{
    Q_ASSERT(columns.size() == values.size());
    RequireTextFits(table, columns, values);
    // The key leads both lists, hence one placeholder more than there are columns: a and b give
    // "(id, a, b) VALUES (?, ?, ?)".
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                .arg(table, keyColumn, columns.join(QStringLiteral(", ")), Placeholders(columns.size() + 1)),
            QVariantList{id} + values);
}

int UpdateRow(Database &db, const QString &table, const QString &id, const QStringList &columns, const QVariantList &values,
              const QString &keyColumn)
{
    Q_ASSERT(columns.size() == values.size());
    RequireTextFits(table, columns, values);
    // The join leaves the last column without its marker, which the template supplies: a and b
    // give "SET a = ?, b = ? WHERE id = ?". The key is therefore bound last, and at least one
    // column is needed.
    return db.execCount(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                            .arg(table, columns.join(QStringLiteral(" = ?, ")), keyColumn),
                        values + QVariantList{id});
}

QString StaleRecord::DefaultMessage()
{
    return QStringLiteral("该记录已被其他操作员修改或删除，请刷新后重试。");
}

int RowVersionOf(const QVariant &stored)
{
    return stored.isNull() ? 0 : stored.toInt();
}

int UpdateStampedRow(Database &db, const QString &table, const QString &id, int stamp, const QStringList &columns,
                     const QVariantList &values, const QString &what, const QString &keyColumn)
{
    Q_ASSERT(columns.size() == values.size());
    RequireTextFits(table, columns, values);
    QString assignments;
    // Each assignment ends in a comma because the row_version assignment follows. With no columns
    // at all the statement is still valid and just raises the stamp.
    for (const QString &c : columns)
        assignments += c + QStringLiteral(" = ?, ");
    // Test and raise are one statement, so no other write can come between them. With stamp 3 the
    // row matches only while 3 is stored, and ends at 4; a stored NULL counts as 0 and ends at 1.
    const int changed = db.execCount(QStringLiteral("UPDATE %1 SET %2%3 = COALESCE(%3, 0) + 1 WHERE %4 = ? AND COALESCE(%3, 0) = ?")
                                         .arg(table, assignments, kRowVersionColumn, keyColumn),
                                     values + QVariantList{id, stamp});
    if (changed == 0)
        throw StaleRecord(what.isEmpty() ? StaleRecord::DefaultMessage() : what);
    return stamp + 1;
}

namespace {

void appendJsonString(QByteArray &out, QByteArrayView utf8)
{
    out += '"';
    for (char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

BulkInsert::BulkInsert(Database &db, const QString &table, const QList<Column> &columns, int batch)
    : db_(db), columns_(columns), batch_(std::max(1, batch))
{
    QStringList names, picks;
    for (int k = 0; k < columns.size(); ++k) {
        names << columns[k].name;
        if (db.isPostgres()) {
            // The ->> operator yields text, so integers and moments need a cast: column 2 of kind
            // Integer gives "(v->>2)::bigint". A JSON null comes out as SQL NULL.
            const QString v = QStringLiteral("(v->>%1)").arg(k);
            picks << (columns[k].kind == Kind::Integer ? v + QStringLiteral("::bigint")
                      : columns[k].kind == Kind::Moment ? v + QStringLiteral("::timestamp")
                                                        : v);
        } else {
            picks << QStringLiteral("json_extract(value, '$[%1]')").arg(k);
        }
    }
    if (db.isPostgres()) {
        sql_ = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM jsonb_array_elements(CAST(? AS jsonb)) AS e(v)")
                   .arg(table, names.join(QStringLiteral(", ")), picks.join(QStringLiteral(", ")));
        batchInsert_.emplace(db.prepare(sql_));
        return;
    }
    sql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")), Placeholders(columns.size()));
    stmt_ = PrepareOnSqlite(db, sql_);
}

BulkInsert::~BulkInsert()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

void BulkInsert::add(const QVariantList &row)
{
    // kept_ owns the row's converted texts because text() binds them on SQLite without a copy. The
    // previous row has been written by now, so its texts can go.
    kept_.clear();
    kept_.reserve(columns_.size());
    for (int k = 0; k < columns_.size(); ++k) {
        // Past the end of a short list value(k) is an invalid QVariant, so missing trailing values
        // are written as NULL.
        const QVariant &v = row.value(k);
        if (!v.isValid() || (v.isNull() && v.typeId() != QMetaType::QString))
            null();
        else if (columns_[k].kind == Kind::Integer)
            integer(v.toLongLong());
        else if (columns_[k].kind == Kind::Moment && v.typeId() == QMetaType::QDate)
            text(kept_.emplaceBack(Database::toDbText(v.toDate())));
        else if (columns_[k].kind == Kind::Moment && v.typeId() == QMetaType::QDateTime)
            text(kept_.emplaceBack(Database::toDbText(v.toDateTime())));
        else
            text(kept_.emplaceBack(v.toString()));
    }
    endRow();
}

void BulkInsert::startJsonValue(int column)
{
    // The first value of a batch opens both arrays and the first value of a later row opens its
    // own. Two rows end up as [[1,2],[3,4]] once endRow() and flush() add their brackets.
    json_ += column == 0 ? (pending_ == 0 ? "[[" : ",[") : ",";
}

BulkInsert &BulkInsert::text(QStringView value)
{
    const int at = column_++;
    if (stmt_) {
        // SQLite would take a null pointer as SQL NULL, so a null view is replaced by an empty
        // literal. The length is in bytes, two for each UTF-16 unit.
        CheckSqliteBind(sqlite3_bind_text16(stmt_, at + 1, value.isNull() ? u"" : value.utf16(), int(value.size() * 2), SQLITE_STATIC));
    } else {
        startJsonValue(at);
        appendJsonString(json_, value.toUtf8());
    }
    return *this;
}

BulkInsert &BulkInsert::utf8(QByteArrayView value)
{
    const int at = column_++;
    if (stmt_) {
        CheckSqliteBind(sqlite3_bind_text(stmt_, at + 1, value.isNull() ? "" : value.data(), int(value.size()), SQLITE_STATIC));
    } else {
        startJsonValue(at);
        appendJsonString(json_, value);
    }
    return *this;
}

BulkInsert &BulkInsert::integer(qint64 value)
{
    const int at = column_++;
    if (stmt_) {
        CheckSqliteBind(sqlite3_bind_int64(stmt_, at + 1, value));
    } else {
        startJsonValue(at);
        json_ += QByteArray::number(value);
    }
    return *this;
}

BulkInsert &BulkInsert::null()
{
    const int at = column_++;
    if (stmt_) {
        CheckSqliteBind(sqlite3_bind_null(stmt_, at + 1));
    } else {
        startJsonValue(at);
        json_ += "null";
    }
    return *this;
}

void BulkInsert::endRow()
{
    // The row number in the message counts from 1: with 2000 rows written and 5 pending, the
    // faulty one is row 2006.
    if (column_ != columns_.size())
        throw DbError(QStringLiteral("语句执行失败：第 %1 行有 %2 个值，应为 %3 个").arg(written_ + pending_ + 1).arg(column_).arg(columns_.size()));
    column_ = 0;
    if (stmt_) {
        if (sqlite3_step(stmt_) != SQLITE_DONE)
            ThrowSqliteStep(stmt_);
        // Reset keeps the old bindings; the count check above makes the next row replace them all
        // before it is stepped.
        sqlite3_reset(stmt_);
        ++written_;
        return;
    }
    json_ += ']';
    if (++pending_ >= batch_)
        flush();
}

void BulkInsert::flush()
{
    // pending_ stays 0 on SQLite, so this returns at once there. On PostgreSQL the caller must
    // flush the last, partly filled batch, since the destructor does not.
    if (pending_ == 0)
        return;
    json_ += ']';
    batchInsert_->run({QString::fromUtf8(json_)});
    written_ += pending_;
    pending_ = 0;
    json_.clear();
}
