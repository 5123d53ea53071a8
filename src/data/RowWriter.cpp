#include "RowWriter.h"

#include "FieldWidths.h"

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
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                .arg(table, keyColumn, columns.join(QStringLiteral(", ")), Placeholders(columns.size() + 1)),
            QVariantList{id} + values);
}

int UpdateRow(Database &db, const QString &table, const QString &id, const QStringList &columns, const QVariantList &values,
              const QString &keyColumn)
{
    Q_ASSERT(columns.size() == values.size());
    RequireTextFits(table, columns, values);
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
    for (const QString &c : columns)
        assignments += c + QStringLiteral(" = ?, ");
    const int changed = db.execCount(QStringLiteral("UPDATE %1 SET %2%3 = COALESCE(%3, 0) + 1 WHERE %4 = ? AND COALESCE(%3, 0) = ?")
                                         .arg(table, assignments, kRowVersionColumn, keyColumn),
                                     values + QVariantList{id, stamp});
    if (changed == 0)
        throw StaleRecord(what.isEmpty() ? StaleRecord::DefaultMessage() : what);
    return stamp + 1;
}
