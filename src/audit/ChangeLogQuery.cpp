/*
 * Builds the SQL and the texts for reading the change log, and checks the rights for reading,
 * verifying and clearing it. list() turns a filter into a condition on change_log and wraps it in
 * expressions that compose captions and a short content inside the database, in PostgreSQL or
 * SQLite form. entry() fetches one row, and changesText() lays it out line by line with the
 * captions and values of ChangeFields. CheckChangeLog() and ClearChangeLogAs() stand outside the
 * class and test their own rights before they touch the log.
 */
#include "ChangeLogQuery.h"

#include "ChangeFields.h"
#include "ChangeLogAccess.h"
#include "data/Rights.h"
#include "data/Session.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Captions of the logged tables; the data-clearing tool's rows name no table.
const QString kClearedCode = QStringLiteral("cleared");

// Each part is a label and a JSON key. A key ending in "money" is formatted as an amount by
// contentSql(), so the spelling of the key matters.
struct TableText {
    const char *table;
    // What the content text shows: a column of the row's values, each
    // behind its label (may be empty).
    std::vector<std::pair<const char *, const char *>> parts;
    const char *unit = ""; // behind the last part, e.g. "条"
};

// The order here is also the order of the record kinds offered by ChangeLogRecordKinds(). A table
// without parts, such as secuuser, still gets its caption but an empty content.
const std::vector<TableText> &tableTexts()
{
    static const std::vector<TableText> texts = {
        {"charge_inout", {{"", "summary"}, {"收 ", "in_money"}, {"支 ", "out_money"}}},
        {"check_bank", {{"", "summary"}, {"收 ", "in_money"}, {"支 ", "out_money"}}},
        {"check_cash", {{"点验 ", "check_endmoney"}, {"", "note"}}},
        {"checkout", {{"", "account_date"}, {"", "checkout_user"}}},
        {"account_money", {{"", "client_name"}, {"", "summary"}, {"金额 ", "ought_money"}}},
        {"account_money_rel", {{"", "pay_type"}, {"金额 ", "pay_money"}}},
        {"account_period", {{"", "client_name"}, {"", "summary"}, {"金额 ", "inout_money"}}},
        {"cheque", {{"", "cheque_no"}, {"", "client_name"}, {"限额 ", "limit_money"}}},
        {"draft", {{"", "bill_no"}, {"", "summary"}, {"金额 ", "create_money"}}},
        {"invoiceinfo", {{"", "invoice_no"}, {"", "client_name"}, {"金额 ", "bill_money"}}},
        {"bankinfo", {{"", "bank_name"}, {"", "bank_no"}}},
        {"userinfo", {{"", "user_no"}, {"", "user_name"}}},
        {"secuuser", {}},
        {"change_log", {{"清除 ", "rows"}}, " 条"},
    };
    return texts;
}

// A value of the row's JSON as text; a column the row does not hold is null.
// Each key is one of the constants above, never outside input.
QString jsonText(Database &db, const QString &column, const char *key)
{
    // An empty string is not valid JSON and the cast would fail on it, so it is made null first.
    if (db.isPostgres())
        return QStringLiteral("(CAST(NULLIF(%1, '') AS json) ->> '%2')").arg(column, QLatin1String(key));
    // A value edited by hand into broken JSON must not stop the list.
    return QStringLiteral("CAST(json_extract(CASE WHEN json_valid(%1) THEN %1 END, '$.%2') AS TEXT)")
        .arg(column, QLatin1String(key));
}

// The log's exact decimal text with at least two decimals ("88.5" → "88.50"),
// as text: an amount never goes through floating point to be shown.
QString moneyText(Database &db, const QString &decimal)
{
    // Position of the decimal point, 0 when there is none. For "88.5" it is 3 and the length is 4,
    // so one decimal is present and a "0" is added; "88" gets ".00", and "88.125" stays as it is.
    // A null amount stays null throughout.
    const QString point = QString::fromLatin1(db.isPostgres() ? "strpos(%1, '.')" : "instr(%1, '.')").arg(decimal);
    return QStringLiteral("CASE WHEN %2 = 0 THEN %1 || '.00' WHEN length(%1) - %2 = 1 THEN %1 || '0' ELSE %1 END")
        .arg(decimal, point);
}

