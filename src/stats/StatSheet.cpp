/*
 * Carries a PrintTable into a temporary database table and describes that table to the list grid.
 * publish derives the columns from the table's fields, recreates the table, fills it in one
 * transaction and returns query(). Until the first publish there is no table, so query() has no
 * SQL and the destructor has nothing to drop. The Database is held by reference and must outlive
 * the sheet.
 */
#include "StatSheet.h"

#include "data/Database.h"

#include <QRegularExpression>
#include <QUuid>

// The name becomes part of SQL text, where an identifier can't be bound as a parameter, hence the
// strict pattern. The result has at most 43 characters: "tmp_", 30 for the name, "_" and 8 random
// ones.
StatSheet::StatSheet(Database &db, const QString &name) : db_(db)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]{1,30}$"));
    if (!valid.match(name).hasMatch())
        throw DbError(QStringLiteral("统计表名无效：%1").arg(name));
    // Two windows of one kind on one connection must not share a table.
    table_ = QStringLiteral("tmp_%1_%2").arg(name.toLower(),
                                            QUuid::createUuid().toString(QUuid::Id128).left(8));
}

StatSheet::~StatSheet()
{
    if (!created_)
        return;
    try {
        db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table_));
    } catch (const DbError &) {
        // The connection may be closing; the table goes with it.
    }
}

ListQuery StatSheet::query() const
{
    ListQuery q;
    if (created_)
        q.sql = QStringLiteral("SELECT * FROM %1").arg(table_);
    q.orderBy = QStringLiteral("seq");
    q.keyField = QStringLiteral("seq");
    // A temporary table exists only for the connection that created it, so the list has to be read
    // through that same one.
    q.connectionBound = true;
    return q;
}

namespace {
void insertRows(Database &db, const QString &table, const QStringList &names, const QStringList &marks,
                const PrintTable &rows)
{
    Database::Prepared insert = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(table, names.join(u','), marks.join(u',')));
    for (int r = 0; r < rows.rows.size(); ++r) {
        // seq starts at 1 and must stay the first value, as it is the first name in the column
        // list.
        QVariantList values{r + 1};
        const QVariantList &row = rows.rows[r];
        for (int i = 0; i < rows.fields.size(); ++i) {
            // A row shorter than the field list yields an invalid QVariant here, which ends up as
            // NULL.
            const QVariant v = row.value(i);
            switch (rows.fields[i].kind) {
            case PrintFieldKind::Money:
                // Accepts both a Money object, converted here, and a value already in database
                // form, as the toDb() calls of the summary tables supply.
                values << (v.isNull() ? QVariant() : (v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDb() : v));
                break;
            case PrintFieldKind::Date:
            case PrintFieldKind::DateTime:
                if (v.metaType() == QMetaType::fromType<QDate>())
                    values << (v.toDate().isValid() ? QVariant(Database::toDbText(v.toDate())) : QVariant());
                else if (v.metaType() == QMetaType::fromType<QDateTime>())
                    values << (v.toDateTime().isValid() ? QVariant(Database::toDbText(v.toDateTime())) : QVariant());
                else
                    values << v;
                break;
            default:
                values << (v.isNull() ? QVariant() : v);
            }
        }
        insert.run(values);
    }
}
} // namespace

ListQuery StatSheet::publish(const PrintTable &rows)
{
    // Field names also go into the SQL text unbound, so each one is checked before the old table
    // is dropped.
    static const QRegularExpression field(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList defs{QStringLiteral("seq INTEGER")};
    QStringList names{QStringLiteral("seq")};
    QStringList marks{QStringLiteral("?")};
    for (const PrintField &f : rows.fields) {
        if (!field.match(f.name).hasMatch())
            throw DbError(QStringLiteral("统计字段名无效：%1").arg(f.name));
        QString type = QStringLiteral("TEXT");
        if (f.kind == PrintFieldKind::Money)
            type = QStringLiteral("BIGINT");
        else if (f.kind == PrintFieldKind::Number)
            type = QStringLiteral("BIGINT");
        defs << f.name.toLower() + u' ' + type;
        names << f.name.toLower();
        marks << QStringLiteral("?");
    }
    // The fields may differ from the previous call, so the table is rebuilt rather than emptied.
    db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table_));
    db_.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(table_, defs.join(QStringLiteral(", "))));
    // Set before the rows go in, so the destructor drops the table even if an insert throws.
    created_ = true;
    Transaction tx(db_, Transaction::Lock::TempOnly); // one commit for all rows
    insertRows(db_, table_, names, marks, rows);
    tx.commit();
    return query();
}
