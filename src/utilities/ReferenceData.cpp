/*
 * Unpacks the shipped reference tables and bulk-loads rows into the database. LoadReferenceData
 * turns each file's bytes directly into JSON, while InsertRows builds the same JSON from QVariant
 * values; both hand it to insertJson, which has the database engine expand it.
 * ShippedReferenceRows offers the same files as plain text fields. Damaged or missing data and
 * unknown tables or columns surface as DbError. LoadReferenceData opens its own transaction,
 * whereas InsertRows relies on its caller's.
 */
#include "ReferenceData.h"

#include "data/Schema.h"

#include <QFile>

#include <zlib.h>

namespace {

QByteArray gunzip(const QByteArray &packed)
{
    // Zeroing selects zlib's default allocators and gives it an empty input, which inflateInit2
    // expects to find set.
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) // gzip header
        return {};
    // zlib declares its input pointer non-const by default, but inflate does not write through it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    z.avail_in = uInt(packed.size());
    QByteArray out;
    char buffer[1 << 16];
    int rc = Z_OK;
    // Each pass yields at most 64 KiB. Input that ends early makes inflate return Z_BUF_ERROR once
    // it can make no progress, so the loop still ends.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        // Appended before rc is tested, because the call that returns Z_STREAM_END usually
        // delivers the last bytes as well.
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    // Partial output is dropped, and shippedText reports the empty result as damaged data.
    return rc == Z_STREAM_END ? out : QByteArray();
}

QByteArray shippedText(const QString &name)
{
    QFile f(QStringLiteral(":/reference/%1.tsv.gz").arg(name));
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("找不到参考数据：%1").arg(name));
    const QByteArray text = gunzip(f.readAll());
    if (text.isEmpty())
        throw DbError(QStringLiteral("参考数据已损坏：%1").arg(name));
    return text;
}

void appendJsonString(QByteArray &out, QByteArrayView utf8)
{
    out += '"';
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (uchar(c) < 0x20) {
            out += QByteArray("\\u00") + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    out += '"';
}

bool isNumeric(Schema::ColumnType t)
{
    return t == Schema::ColumnType::Int || t == Schema::ColumnType::BigInt;
}

// Returns the types in the order of columns, so index i means the same column in both lists. It
// throws on a name the schema lacks, which also checks the names that insertJson puts into its SQL
// text, where they cannot be bound as values.
std::vector<Schema::ColumnType> columnTypes(const QString &table, const QStringList &columns)
{
    const Schema::Table *t = Schema::FindTable(table);
    if (!t)
        throw DbError(QStringLiteral("没有这个表：%1").arg(table));
    std::vector<Schema::ColumnType> types;
    for (const QString &name : columns) {
        auto c = std::find_if(t->columns.begin(), t->columns.end(), [&](const Schema::Column &c) { return c.name == name; });
        if (c == t->columns.end())
            throw DbError(QStringLiteral("没有这个字段：%1.%2").arg(table, name));
        types.push_back(c->type);
    }
    return types;
}

// Rows travel as one JSON array of arrays, bound as a single value and taken
// apart by the engine: a bulk load is one statement instead of one per row.
void insertJson(Database &db, const QString &table, const QStringList &columns, const QByteArray &json)
{
    const std::vector<Schema::ColumnType> types = columnTypes(table, columns);
    QStringList values;
    // Column i is read from position i of each inner array, so rows must hold their values in the
    // order of columns. For idcard on SQLite this gives: INSERT INTO idcard (bm, dq) SELECT
    // json_extract(value, '$[0]'), json_extract(value, '$[1]') FROM json_each(?).
    for (int i = 0; i < columns.size(); ++i) {
        // PostgreSQL's ->> operator returns text, so numeric columns need the cast; SQLite's
        // json_extract keeps a JSON number numeric.
        if (db.isPostgres())
            values << (isNumeric(types[i]) ? QStringLiteral("(e->>%1)::bigint") : QStringLiteral("(e->>%1)")).arg(i);
        else
            values << QStringLiteral("json_extract(value, '$[%1]')").arg(i);
    }
    const QString source = db.isPostgres() ? QStringLiteral("jsonb_array_elements(CAST(? AS jsonb)) e")
                                           : QStringLiteral("json_each(?)");
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), source),
            {QString::fromUtf8(json)});
}

} // namespace