// The short text of a row: the parts its table names, from the values after
// the change, or before it where the change did not touch them (a delete).
QString contentSql(Database &db)
{
    // Collects one WHEN branch per table that has parts; the branches are placed into a CASE on
    // table_name at the end.
    QString cases;
    for (const TableText &t : tableTexts()) {
        if (t.parts.empty())
            continue;
        QStringList pieces;
        for (const auto &[label, key] : t.parts) {
            // An empty or missing value after the change falls back to the one before it, which is
            // how a deleted row still gets its text.
            QString value = QStringLiteral("COALESCE(NULLIF(%1, ''), NULLIF(%2, ''))")
                                .arg(jsonText(db, QStringLiteral("after_values"), key),
                                     jsonText(db, QStringLiteral("before_values"), key));
            // A receipt's payment side says nothing; amounts read as money does.
            if (QByteArrayView(key).endsWith("money"))
                value = moneyText(db, QStringLiteral("NULLIF(%1, '0')").arg(value));
            // Compares pointers, not text: key is the very pointer held by the last pair. The last
            // part takes the unit, the others a separating space.
            const bool last = key == t.parts.back().second;
            // Joining with null gives null, so a missing value drops its label too. A voucher with
            // summary "房租", in_money "88.5" and out_money "0" gives "房租 收 88.50 ", and the final
            // TRIM removes the last space.
            pieces << QStringLiteral("COALESCE('%1' || %2 || '%3', '')")
                          .arg(QString::fromUtf8(label), value, last ? QString::fromUtf8(t.unit) : QStringLiteral(" "));
        }
        cases += QStringLiteral(" WHEN '%1' THEN %2").arg(QLatin1String(t.table), pieces.join(QStringLiteral(" || ")));
    }
    // Ticks touch only the tick columns of a voucher or statement line.
    const QString tick = jsonText(db, QStringLiteral("after_values"), "check_state");
    // Looks only at the values after the change. A check_state of "1" is a tick, another value
    // that is not null takes the tick off, and an update that leaves the column out adds nothing.
    const QString ticked = QStringLiteral("CASE WHEN change_kind = 'update' AND table_name IN ('charge_inout', 'check_bank') "
                                          "AND %1 IS NOT NULL THEN CASE WHEN %1 = '1' THEN '对帐勾对 ' ELSE '取消勾对 ' END "
                                          "ELSE '' END")
                               .arg(tick);
    const QString group = jsonText(db, QStringLiteral("after_values"), "group");
    // A log cleared while its chain no longer verified says so for good.
    const QString unverified = QStringLiteral("CASE WHEN change_kind = 'log-cleared' AND %1 IN ('0', 'false') "
                                              "THEN ' 清除前校验未通过' ELSE '' END")
                                   .arg(jsonText(db, QStringLiteral("after_values"), "verified"));
    // Every operand ends in ELSE '' or COALESCE, because a single null would blank the whole text.
    // The column names carry no table prefix, so bankinfo, joined in list(), must not have columns
    // of the same names.
    return QStringLiteral("TRIM(CASE WHEN change_kind = 'cleared' THEN COALESCE(%1, '') ELSE %2 || CASE table_name%3 ELSE '' END || %4 END)")
        .arg(group, ticked, cases, unverified);
}

