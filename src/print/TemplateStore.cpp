/*
 * Keeps print templates as rows of reportinfo and moves them to and from files. Read() fetches the
 * rows of a group, matched in upper case, and Choose() picks the one to use from such a list.
 * Single rows are addressed by rid. Import() checks a file before handing it to Add(), while
 * SaveContent() stores the bytes it is given without parsing them.
 */
#include "TemplateStore.h"

#include "ReportTemplate.h"
#include "data/Database.h"
#include "data/Identifiers.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>

namespace TemplateStore {

namespace {
// readRow() reads by position and Add() binds in this order, so a column added or moved here has
// to be changed in both.
const QString kColumns = QStringLiteral(
    "rid, class_name, report_name, note, report_content, type, kind, is_default, modify_date");

TemplateRow readRow(const QSqlQuery &q)
{
    TemplateRow r;
    r.rid = q.value(0).toString();
    r.className = q.value(1).toString();
    r.reportName = q.value(2).toString();
    r.note = q.value(3).toString();
    r.content = q.value(4).toByteArray();
    r.type = q.value(5).toString();
    r.kind = q.value(6).toString();
    r.isDefault = q.value(7).toString();
    r.modifyDate = Database::toDateTime(q.value(8));
    return r;
}

// Large enough for any template a person writes; a bigger file is not one.
constexpr qint64 kMaxTemplateBytes = 4 * 1024 * 1024;
} // namespace

QList<TemplateRow> Read(Database &db, const QString &group)
{
    // Ordering by rid gives Choose() a fixed first row to fall back on when none is marked
    // default.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM reportinfo WHERE UPPER(class_name) = ? ORDER BY rid").arg(kColumns),
                          {group.toUpper()});
    QList<TemplateRow> rows;
    while (q.next())
        rows.append(readRow(q));
    return rows;
}

std::optional<TemplateRow> ReadOne(Database &db, const QString &rid)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM reportinfo WHERE rid = ?").arg(kColumns), {rid});
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

std::optional<TemplateRow> Choose(const QList<TemplateRow> &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    for (const TemplateRow &r : rows)
        if (r.isDefaultRow())
            return r;
    return rows.first();
}

QString Add(Database &db, const QString &group, const QString &name, const QString &note, const QByteArray &content,
            const QString &kind)
{
    Transaction tx(db);
    const QString rid = NewId(db, QStringLiteral("ReportInfo"), QStringLiteral("rid"));
    // A null QByteArray would be bound as SQL NULL, so an empty one takes its place.
    db.exec(QStringLiteral("INSERT INTO reportinfo (%1) VALUES (?, ?, ?, ?, ?, '2', ?, '0', ?)").arg(kColumns),
            {rid, group, name.trimmed(), note.trimmed(), content.isNull() ? QByteArray("") : content, kind,
             Database::toDbText(db.ServerNow().date())});
    tx.commit();
    return rid;
}

void SetDefault(Database &db, const QString &rid, const QString &group)
{
    // Both updates commit together, so the group is never stored with two defaults in between. rid
    // must be a row of this group: the second update clears the rest of the group whether or not
    // the first found its row.
    Transaction tx(db);
    db.exec(QStringLiteral("UPDATE reportinfo SET is_default = '1' WHERE rid = ?"), {rid});
    db.exec(QStringLiteral("UPDATE reportinfo SET is_default = '0' WHERE rid <> ? AND UPPER(class_name) = ?"),
            {rid, group.toUpper()});
    tx.commit();
}

DeleteResult Delete(Database &db, const QString &rid)
{
    const auto row = ReadOne(db, rid);
    if (!row)
        return DeleteResult::NotFound;
    if (row->isSystem())
        return DeleteResult::SystemRefused;
    // The read above tells a missing row from a refused one; the statement tests the kind again
    // for itself.
    db.exec(QStringLiteral("DELETE FROM reportinfo WHERE rid = ? AND kind <> ?"), {rid, kKindSystem});
    return DeleteResult::Deleted;
}

void SaveContent(Database &db, const QString &rid, const QByteArray &content)
{
    db.exec(QStringLiteral("UPDATE reportinfo SET report_content = ? WHERE rid = ?"), {content, rid});
}

std::optional<QString> Import(Database &db, const QString &group, const QString &name, const QString &path,
                              QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取文件“%1”：%2").arg(path, f.errorString());
        return std::nullopt;
    }
    if (f.size() > kMaxTemplateBytes) {
        if (error)
            *error = QStringLiteral("文件“%1”不是打印模板文件。").arg(path);
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    TemplateError why;
    // Parsed only as a check: the file's own bytes are stored, so its comments and unknown keys
    // survive.
    if (!ReportTemplate::parse(bytes, &why)) {
        if (error)
            *error = QStringLiteral("文件“%1”不是有效的打印模板：%2").arg(path, why.text());
        return std::nullopt;
    }
    return Add(db, group, name, QString(), bytes, kKindUser);
}

bool Export(const QByteArray &content, const QString &path, QString *error)
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure at
    // any of the three steps leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace TemplateStore
