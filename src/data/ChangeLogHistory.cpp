/*
 * Reads the change log back into structs and rebuilds the states a record went through. A query
 * result becomes ChangeEntry values through entryOf(), which depends on the column order fixed in
 * kColumns. VersionsOf() builds on ChangesOf() and replays its rows in seq order, carrying one set
 * of values from each change to the next.
 */
#include "ChangeLogHistory.h"

#include <QJsonDocument>

namespace {
// entryOf() reads these by position, seq being 0 and after_values 13. A column added or moved here
// must be added or moved there too.
const QString kColumns = QStringLiteral(
    "seq, changed_at, operator_id, operator_no, operator_name, workstation, change_kind, table_name, record_id, "
    "bank_id, doc_word, doc_no, before_values, after_values");

// Empty text, text that is not JSON and JSON that is not an object all give an empty object, so
// callers need no check of their own.
QJsonObject parsed(const QString &text)
{
    return text.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(text.toUtf8()).object();
}

// The query must already stand on a row, through next(). A change kind with an unknown code is
// shown as an update instead of dropping the row.
ChangeEntry entryOf(const QSqlQuery &q)
{
    ChangeEntry e;
    e.seq = q.value(0).toLongLong();
    e.at = Database::toDateTime(q.value(1));
    e.operatorId = q.value(2).toString();
    e.operatorNo = q.value(3).toString();
    e.operatorName = q.value(4).toString();
    e.workstation = q.value(5).toString();
    e.kind = ChangeKindFromCode(q.value(6).toString()).value_or(ChangeKind::Update);
    e.table = q.value(7).toString();
    e.recordId = q.value(8).toString();
    e.key = {q.value(9).toString(), q.value(10).toString(), q.value(11).toString()};
    e.before = parsed(q.value(12).toString());
    e.after = parsed(q.value(13).toString());
    return e;
}
} // namespace

std::vector<ChangeEntry> ChangesOf(Database &db, const QString &table, const QString &recordId)
{
    std::vector<ChangeEntry> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM change_log WHERE record_id = ? AND table_name = ? ORDER BY seq").arg(kColumns),
                          {recordId, table});
    while (q.next())
        out.push_back(entryOf(q));
    return out;
}

std::optional<ChangeEntry> ChangeAt(Database &db, qint64 seq)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM change_log WHERE seq = ?").arg(kColumns), {seq});
    if (!q.next())
        return std::nullopt;
    return entryOf(q);
}

std::vector<RecordVersion> VersionsOf(Database &db, const QString &table, const QString &recordId)
{
    std::vector<RecordVersion> out;
    QJsonObject values;
    for (ChangeEntry &e : ChangesOf(db, table, recordId)) {
        RecordVersion v;
        // What a change says it replaced is what the record held, even
        // where the log begins after the record did.
        for (auto it = e.before.begin(); it != e.before.end(); ++it)
            values.insert(it.key(), it.value());
        // Applied after the old values, so the new ones win. A log that starts with phone 1
        // changed to 2 gives phone 2; a delete has no new values and keeps what the record held
        // last.
        for (auto it = e.after.begin(); it != e.after.end(); ++it)
            values.insert(it.key(), it.value());
        v.values = values;
        // Must be taken before e is moved into v.change on the next line. A delete has only old
        // values, so its columns come from there.
        v.changed = (e.kind == ChangeKind::Delete ? e.before : e.after).keys();
        v.change = std::move(e);
        out.push_back(std::move(v));
    }
    return out;
}
