/*
 * Turns the stored versions of one record into a table of text, one row per field and one entry
 * per version. The view takes its versions through the same checked read that callers can use
 * directly, gathers the columns they mention, renders each value and marks what edits changed. The
 * title comes from the newest version's key, and the change entries are then moved into the
 * result.
 */
#include "RecordHistory.h"

#include "ChangeFields.h"
#include "ChangeLogAccess.h"

namespace {
// Empty text, the text "0", null, a missing key and numeric zero count as blank; "0.00" and false
// do not.
bool blank(const QJsonValue &v)
{
    if (v.isString())
        return v.toString().isEmpty() || v.toString() == u"0";
    return v.isNull() || v.isUndefined() || (v.isDouble() && v.toDouble() == 0);
}
} // namespace

std::vector<RecordVersion> RecordHistory::versions(const QString &table, const QString &recordId)
{
    // The right is checked before anything is read; view() relies on this too, since it reads
    // through here.
    RequireChangeLogRight(db_, operatorId_);
    return VersionsOf(db_, table, recordId);
}

RecordHistoryView RecordHistory::view(const QString &table, const QString &recordId)
{
    std::vector<RecordVersion> read = versions(table, recordId);
    RecordHistoryView out;
    out.table = table;
    out.recordId = recordId;
    if (read.empty())
        return out;

    // Versions may hold different columns, so the union is taken; a column missing from one
    // version reads as undefined there, which blank() accepts.
    QStringList present;
    for (const RecordVersion &v : read)
        for (auto it = v.values.begin(); it != v.values.end(); ++it)
            if (!present.contains(it.key()))
                present << it.key();
    ChangeFields fields(db_);
    for (const QString &column : ChangeFields::Arrange(table, present)) {
        HistoryField f;
        f.column = column;
        f.caption = ChangeFields::Caption(table, column);
        bool filled = false, touched = false;
        for (const RecordVersion &v : read) {
            const QJsonValue value = v.values.value(column);
            f.texts << fields.text(table, column, value);
            // A new record and a removed one differ from nothing before them:
            // only an edit marks what it changed.
            const bool changed = v.change.kind == ChangeKind::Update && v.changed.contains(column);
            f.changed.push_back(changed);
            filled = filled || !blank(value);
            touched = touched || changed;
        }
        // A field left blank (or zero) in every version says nothing.
        if (filled || touched)
            out.fields.push_back(std::move(f));
    }

    // What a person knows the record by, as it last stood.
    const BusinessKey &key = read.back().change.key;
    QStringList title{ChangeFields::TableCaption(table)};
    if (!key.accountId.isEmpty())
        title << fields.text(QStringLiteral("charge_inout"), QStringLiteral("bank_id"), key.accountId);
    if (table == u"charge_inout")
        title << QStringLiteral("凭证字号：%1-%2").arg(key.word, key.number);
    else if (!key.word.isEmpty() || !key.number.isEmpty())
        title << QStringList{key.word, key.number}.join(u' ').trimmed();
    out.title = title.join(QStringLiteral("    "));
    // Must follow the title: key refers into the last element of read, which this loop moves from.
    for (RecordVersion &v : read)
        out.versions.push_back(std::move(v.change));
    return out;
}
