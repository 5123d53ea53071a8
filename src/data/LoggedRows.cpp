/*
 * Captures rows of one table before and after a change and passes both images to LogChange(). The
 * caller names the rows with watch() or watchWhere() before writing, makes its change, then calls
 * log(), which reads the same rows again. The constructor fixes which columns take part, and both
 * reads use that one list, so the two images line up position by position. While the connection's
 * change log queue is suspended, the watch calls collect nothing and log() has nothing to report.
 */
#include "LoggedRows.h"

#include "RowWriter.h"
#include "Schema.h"
#include "core/Money.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Columns that identify a row to a reader; nullptr where the table has no such part.
struct KeyColumns {
    const char *table, *account, *word, *number;
};
const KeyColumns *keyColumnsOf(const QString &table)
{
    static const KeyColumns keys[] = {
        {"charge_inout", "bank_id", "voucher_word", "voucher_no"}, {"check_bank", "bank_id", "pay_type", "invoice_no"},
        {"check_cash", "bank_id", nullptr, nullptr},               {"checkout", "bank_id", nullptr, "account_date"},
        {"bankinfo", "id", nullptr, "bank_no"},                    {"account_money", nullptr, "bill_type", "bill_no"},
        {"account_money_rel", nullptr, "pay_type", nullptr},       {"cheque", "bank_id", "cheque_type", "cheque_no"},
        {"draft", nullptr, nullptr, "bill_no"},                    {"invoiceinfo", nullptr, "invoice_word", "invoice_no"},
        {"secuuser", nullptr, "object_id", "user_id"},             {"userinfo", nullptr, nullptr, "user_no"},
    };
    for (const KeyColumns &k : keys)
        if (table == QLatin1String(k.table))
            return &k;
    return nullptr;
}
} // namespace

// A part without a column comes back as empty text, and an unlisted table gives an empty key. For
// checkout the parts are bank_id, empty, account_date.
BusinessKey BusinessKeyOf(const QString &table, const std::function<QVariant(const QString &)> &value)
{
    const KeyColumns *k = keyColumnsOf(table);
    if (!k)
        return {};
    auto text = [&](const char *column) { return column ? value(QString::fromLatin1(column)).toString() : QString(); };
    return {text(k->account), text(k->word), text(k->number)};
}

LoggedRows::LoggedRows(Database &db, const QString &table) : LoggedRows(db, table, QStringList()) {}

LoggedRows::LoggedRows(Database &db, const QString &table, const QStringList &onlyColumns) : db_(db), table_(table)
{
    QStringList wanted = onlyColumns;
    // An empty list means every column, so it must stay empty here: adding the key columns would
    // narrow it to just those. A given list gets them added because log() builds the business key
    // from the row image.
    if (const KeyColumns *k = keyColumnsOf(table); k && !wanted.isEmpty())
        for (const char *c : {k->account, k->word, k->number})
            if (c)
                wanted << QString::fromLatin1(c);
    const Schema::Table *t = Schema::FindTable(table);
    if (!t || t->primaryKey.isEmpty())
        throw DbError(QStringLiteral("表 %1 不能记录修改").arg(table));
    key_ = t->primaryKey;
    // The running balance follows from the other rows; the stamp from the edit itself.
    const bool chained = table == u"charge_inout" || table == u"check_bank";
    for (const Schema::Column &c : t->columns) {
        // Passwords and blobs are left out even when the caller asks for them, so they never enter
        // an image.
        if (c.name == key_ || c.name == kRowVersionColumn || c.name == u"password" || c.type == Schema::ColumnType::Blob
            || (chained && (c.name == u"end_money" || c.name == u"io_type")) || (!wanted.isEmpty() && !wanted.contains(c.name)))
            continue;
        columns_ << c.name;
        // Runs parallel to columns_: entry i is the type of column i.
        types_.push_back(int(c.type));
    }
}