// The captions of the columns an update touched, for a row whose own parts
// it left alone; columns never shown are left out.
QString changedColumnsSql(Database &db)
{
    // Hidden columns map to NULL, which both string_agg and group_concat skip. If no shown column
    // was touched, the whole result is null, and list() turns that into an empty text.
    QString cases;
    for (const QString &table : ChangeFields::DescribedTables()) {
        for (const QString &column : ChangeFields::HiddenColumns(table))
            cases += QStringLiteral(" WHEN '%1.%2' THEN NULL").arg(table, column);
        for (const QString &column : ChangeFields::VisibleColumns(table))
            cases += QStringLiteral(" WHEN '%1.%2' THEN '%3'").arg(table, column, ChangeFields::Caption(table, column));
    }
    // The key is table and column together, since the same column has different captions in
    // different tables: note is "备注" for a voucher and "残币情况" for a cash check.
    const QString caption = QStringLiteral("CASE l.table_name || '.' || k%1 ELSE k END").arg(cases);
    if (db.isPostgres())
        return QStringLiteral("(SELECT string_agg(%1, ', ') FROM json_object_keys(CAST(NULLIF(l.after_values, '') AS json)) AS k)")
            .arg(caption);
    return QStringLiteral("(SELECT group_concat(%1, ', ') FROM (SELECT key AS k FROM json_each(CASE WHEN "
                          "json_valid(l.after_values) THEN l.after_values END)))")
        .arg(caption);
}

// A kind not in this list is shown by its stored code, so a new ChangeKind has to be added here to
// get its caption.
QString kindSql()
{
    QString cases;
    for (ChangeKind k : {ChangeKind::Insert, ChangeKind::Update, ChangeKind::Delete, ChangeKind::Cleared, ChangeKind::LogCleared,
                         ChangeKind::Imported})
        cases += QStringLiteral(" WHEN '%1' THEN '%2'").arg(ChangeKindCode(k), ChangeKindCaption(k));
    return QStringLiteral("CASE change_kind%1 ELSE change_kind END").arg(cases);
}

// Uses a CASE with full conditions because its first branch tests change_kind and the others
// table_name.
QString recordKindSql()
{
    QString cases = QStringLiteral(" WHEN change_kind = '%1' THEN '数据清除'").arg(kClearedCode);
    for (const TableText &t : tableTexts())
        cases += QStringLiteral(" WHEN table_name = '%1' THEN '%2'")
                     .arg(QLatin1String(t.table), ChangeFields::TableCaption(QLatin1String(t.table)));
    return QStringLiteral("CASE%1 ELSE table_name END").arg(cases);
}

// An event's nested detail (the counts a clearing held, say) as compact JSON.
QString nestedText(const QJsonValue &v)
{
    const QJsonDocument doc = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

} // namespace

// Pairs the value a filter carries in recordKind with its caption. The values are table names
// except the last, "cleared", which conditionOf() matches against change_kind instead.
const QList<ChangeLogRecordKind> &ChangeLogRecordKinds()
{
    static const QList<ChangeLogRecordKind> kinds = [] {
        QList<ChangeLogRecordKind> out;
        for (const TableText &t : tableTexts())
            out.append({QString::fromLatin1(t.table), ChangeFields::TableCaption(QLatin1String(t.table))});
        out.append({kClearedCode, QStringLiteral("数据清除")});
        return out;
    }();
    return kinds;
}

QString ChangeLogRecordCaption(const QString &table, ChangeKind kind)
{
    if (kind == ChangeKind::Cleared)
        return QStringLiteral("数据清除");
    return ChangeFields::TableCaption(table);
}

// Takes the operator at construction; a later login does not change whose right this object
// checks.
ChangeLogQuery::ChangeLogQuery(Database &db) : ChangeLogQuery(db, CurrentSession().OperatorId) {}

ChangeLogQuery::ChangeLogQuery(Database &db, QString operatorId) : db_(db), operatorId_(std::move(operatorId)), fields_(db) {}

// Asks again on each call, so a right withdrawn meanwhile takes effect at the next read. Throws
// instead of returning a result.
void ChangeLogQuery::requireRight() const
{
    RequireChangeLogRight(db_, operatorId_);
}

