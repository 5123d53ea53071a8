#pragma once

#include "data/Database.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <vector>

// The change log's rows as tests read them.
struct LoggedChange {
    QString table, kind, record;
    QJsonObject before, after;
};

inline qint64 LastChangeSeq(Database &db)
{
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM change_log")).toLongLong();
}

// The rows after seq, oldest first.
inline std::vector<LoggedChange> ChangesSince(Database &db, qint64 seq)
{
    std::vector<LoggedChange> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT table_name, change_kind, record_id, before_values, after_values FROM change_log "
                                         "WHERE seq > ? ORDER BY seq"),
                          {seq});
    auto json = [](const QVariant &v) { return QJsonDocument::fromJson(v.toString().toUtf8()).object(); };
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), json(q.value(3)), json(q.value(4))});
    return out;
}

// "table kind, table kind, …": what the rows did, in order.
inline QString KindsOf(const std::vector<LoggedChange> &rows)
{
    QStringList out;
    for (const LoggedChange &r : rows)
        out << r.table + u' ' + r.kind;
    return out.join(QStringLiteral(", "));
}