std::map<QString, QVariantList> LoggedRows::read(const QStringList &ids, bool lock)
{
    std::map<QString, QVariantList> out;
    // The keys travel as one bound JSON array: a list of placeholders costs
    // the SQLite driver time in the square of its length.
    const QString keys = db_.isPostgres() ? QStringLiteral("SELECT json_array_elements_text(CAST(? AS json))")
                                          : QStringLiteral("SELECT value FROM json_each(?)");
    constexpr qsizetype kChunk = 5000;
    // 12000 keys take three queries, of 5000, 5000 and 2000; an empty list runs none.
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const QString part = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids.mid(from, kChunk))).toJson(QJsonDocument::Compact));
        QSqlQuery q = db_.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)%5")
                                   .arg(key_, columns_.join(QStringLiteral(", ")), table_, keys, lock ? db_.forUpdate() : QString()),
                               {part});
        while (q.next()) {
            QVariantList row;
            row.reserve(columns_.size());
            for (qsizetype i = 0; i < columns_.size(); ++i) {
                // The key is selected first, so column i sits at result position i + 1.
                const QVariant v = q.value(int(i) + 1);
                switch (Schema::ColumnType(types_[i])) {
                case Schema::ColumnType::Money: row << QVariant::fromValue(Money::fromDb(v)); break;
                case Schema::ColumnType::DateTime: row << MomentOrNull(Database::toDateTime(v)); break;
                case Schema::ColumnType::Int:
                case Schema::ColumnType::BigInt: row << (v.isNull() ? QVariant() : QVariant(v.toLongLong())); break;
                case Schema::ColumnType::Float: row << (v.isNull() ? QVariant() : QVariant(v.toDouble())); break;
                default: row << v.toString(); break;
                }
            }
            // Keys without a row are simply absent from the map; log() relies on that to tell new
            // and deleted rows.
            out.emplace(q.value(0).toString(), std::move(row));
        }
    }
    return out;
}

// Must run before the write. A key already known is skipped, so repeated calls keep the earliest
// image; {"a", "", "a", "b"} reads only a and b.
void LoggedRows::watch(const QStringList &ids)
{
    if (db_.changeLogQueue().suspended)
        return;
    QStringList fresh;
    for (const QString &id : ids)
        if (!id.isEmpty() && !known_.contains(id)) {
            known_.insert(id);
            fresh << id;
        }
    ids_ += fresh;
    // Locked as read: what another workstation writes meanwhile waits, so
    // the difference logged is this change's alone.
    before_.merge(read(fresh, true));
}

// The condition becomes part of the SQL text; values belong in params, one for each "?".
QStringList LoggedRows::idsWhere(const QString &condition, const QVariantList &params)
{
    QStringList ids;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(key_, table_, condition), params);
    while (q.next())
        ids << q.value(0).toString();
    return ids;
}

void LoggedRows::watchWhere(const QString &condition, const QVariantList &params)
{
    if (db_.changeLogQueue().suspended)
        return;
    // Kept so that log() can run it again and find rows that match only after the change.
    conditions_.emplace_back(condition, params);
    watch(idsWhere(condition, params));
}

void LoggedRows::log()
{
    for (const auto &[condition, params] : conditions_)
        for (const QString &id : idsWhere(condition, params))
            if (!known_.contains(id)) {
                known_.insert(id);
                ids_ << id;
            }
    conditions_.clear();
    const std::map<QString, QVariantList> after = read(ids_, false);
    for (const QString &id : ids_) {
        const auto b = before_.find(id);
        const auto a = after.find(id);
        // The current row supplies the business key, or the earlier image if the row was deleted.
        // A row found in neither read is skipped.
        const QVariantList *row = a != after.end() ? &a->second : b != before_.end() ? &b->second : nullptr;
        if (!row)
            continue;
        const BusinessKey key = BusinessKeyOf(table_, [&](const QString &column) {
            // The primary key is not among columns_, so it is answered from the id; bankinfo needs
            // this, as its account part is "id". Any other column left out gives an invalid value,
            // hence empty text.
            return column == key_ ? QVariant(id) : row->value(columns_.indexOf(column));
        });
        // An empty list stands for a missing side: no before image for a new row, no after image
        // for a deleted one.
        LogChange(db_, table_, id, key, columns_, b != before_.end() ? b->second : QVariantList(),
                  a != after.end() ? a->second : QVariantList());
    }
    // Starts the next round of watching from nothing, so these rows are not logged twice.
    ids_.clear();
    known_.clear();
    before_.clear();
}
