#include "RowWriter.h"

void InsertRow(Database &db, const QString &table, const QString &id, const QStringList &columns, const QVariantList &values,
               const QString &keyColumn)
{
    Q_ASSERT(columns.size() == values.size());
    QStringList marks;
    for (int i = 0; i <= columns.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                .arg(table, keyColumn, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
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
