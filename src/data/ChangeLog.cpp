/*
 * Keeps a log of row changes in which each row's hash also covers the hash of the row before it.
 * LogChange and LogEvent only queue rows in memory on the Database; WriteRecordedChanges later
 * numbers them, links them to the chain and inserts them, then moves the head row that records
 * where the chain ends. VerifyChangeLog walks the stored rows, recomputes the hashes and compares
 * the end with the head. Writer and verifier must agree on field order and on the exact text of
 * each field.
 */
#include "ChangeLog.h"

#include "RowReader.h"
#include "RowWriter.h"
#include "Session.h"
#include "core/Money.h"

#include <QCryptographicHash>
#include <QHostInfo>
#include <QJsonDocument>

namespace {

const QString kHeadId = QStringLiteral("chain");

struct KindName {
    ChangeKind kind;
    const char *code;
    const char *caption;
};
// The codes are stored in change_kind, so a code in use must keep its spelling: ChangeKindFromCode
// would no longer recognise old rows, and findChainBreak looks for "log-cleared" literally.
const KindName kKinds[] = {
    {ChangeKind::Insert, "insert", "新增"},       {ChangeKind::Update, "update", "修改"},
    {ChangeKind::Delete, "delete", "删除"},       {ChangeKind::Cleared, "cleared", "数据初始化"},
    {ChangeKind::LogCleared, "log-cleared", "清空修改记录"}, {ChangeKind::Imported, "imported", "导入"},
};

// An empty object becomes empty text, not "{}", so an insert has an empty before_values and a
// deletion an empty after_values.
QByteArray compact(const QJsonObject &o)
{
    return o.isEmpty() ? QByteArray() : QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Null, undefined and the empty string count as the same nothing, so a field going from null to ""
// is not logged. Zero and false are values.
bool blank(const QJsonValue &v)
{
    return v.isNull() || v.isUndefined() || (v.isString() && v.toString().isEmpty());
}

// The fields a row's hash covers, in this order, each as UTF-8.
constexpr int kHashedFields = 14;

// The fields "ab", "c" are hashed as 2:ab1:c, while "a", "bc" give 1:a2:bc. The row's seq is not
// among the fields; findChainBreak checks it by counting.
QByteArray rowHash(const QByteArrayView (&fields)[kHashedFields])
{
    // Each field behind its length, so no two different rows read alike.
    QByteArray text;
    // Only an estimate for reserve(), with 8 bytes a field for the length and colon; a longer
    // length merely makes the text grow.
    qsizetype size = 0;
    for (const QByteArrayView &f : fields)
        size += f.size() + 8;
    text.reserve(size);
    for (const QByteArrayView &f : fields) {
        text += QByteArray::number(f.size());
        text += ':';
        text += f;
    }
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// Looked up once and kept, so a renamed computer shows its new name only after a restart of the
// program.
const QString &workstationName()
{
    static const QString name = QHostInfo::localHostName();
    return name;
}

// This order is shared: insertSql's placeholders, the values bound in WriteRecordedChanges and the
// column indexes in findChainBreak all follow it. The list is also split at comma plus space, so
// the separators must stay exactly that.
const QString kColumns = QStringLiteral(
    "seq, changed_at, operator_id, operator_no, operator_name, workstation, change_kind, table_name, record_id, "
    "bank_id, doc_word, doc_no, before_values, after_values, prev_hash, row_hash");

void requireTransaction(Database &db)
{
    if (db.transactionDepth() == 0)
        throw DbError(QStringLiteral("修改记录只能在事务中写入"));
}

} // namespace

QString ChangeKindCode(ChangeKind kind)
{
    for (const KindName &k : kKinds)
        if (k.kind == kind)
            return QString::fromLatin1(k.code);
    return {};
}

std::optional<ChangeKind> ChangeKindFromCode(const QString &code)
{
    for (const KindName &k : kKinds)
        if (code == QLatin1String(k.code))
            return k.kind;
    return std::nullopt;
}

QString ChangeKindCaption(ChangeKind kind)
{
    for (const KindName &k : kKinds)
        if (k.kind == kind)
            return QString::fromUtf8(k.caption);
    return {};
}

QJsonValue ChangeLogValue(const QVariant &value)
{
    // Money is written as text, which keeps its decimals exact where a JSON double might not.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toPlainString();
    // A null string variant becomes an empty string and other nulls become JSON null; blank()
    // treats both alike.
    if (!value.isValid() || value.isNull())
        return value.typeId() == QMetaType::QString ? QJsonValue(QString()) : QJsonValue(QJsonValue::Null);
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? QJsonValue(Database::toDbText(value.toDateTime())) : QJsonValue();
    case QMetaType::QDate:
        return value.toDate().isValid() ? QJsonValue(Database::toDbText(value.toDate())) : QJsonValue();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QJsonValue(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool();
    default:
        return value.toString();
    }
}

// Columns, before and after are matched by index, and a column beyond the end of a list reads as
// null. An update keeps only what changed: a quantity going from 5 to 6 leaves {"qty":5} and
// {"qty":6}.
void LogChange(Database &db, const QString &table, const QString &recordId, const BusinessKey &key,
               const QStringList &columns, const QVariantList &before, const QVariantList &after)
{
    requireTransaction(db);
    ChangeLogQueue &queue = db.changeLogQueue();
    if (queue.suspended)
        return;
    // An empty before list means an insert and is tested first, so two empty lists also count as
    // an insert.
    const ChangeKind kind = before.isEmpty() ? ChangeKind::Insert : after.isEmpty() ? ChangeKind::Delete : ChangeKind::Update;
    QJsonObject was, is;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // The same value held the same way is no change (most columns of an
        // update); only the rest are written out and compared as the log keeps them.
        if (kind == ChangeKind::Update && i < before.size() && i < after.size()
            && before[i].metaType() == after[i].metaType() && before[i] == after[i])
            continue;
        const QJsonValue b = i < before.size() ? ChangeLogValue(before[i]) : QJsonValue();
        const QJsonValue a = i < after.size() ? ChangeLogValue(after[i]) : QJsonValue();
        if (kind == ChangeKind::Update) {
            // Catches values that differ only in type, such as an int 5 and a 64-bit 5, which are
            // both logged as 5.
            if (b == a || (blank(b) && blank(a)))
                continue;
            was.insert(columns[i], b);
            is.insert(columns[i], a);
        } else if (kind == ChangeKind::Insert && !blank(a)) {
            is.insert(columns[i], a);
        } else if (kind == ChangeKind::Delete && !blank(b)) {
            was.insert(columns[i], b);
        }
    }
    // An update fills both objects together, so testing one is enough. Inserts and deletions are
    // queued even when all their fields are blank.
    if (kind == ChangeKind::Update && is.isEmpty())
        return; // saved as it was
    queue.rows.push_back({kind, table, recordId, key, compact(was), compact(is)});
}

// For events that concern no single row: record_id and before_values stay empty, and the detail
// goes into after_values.
void LogEvent(Database &db, ChangeKind kind, const QString &table, const QJsonObject &detail, const BusinessKey &key)
{
    requireTransaction(db);
    ChangeLogQueue &queue = db.changeLogQueue();
    if (queue.suspended)
        return;
    queue.rows.push_back({kind, table, QString(), key, QByteArray(), compact(detail)});
}

// While suspended, new changes are dropped, not held back for later; rows already queued stay in
// the queue.
void SuspendChangeLogForBenchmark(Database &db, bool suspended)
{
    db.changeLogQueue().suspended = suspended;
}

namespace {
QString insertSql(int rows)
{
    // One placeholder for each of the 16 names in kColumns; a new column needs one more here.
    const QString one = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QStringList all;
    for (int i = 0; i < rows; ++i)
        all << one;
    return QStringLiteral("INSERT INTO change_log (%1) VALUES %2").arg(kColumns, all.join(u','));
}

// More rows than this at once go through the bulk writer. Fewer go in one
// statement on a server (a round trip each); SQLite is fastest one row per
// run of one statement.
constexpr size_t kFewRows = 16;
} // namespace

// Prepared once and kept with the queue: head reads and locks the end of the chain, one inserts a
// single row, advance moves the head.
struct ChangeLogQueue::Statements {
    Database::Prepared head, one, advance;
};

// Must run in the transaction that made the changes, so that data, log rows and head are committed
// together or not at all.
void WriteRecordedChanges(Database &db)
{
    ChangeLogQueue &queue = db.changeLogQueue();
    std::vector<ChangeLogQueue::Row> rows;
    // Emptying the queue before any statement runs means that rows of a failed write are not left
    // behind for a later transaction.
    rows.swap(queue.rows);
    if (rows.empty())
        return;
    if (!queue.statements) {
        // The chain's lock: one appender at a time per set, so no two rows
        // claim the same place (SQLite's BEGIN IMMEDIATE already holds the set).
        queue.statements = std::make_shared<ChangeLogQueue::Statements>(ChangeLogQueue::Statements{
            db.prepare(QStringLiteral("SELECT last_seq, last_hash, %1 FROM change_log_head WHERE id = ?%2")
                           .arg(db.serverNowSql(), db.forUpdate())),
            db.prepare(insertSql(1)),
            db.prepare(QStringLiteral("UPDATE change_log_head SET last_seq = ?, last_hash = ? WHERE id = ?"))});
    }
    ChangeLogQueue::Statements &st = *queue.statements;
    // Values are copied out before finish(), which frees the statement for its second run below.
    // The database's time comes with the same query, so all rows of one call share one moment.
    auto readHead = [&] {
        QSqlQuery &q = st.head.run({kHeadId});
        std::optional<std::tuple<qint64, QByteArray, QString>> out;
        if (q.next())
            out.emplace(q.value(0).toLongLong(), q.value(1).toString().toUtf8(),
                        Database::toDbText(Database::toDateTime(q.value(2))));
        q.finish();
        return out;
    };
    auto head = readHead();
    // The new head takes up the log as it stands: with rows 1 to 40 it starts at 40 and that row's
    // hash, with no rows at 0 and an empty hash. WHERE 1 = 1 is there for SQLite, which could
    // otherwise read ON CONFLICT as the ON of a join.
    if (!head) {
        // The first change of this set (or of a set from before the log).
        db.exec(QStringLiteral("INSERT INTO change_log_head (id, last_seq, last_hash) "
                               "SELECT ?, COALESCE(MAX(seq), 0), COALESCE((SELECT row_hash FROM change_log "
                               "WHERE seq = (SELECT MAX(seq) FROM change_log)), '') FROM change_log "
                               "WHERE 1 = 1 ON CONFLICT (id) DO NOTHING"),
                {kHeadId});
        // Read again instead of assumed, because another connection may have inserted the head
        // first; this read also takes the lock.
        head = readHead();
        if (!head)
            throw DbError(QStringLiteral("修改记录的链头无法建立"));
    }
    auto [seq, prev, now] = *head;

    const Session &s = CurrentSession();
    const QByteArray at = now.toUtf8(), opId = s.OperatorId.toUtf8(), opNo = s.OperatorNo.toUtf8(),
                     opName = s.OperatorName.toUtf8(), station = workstationName().toUtf8();
    const QString &station16 = workstationName();
    // Many rows at once (a batch, an automatic reconciliation) go through
    // the bulk writer; a save's one or two through the statement kept ready.
    std::optional<BulkInsert> bulk;
    // Exactly 16 rows still go through the ordinary statements; the bulk writer starts at 17.
    if (rows.size() > kFewRows) {
        using K = BulkInsert::Kind;
        QList<BulkInsert::Column> columns;
        for (const QString &c : kColumns.split(QStringLiteral(", ")))
            columns << BulkInsert::Column{c, c == u"seq" ? K::Integer : c == u"changed_at" ? K::Moment : K::Text};
        bulk.emplace(db, QStringLiteral("change_log"), columns);
    }
    // Five rows on PostgreSQL fill no batch and go out as one five-row statement at the final
    // flush; on SQLite each of the five runs the prepared statement.
    const int batch = db.isPostgres() ? int(kFewRows) : 1;
    QVariantList pending;
    int inBatch = 0;
    // Does nothing when no row is pending, as after a bulk write or a batch that came out even.
    auto flush = [&] {
        if (inBatch == 1)
            st.one.run(pending);
        else if (inBatch > 1)
            db.exec(insertSql(inBatch), pending);
        pending.clear();
        inBatch = 0;
    };
    for (const ChangeLogQueue::Row &r : rows) {
        // The head holds the last number used, so the first new row takes the one after it.
        ++seq;
        const QByteArray kind = ChangeKindCode(r.kind).toUtf8(), table = r.table.toUtf8(), id = r.recordId.toUtf8(),
                         account = r.key.accountId.toUtf8(), word = r.key.word.toUtf8(), number = r.key.number.toUtf8();
        // The same order as columns 1 to 14 in findChainBreak, with the previous row's hash last
        // to link the two rows.
        const QByteArrayView fields[kHashedFields] = {at,    opId,    opNo, opName, station,  kind,    table,
                                                      id,    account, word, number, r.before, r.after, prev};
        const QByteArray hash = rowHash(fields);
        if (bulk) {
            bulk->integer(seq).text(now);
            // Starts at 1 because field 0, the moment, has just been written through its own
            // column kind.
            for (int f = 1; f < kHashedFields; ++f)
                bulk->utf8(fields[f]);
            bulk->utf8(hash).endRow();
        } else {
            // These must be the same texts that were hashed above, or verification would report
            // the row as edited.
            pending << seq << now << s.OperatorId << s.OperatorNo << s.OperatorName << station16 << QString::fromUtf8(kind)
                    << r.table << r.recordId << r.key.accountId << r.key.word << r.key.number << QString::fromUtf8(r.before)
                    << QString::fromUtf8(r.after) << QString::fromUtf8(prev) << QString::fromLatin1(hash);
            if (++inBatch == batch)
                flush();
        }
        // Only now, since the last entry of fields is a view of prev and had to stay valid until
        // the row was handed over.
        prev = hash;
    }
    if (bulk)
        bulk->flush();
    flush();
    // Runs once, after the last row is out, so the head names a row that exists.
    st.advance.run({seq, QString::fromLatin1(prev), kHeadId});
}

// Empties the log but leaves the head row, so numbering and chain go on: after row 120 the entry
// left behind becomes row 121 and carries the old last hash as its prev_hash.
void ClearChangeLog(Database &db)
{
    Transaction tx(db);
    QSqlQuery head = db.exec(QStringLiteral("SELECT last_seq, last_hash FROM change_log_head WHERE id = ?%1").arg(db.forUpdate()),
                             {kHeadId});
    QJsonObject detail;
    detail.insert(QStringLiteral("rows"), db.scalar(QStringLiteral("SELECT count(*) FROM change_log")).toLongLong());
    if (head.next()) {
        detail.insert(QStringLiteral("last_seq"), head.value(0).toLongLong());
        detail.insert(QStringLiteral("last_hash"), head.value(1).toString());
    }
    // Clearing destroys the evidence of a hand edit: the row left behind
    // says whether the chain it replaced still verified, and where not.
    const std::optional<ChainBreak> broken = VerifyChangeLog(db);
    detail.insert(QStringLiteral("verified"), !broken.has_value());
    if (broken) {
        detail.insert(QStringLiteral("broken_seq"), broken->seq);
        detail.insert(QStringLiteral("broken"), broken->caption());
    }
    db.exec(QStringLiteral("DELETE FROM change_log"));
    // Only queues the entry, which is therefore not among the rows just deleted.
    LogEvent(db, ChangeKind::LogCleared, QStringLiteral("change_log"), detail);
    tx.commit();
}

// The meaning of expectedSeq depends on the reason. For Missing it is the first absent row: seq 8
// with expectedSeq 5 reads as rows 5 to 7 missing. For TailMissing it is the last row the head
// knows of, and seq the last one present.
QString ChainBreak::text() const
{
    switch (why) {
    case Why::Edited:
        return QStringLiteral("change log: row %1 was changed after it was written (its contents do not match its hash)").arg(seq);
    case Why::Missing:
        return QStringLiteral("change log: rows %1 to %2 are missing before row %3").arg(expectedSeq).arg(seq - 1).arg(seq);
    case Why::OutOfOrder:
        return QStringLiteral("change log: row %1 does not follow the row before it (reordered or replaced)").arg(seq);
    case Why::TailMissing:
        return QStringLiteral("change log: rows after row %1 are missing (the log ended at row %2)").arg(seq).arg(expectedSeq);
    case Why::HeadMissing:
        return QStringLiteral("change log: the record of where the log ends is missing or does not match row %1").arg(seq);
    }
    return {};
}

// The same cases in the operator's language. The numbers stand in another order in these
// sentences, so the arg() calls differ from those in text().
QString ChainBreak::caption() const
{
    switch (why) {
    case Why::Edited:
        return QStringLiteral("第 %1 条写入后被改动过（内容与校验值不符）。").arg(seq);
    case Why::Missing:
        return QStringLiteral("第 %1 条之前的第 %2 至 %3 条不见了。").arg(seq).arg(expectedSeq).arg(seq - 1);
    case Why::OutOfOrder:
        return QStringLiteral("第 %1 条与它前面的一条接不上（被调换或替换过）。").arg(seq);
    case Why::TailMissing:
        return QStringLiteral("第 %1 条之后的记录不见了（原有 %2 条）。").arg(seq).arg(expectedSeq);
    case Why::HeadMissing:
        return QStringLiteral("记录结尾的标记不见了或与第 %1 条不符。").arg(seq);
    }
    return {};
}

namespace {
// Returns the first break in order of seq. Each row is checked for its own hash, then its place,
// then its link to the row before; the end is compared with the head only when all rows pass.
std::optional<ChainBreak> findChainBreak(Database &db)
{
    RowReader rows(db, QStringLiteral("SELECT %1 FROM change_log ORDER BY seq").arg(kColumns));
    qint64 expected = 1;
    QByteArray prev;
    bool first = true;
    while (rows.next()) {
        const qint64 seq = rows.integer(0);
        const QByteArrayView fields[kHashedFields] = {rows.moment(1), rows.text(2),  rows.text(3),  rows.text(4),  rows.text(5),
                                                      rows.text(6),   rows.text(7),  rows.text(8),  rows.text(9),  rows.text(10),
                                                      rows.text(11),  rows.text(12), rows.text(13), rows.text(14)};
        const QByteArray stored = rows.text(15).toByteArray();
        if (rowHash(fields) != stored)
            return ChainBreak{seq, ChainBreak::Why::Edited, 0};
        // The log starts at row 1, or at the row its own clearing left.
        if (first && rows.text(6) == QByteArrayView("log-cleared")) {
            // A log cleared after row 120 begins at row 121, whose predecessor is gone, so its own
            // number and prev_hash are taken as the start. Further log-cleared rows are checked
            // like any other.
            expected = seq;
            prev = rows.text(14).toByteArray();
        }
        first = false;
        // After row 4, a row 8 means that 5 to 7 are missing, while a second row 4 is out of
        // order.
        if (seq != expected)
            return ChainBreak{seq, seq > expected ? ChainBreak::Why::Missing : ChainBreak::Why::OutOfOrder, expected};
        if (rows.text(14) != QByteArrayView(prev))
            return ChainBreak{seq, ChainBreak::Why::OutOfOrder, 0};
        prev = stored;
        ++expected;
    }
    // The head knows where the chain ended: rows cut off its end show here.
    QSqlQuery head = db.exec(QStringLiteral("SELECT last_seq, last_hash FROM change_log_head WHERE id = ?"), {kHeadId});
    // Zero when the log has no rows.
    const qint64 last = expected - 1;
    // No head and no rows is a set without a logged change yet, which counts as intact.
    if (!head.next())
        return last > 0 ? std::optional(ChainBreak{last, ChainBreak::Why::HeadMissing, 0}) : std::nullopt;
    const qint64 headSeq = head.value(0).toLongLong();
    // With the head at 45 and the last row 40, rows 41 to 45 were cut off. A head behind the rows,
    // or with another hash, falls to the next test.
    if (headSeq > last)
        return ChainBreak{last, ChainBreak::Why::TailMissing, headSeq};
    if (headSeq != last || head.value(1).toString().toUtf8() != prev)
        return ChainBreak{last, ChainBreak::Why::HeadMissing, 0};
    return std::nullopt;
}
} // namespace

std::optional<ChainBreak> VerifyChangeLog(Database &db)
{
    // A set without the table gives the same answer as an intact log.
    if (!db.tableExists(QStringLiteral("change_log")))
        return std::nullopt;
    // The rows and the head as of one moment: a row appended between
    // reading them is not a row cut off the end.
    Transaction snapshot(db, Transaction::Lock::Snapshot);
    const std::optional<ChainBreak> found = findChainBreak(db);
    snapshot.commit();
    return found;
}
