/*
 * Reads and writes rows of the three bill tables under one rule: a change goes through only while
 * the row is still in a state the caller names. That condition sits in the WHERE clause itself, so
 * check and write are one statement and the affected row count tells the outcome. Updates and
 * deletes run in a transaction, with a LoggedRows watch before the statement and a log call after
 * it. The other functions look up stored states and numbers in use, and word the refusals.
 */
#include "BillState.h"

#include "data/LoggedRows.h"
#include "data/RowWriter.h"

namespace {

QString tableName(BillTable table)
{
    switch (table) {
    case BillTable::Cheque: return QStringLiteral("cheque");
    case BillTable::Draft: return QStringLiteral("draft");
    case BillTable::Invoice: return QStringLiteral("invoiceinfo");
    }
    return {};
}

// " AND state IN (?, ?)" and its values; nothing for any state.
QString stateClause(const QStringList &expected, QVariantList &params)
{
    if (expected.isEmpty())
        return {};
    for (const QString &s : expected)
        params << s;
    return QStringLiteral(" AND state IN (%1)").arg(Placeholders(expected.size()));
}

} // namespace

// Placeholders are positional, so params must grow in the order of the marks: column values, id,
// expected states, stamp. Columns a and b with two expected states give SET a = ?, b = ?, then the
// stamp's increment, then WHERE id = ? AND state IN (?, ?).
bool UpdateBillInState(Database &db, BillTable table, const QString &id, const QStringList &expected,
                       const QStringList &columns, const QVariantList &values, std::optional<int> stamp)
{
    Q_ASSERT(columns.size() == values.size() && !columns.isEmpty());
    QVariantList params = values;
    params << id;
    QString where = stateClause(expected, params);
    // A NULL stamp counts as 0 here and in the increment alike, so the first write to such a row
    // leaves 1.
    if (stamp) {
        where += QStringLiteral(" AND COALESCE(%1, 0) = ?").arg(kRowVersionColumn);
        params << *stamp;
    }
    Transaction tx(db);
    LoggedRows logged(db, tableName(table));
    logged.watch(id);
    const bool updated = db.execCount(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = COALESCE(%3, 0) + 1 WHERE id = ?%4")
                                          .arg(tableName(table), columns.join(QStringLiteral(" = ?, ")), kRowVersionColumn, where),
                                      params)
        > 0;
    logged.log();
    tx.commit();
    return updated;
}

bool ChangeBillState(Database &db, BillTable table, const QString &id, const QStringList &expected,
                     const QString &newState)
{
    return UpdateBillInState(db, table, id, expected, {QStringLiteral("state")}, {newState});
}

bool DeleteBillInState(Database &db, BillTable table, const QString &id, const QStringList &expected)
{
    QVariantList params{id};
    const QString where = stateClause(expected, params);
    Transaction tx(db);
    LoggedRows logged(db, tableName(table));
    logged.watch(id);
    const bool deleted = db.execCount(QStringLiteral("DELETE FROM %1 WHERE id = ?%2").arg(tableName(table), where), params) > 0;
    logged.log();
    tx.commit();
    return deleted;
}

// Callers must tell a missing row by isNull, not isEmpty: a row whose state is NULL or blank gives
// an empty text that is not null.
QString StoredBillState(Database &db, BillTable table, const QString &id)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT state FROM %1 WHERE id = ?").arg(tableName(table)), {id});
    if (!q.next())
        return QString();
    const QString state = q.value(0).toString().trimmed();
    return state.isNull() ? QStringLiteral("") : state; // a row that exists never reads as gone
}

QString StaleBillMessage(BillTable table)
{
    switch (table) {
    case BillTable::Cheque:
        return QStringLiteral("当前支票已被其他操作员修改或删除，本次操作未执行，列表已刷新，请重新选择！");
    case BillTable::Draft:
        return QStringLiteral("当前汇票已被其他操作员修改或删除，本次操作未执行，列表已刷新，请重新选择！");
    case BillTable::Invoice:
        return QStringLiteral("当前发票已被其他操作员修改或删除，本次操作未执行，列表已刷新，请重新选择！");
    }
    return {};
}

QStringList TakenBillNumbers(Database &db, BillTable table, const QString &numberColumn, const SqlCondition &scope,
                             const QStringList &numbers, const QString &exceptId)
{
    QStringList taken;
    // Bounds the placeholders of one statement: 1200 numbers are asked for as 500, 500 and 200.
    // DISTINCT and ORDER BY work within one chunk, so the joined result is sorted only chunk by
    // chunk.
    constexpr int kChunk = 500;
    for (int from = 0; from < numbers.size(); from += kChunk) {
        const QStringList part = numbers.mid(from, kChunk);
        SqlCondition c{QStringLiteral("%1 IN (%2) AND id <> ?").arg(numberColumn, Placeholders(part.size())), {}};
        for (const QString &n : part)
            c.params << n;
        c.params << exceptId;
        c = c && scope;
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(numberColumn, tableName(table)) + c.where()
                                  + QStringLiteral(" ORDER BY %1").arg(numberColumn),
                              c.params);
        while (q.next())
            taken << q.value(0).toString();
    }
    return taken;
}

QString TakenNumbersMessage(BillTable table, const QStringList &taken)
{
    constexpr int kShown = 10;
    QString list = QStringList(taken.mid(0, kShown)).join(QStringLiteral("、"));
    // The figure is the total, not the remainder: 12 taken numbers show the first ten, then 等12个.
    if (taken.size() > kShown)
        list += QStringLiteral(" 等%1个").arg(taken.size());
    const QString what = table == BillTable::Cheque ? QStringLiteral("支票") : table == BillTable::Draft ? QStringLiteral("汇票")
                                                                                                        : QStringLiteral("发票");
    return QStringLiteral("以下%1号码已经存在：%2，同一号码不能登记两次，请修改！").arg(what, list);
}