// Each filter field that is set narrows the result; an empty filter leaves no restriction. The
// values travel as parameters beside their placeholders and are not written into the SQL.
SqlCondition ChangeLogQuery::conditionOf(const ChangeLogFilter &f)
{
    SqlCondition c;
    if (f.from.isValid())
        c = c && SqlCondition{QStringLiteral("changed_at >= ?"), {f.from.startOfDay()}};
    // The end is exclusive at the start of the next day, so the whole last day counts: to =
    // 2024-03-31 gives changed_at < 2024-04-01 00:00.
    if (f.to.isValid())
        c = c && SqlCondition{QStringLiteral("changed_at < ?"), {f.to.addDays(1).startOfDay()}};
    if (!f.operatorId.isEmpty())
        c = c && SqlCondition{QStringLiteral("operator_id = ?"), {f.operatorId}};
    if (f.kind)
        c = c && SqlCondition{QStringLiteral("change_kind = ?"), {ChangeKindCode(*f.kind)}};
    if (f.recordKind == kClearedCode)
        c = c && SqlCondition{QStringLiteral("change_kind = ?"), {kClearedCode}};
    else if (!f.recordKind.isEmpty())
        c = c && SqlCondition{QStringLiteral("table_name = ?"), {f.recordKind}};
    if (!f.accountId.isEmpty())
        c = c && SqlCondition{QStringLiteral("bank_id = ?"), {f.accountId}};
    return c;
}

// Works in three layers. The innermost filters change_log alone, so the bare column names of the
// condition cannot clash with bankinfo; the middle one computes the texts; the outer one can then
// use content and changed_columns by name. A voucher update whose logged values hold only note has
// an empty content and so reads "改动 备注".
ListQuery ChangeLogQuery::list(const ChangeLogFilter &filter) const
{
    requireRight();
    const SqlCondition c = conditionOf(filter);
    ListQuery q;
    // The account's name from the accounts; one deleted since keeps its id.
    // Rows written with no one logged in (a new set's own, the demo fill) are the system's.
    q.sql = QStringLiteral("SELECT x.seq AS seq, x.changed_at AS changed_at, x.operator_no AS operator_no, "
                           "x.operator_name AS operator_name, x.operator_text AS operator_text, x.workstation AS workstation, "
                           "x.change_kind AS change_kind, x.kind_text AS kind_text, x.table_name AS table_name, "
                           "x.record_kind AS record_kind, x.record_id AS record_id, x.bank_id AS bank_id, x.bank_name AS bank_name, "
                           "x.doc_text AS doc_text, CASE WHEN x.content = '' AND x.change_kind = 'update' "
                           "THEN COALESCE('改动 ' || x.changed_columns, '') ELSE x.content END AS content FROM (")
            + QStringLiteral("SELECT l.seq AS seq, l.changed_at AS changed_at, l.operator_no AS operator_no, "
                           "l.operator_name AS operator_name, "
                           "COALESCE(NULLIF(TRIM(COALESCE(l.operator_no, '') || ' ' || COALESCE(l.operator_name, '')), ''), '%6') "
                           "AS operator_text, "
                           "l.workstation AS workstation, l.change_kind AS change_kind, %1 AS kind_text, "
                           "l.table_name AS table_name, %2 AS record_kind, l.record_id AS record_id, l.bank_id AS bank_id, "
                           "COALESCE(b.bank_name, l.bank_id) AS bank_name, "
                           "TRIM(COALESCE(l.doc_word, '') || ' ' || COALESCE(l.doc_no, '')) AS doc_text, %3 AS content, "
                           "%4 AS changed_columns FROM (SELECT * FROM change_log%5) l LEFT JOIN bankinfo b ON b.id = l.bank_id) x")
                  .arg(kindSql(), recordKindSql(), contentSql(db_), changedColumnsSql(db_), c.where(), kSystemOperator);
    // The condition holds the only placeholders in the statement, so its parameters can be passed
    // on in their own order.
    q.params = c.params;
    q.orderBy = QStringLiteral("seq DESC");
    q.keyField = QStringLiteral("seq");
    return q;
}

