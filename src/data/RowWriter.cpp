#include "RowWriter.h"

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
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                .arg(table, keyColumn, columns.join(QStringLiteral(", ")), Placeholders(columns.size() + 1)),
            QVariantList{id} + values);
}

int UpdateRow(Database &db, const QString &table, const QString &id, const QStringList &columns, const QVariantList &values,
              const QString &keyColumn)
{
    Q_ASSERT(columns.size() == values.size());
    return db.execCount(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                            .arg(table, columns.join(QStringLiteral(" = ?, ")), keyColumn),
                        values + QVariantList{id});
}
