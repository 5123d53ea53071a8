#include "JournalQuery.h"

std::vector<JournalRow> JournalRows(Database &db, const QString &accountId, const QDateTime &from, const QDateTime &to)
{
    QString sql = QStringLiteral("SELECT id, inout_date, voucher_word, voucher_no, summary, charge_type, in_money, out_money, "
                                 "end_money, io_type, state FROM charge_inout WHERE bank_id = ?");
    QVariantList params{accountId};
    if (from.isValid()) {
        sql += QStringLiteral(" AND inout_date >= ?");
        params << from;
    }
    if (to.isValid()) {
        sql += QStringLiteral(" AND inout_date < ?");
        params << to;
    }
    QSqlQuery q = db.exec(sql + QStringLiteral(" ORDER BY inout_date ASC, id DESC"), params);
    std::vector<JournalRow> rows;
    while (q.next()) {
        rows.push_back({q.value(0).toString(), Database::toDateTime(q.value(1)), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), Money::fromDb(q.value(6)),
                        Money::fromDb(q.value(7)), Money::fromDb(q.value(8)), q.value(9).toString(), q.value(10).toString()});
    }
    return rows;
}