// Grouping by id gives one entry per operator even when the number or name changed over time; MAX
// then picks the greatest text, not the latest. Rows written with no one logged in are left out.
QList<ChangeLogOperator> ChangeLogQuery::operators() const
{
    requireRight();
    QList<ChangeLogOperator> out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT operator_id, MAX(operator_no), MAX(operator_name) FROM change_log "
                                          "WHERE operator_id IS NOT NULL AND operator_id <> '' GROUP BY operator_id "
                                          "ORDER BY MAX(operator_no)"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

std::optional<ChangeEntry> ChangeLogQuery::entry(qint64 seq) const
{
    requireRight();
    return ChangeAt(db_, seq);
}

// Joins the columns of both sides, lets ChangeFields order and filter them, and writes one line
// for each. A voucher whose state went from "1" to "2" gives "审核状态: 未审核 → 已审核".
QString ChangeLogQuery::changesText(const ChangeEntry &e) const
{
    QStringList keys = e.before.keys();
    for (const QString &k : e.after.keys())
        if (!e.before.contains(k))
            keys << k;
    ChangeFields &fields = fields_;
    // A column missing on one side arrives as undefined and reads "（空）", so an update always shows
    // something on both sides of the arrow.
    auto said = [&](const QString &column, const QJsonValue &v) {
        if (v.isObject() || v.isArray())
            return nestedText(v);
        const QString text = fields.text(e.table, column, v);
        return text.isEmpty() ? QStringLiteral("（空）") : text;
    };
    QStringList lines;
    for (const QString &k : ChangeFields::Arrange(e.table, keys)) {
        const QString caption = ChangeFields::Caption(e.table, k);
        switch (e.kind) {
        case ChangeKind::Insert:
            lines << QStringLiteral("%1: %2").arg(caption, said(k, e.after.value(k)));
            break;
        case ChangeKind::Delete:
            lines << QStringLiteral("%1: %2").arg(caption, said(k, e.before.value(k)));
            break;
        case ChangeKind::Update:
            lines << QStringLiteral("%1: %2 → %3").arg(caption, said(k, e.before.value(k)), said(k, e.after.value(k)));
            break;
        default: // an event: what it did
            lines << QStringLiteral("%1: %2").arg(caption, said(k, e.after.contains(k) ? e.after.value(k) : e.before.value(k)));
        }
    }
    return lines.join(u'\n');
}

// toStdString() encodes the message as UTF-8, so what() has to be decoded as UTF-8 for display.
ChangeLogCommandRefused::ChangeLogCommandRefused(const QString &command)
    : std::runtime_error(QStringLiteral("您没有%1的权限！").arg(command).toStdString())
{
}

QString ChangeLogCheck::message() const
{
    if (!broken)
        return QStringLiteral("修改记录完整，共 %1 条，未发现改动。").arg(rows);
    return QStringLiteral("修改记录已被改动过，共 %1 条，第一处不符：\n%2").arg(rows).arg(broken->caption());
}

// The right is tested first, and an empty id is refused without a query. A log table that does not
// exist yields a result with nothing broken, not an error.
ChangeLogCheck CheckChangeLog(Database &db, const QString &operatorId)
{
    if (operatorId.isEmpty() || !HasRightByName(db, operatorId, ChangeLogRight::kVerify))
        throw ChangeLogCommandRefused(QStringLiteral("校验修改记录"));
    ChangeLogCheck out;
    if (!db.tableExists(QStringLiteral("change_log")))
        return out;
    // The count told is that of the rows checked.
    Transaction snapshot(db, Transaction::Lock::Snapshot);
    // The count and the verification run inside one snapshot; otherwise a row logged between them
    // could make the two disagree.
    out.rows = db.scalar(QStringLiteral("SELECT count(*) FROM change_log")).toLongLong();
    out.broken = VerifyChangeLog(db);
    snapshot.commit();
    return out;
}

void ClearChangeLogAs(Database &db, const QString &operatorId)
{
    // The row the clearing leaves names the session's operator: only he may ask.
    if (operatorId.isEmpty() || operatorId != CurrentSession().OperatorId
        || !HasRightByName(db, operatorId, ChangeLogRight::kClear))
        throw ChangeLogCommandRefused(QStringLiteral("清除修改记录"));
    ClearChangeLog(db);
}