QList<QStringList> ShippedReferenceRows(const QString &name)
{
    QList<QStringList> rows;
    // Fields are not counted here, so a row may be shorter or longer than its table.
    for (const QByteArray &line : shippedText(name).split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList fields;
        for (const QByteArray &field : line.split('\t'))
            fields << QString::fromUtf8(field);
        rows << fields;
    }
    return rows;
}

void InsertRows(Database &db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return;
    QByteArray json = "[";
    for (const QVariantList &row : rows) {
        // Longer than the opening bracket means a row is already there and a comma is due.
        if (json.size() > 1)
            json += ',';
        json += '[';
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                json += ',';
            // A variant without a value becomes NULL, while an empty QString stays an empty string
            // in Qt 6. Integers go unquoted; other types travel as their text.
            const QVariant &v = row[i];
            if (v.isNull())
                json += "null";
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                json += QByteArray::number(v.toLongLong());
            else
                appendJsonString(json, v.toString().toUtf8());
        }
        json += ']';
    }
    json += ']';
    insertJson(db, table, columns, json);
}

void LoadReferenceData(Database &db)
{
    struct Shipped {
        const char *name;
        QStringList columns;
    };
    const Shipped files[] = {
        {"idcard", {QStringLiteral("bm"), QStringLiteral("dq")}},
        {"mobile", {QStringLiteral("beginno"), QStringLiteral("endno"), QStringLiteral("area"), QStringLiteral("city"),
                    QStringLiteral("areano"), QStringLiteral("type")}},
        {"postcode", {QStringLiteral("areano"), QStringLiteral("province"), QStringLiteral("county"),
                      QStringLiteral("postcode")}},
    };
    Transaction tx(db);
    for (const Shipped &s : files) {
        const QString table = QString::fromLatin1(s.name);
        // The number of types also fixes how many fields each line must have.
        const std::vector<Schema::ColumnType> types = columnTypes(table, s.columns);
        const QByteArray text = shippedText(table);
        // Straight from the file's bytes to JSON: no string per field.
        QByteArray json;
        // A quarter more than the text leaves room for quotes and brackets; it only saves
        // reallocations, since the array grows when needed.
        json.reserve(text.size() * 5 / 4);
        json += '[';
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = text.indexOf('\n', start);
            // The last line may lack its newline.
            if (end < 0)
                end = text.size();
            // A view into text, so text must stay alive and unchanged while the line is read.
            const QByteArrayView line(text.constData() + start, end - start);
            start = end + 1;
            if (line.isEmpty())
                continue;
            if (json.size() > 1)
                json += ',';
            json += '[';
            qsizetype from = 0;
            for (size_t c = 0; c < types.size(); ++c) {
                qsizetype tab = line.indexOf('\t', from);
                // A tab must be missing at the last column and nowhere else. With two columns, a
                // line without a tab fails at c = 0 and one with two tabs fails at c = 1.
                if ((tab < 0) != (c + 1 == types.size()))
                    throw DbError(QStringLiteral("参考数据已损坏：%1").arg(table));
                if (tab < 0)
                    tab = line.size();
                const QByteArrayView field = line.sliced(from, tab - from);
                from = tab + 1;
                if (c > 0)
                    json += ',';
                if (isNumeric(types[c])) {
                    bool ok = false;
                    (void)field.toLongLong(&ok);
                    if (!ok)
                        throw DbError(QStringLiteral("参考数据已损坏：%1").arg(table));
                    json += field;
                } else {
                    appendJsonString(json, field);
                }
            }
            json += ']';
        }
        json += ']';
        // The table is emptied after its whole file has been parsed, so a damaged line throws
        // before this delete.
        db.exec(QStringLiteral("DELETE FROM %1").arg(table));
        insertJson(db, table, s.columns, json);
    }
    // One commit after the loop: an error in a later file leaves the earlier replacements
    // uncommitted.
    tx.commit();
}
