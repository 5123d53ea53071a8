#include "ChangeLog.h"

#include "RowReader.h"
#include "RowWriter.h"
#include "Schema.h"
#include "Session.h"
#include "core/Money.h"

#include <QCryptographicHash>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kHeadId = QStringLiteral("chain");

struct KindName {
    ChangeKind kind;
    const char *code;
    const char *caption;
};
const KindName kKinds[] = {
    {ChangeKind::Insert, "insert", "新增"},       {ChangeKind::Update, "update", "修改"},
    {ChangeKind::Delete, "delete", "删除"},       {ChangeKind::Cleared, "cleared", "数据初始化"},
    {ChangeKind::LogCleared, "log-cleared", "清空修改记录"}, {ChangeKind::Imported, "imported", "导入"},
};

QByteArray compact(const QJsonObject &o)
{
    return o.isEmpty() ? QByteArray() : QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject parsed(const QString &text)
{
    return text.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(text.toUtf8()).object();
}

bool blank(const QJsonValue &v)
{
    return v.isNull() || v.isUndefined() || (v.isString() && v.toString().isEmpty());
}

// The fields a row's hash covers, in this order, each as UTF-8.
constexpr int kHashedFields = 14;

QByteArray rowHash(const QByteArrayView (&fields)[kHashedFields])
{
    // Each field behind its length, so no two different rows read alike.
    QByteArray text;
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

const QString &workstationName()
{
    static const QString name = QHostInfo::localHostName();
    return name;
}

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
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toPlainString();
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

void LogChange(Database &db, const QString &table, const QString &recordId, const BusinessKey &key,
               const QStringList &columns, const QVariantList &before, const QVariantList &after)
{
    requireTransaction(db);
    ChangeLogQueue &queue = db.changeLogQueue();
    if (queue.suspended)
        return;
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
    if (kind == ChangeKind::Update && is.isEmpty())
        return; // saved as it was
    queue.rows.push_back({kind, table, recordId, key, compact(was), compact(is)});
}

namespace {
struct KeyColumns {
    const char *table, *account, *word, *number;
};
const KeyColumns *keyColumnsOf(const QString &table)
{
    static const KeyColumns keys[] = {
        {"charge_inout", "bank_id", "voucher_word", "voucher_no"}, {"check_bank", "bank_id", "pay_type", "invoice_no"},
        {"check_cash", "bank_id", nullptr, nullptr},               {"checkout", "bank_id", nullptr, "account_date"},
        {"bankinfo", "id", nullptr, "bank_no"},                    {"account_money", nullptr, "bill_type", "bill_no"},
        {"account_money_rel", nullptr, "pay_type", nullptr},       {"cheque", "bank_id", "cheque_type", "cheque_no"},
        {"draft", nullptr, nullptr, "bill_no"},                    {"invoiceinfo", nullptr, "invoice_word", "invoice_no"},
        {"secuuser", nullptr, "object_id", "user_id"},             {"userinfo", nullptr, nullptr, "user_no"},
    };
    for (const KeyColumns &k : keys)
        if (table == QLatin1String(k.table))
            return &k;
    return nullptr;
}
} // namespace

BusinessKey BusinessKeyOf(const QString &table, const std::function<QVariant(const QString &)> &value)
{
    const KeyColumns *k = keyColumnsOf(table);
    if (!k)
        return {};
    auto text = [&](const char *column) { return column ? value(QString::fromLatin1(column)).toString() : QString(); };
    return {text(k->account), text(k->word), text(k->number)};
}

LoggedRows::LoggedRows(Database &db, const QString &table) : LoggedRows(db, table, QStringList()) {}

LoggedRows::LoggedRows(Database &db, const QString &table, const QStringList &onlyColumns) : db_(db), table_(table)
{
    QStringList wanted = onlyColumns;
    if (const KeyColumns *k = keyColumnsOf(table); k && !wanted.isEmpty())
        for (const char *c : {k->account, k->word, k->number})
            if (c)
                wanted << QString::fromLatin1(c);
    const Schema::Table *t = Schema::FindTable(table);
    if (!t || t->primaryKey.isEmpty())
        throw DbError(QStringLiteral("表 %1 不能记录修改").arg(table));
    key_ = t->primaryKey;
    // The running balance follows from the other rows; the stamp from the edit itself.
    const bool chained = table == u"charge_inout" || table == u"check_bank";
    for (const Schema::Column &c : t->columns) {
        if (c.name == key_ || c.name == kRowVersionColumn || c.name == u"password" || c.type == Schema::ColumnType::Blob
            || (chained && (c.name == u"end_money" || c.name == u"io_type")) || (!wanted.isEmpty() && !wanted.contains(c.name)))
            continue;
        columns_ << c.name;
        types_.push_back(int(c.type));
    }
}

std::map<QString, QVariantList> LoggedRows::read(const QStringList &ids, bool lock)
{
    std::map<QString, QVariantList> out;
    // The keys travel as one bound JSON array: a list of placeholders costs
    // the SQLite driver time in the square of its length.
    const QString keys = db_.isPostgres() ? QStringLiteral("SELECT json_array_elements_text(CAST(? AS json))")
                                          : QStringLiteral("SELECT value FROM json_each(?)");
    constexpr qsizetype kChunk = 5000;
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const QString part = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids.mid(from, kChunk))).toJson(QJsonDocument::Compact));
        QSqlQuery q = db_.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)%5")
                                   .arg(key_, columns_.join(QStringLiteral(", ")), table_, keys, lock ? db_.forUpdate() : QString()),
                               {part});
        while (q.next()) {
            QVariantList row;
            row.reserve(columns_.size());
            for (qsizetype i = 0; i < columns_.size(); ++i) {
                const QVariant v = q.value(int(i) + 1);
                switch (Schema::ColumnType(types_[i])) {
                case Schema::ColumnType::Money: row << QVariant::fromValue(Money::fromDb(v)); break;
                case Schema::ColumnType::DateTime: row << MomentOrNull(Database::toDateTime(v)); break;
                case Schema::ColumnType::Int:
                case Schema::ColumnType::BigInt: row << (v.isNull() ? QVariant() : QVariant(v.toLongLong())); break;
                case Schema::ColumnType::Float: row << (v.isNull() ? QVariant() : QVariant(v.toDouble())); break;
                default: row << v.toString(); break;
                }
            }
            out.emplace(q.value(0).toString(), std::move(row));
        }
    }
    return out;
}

void LoggedRows::watch(const QStringList &ids)
{
    if (db_.changeLogQueue().suspended)
        return;
    QStringList fresh;
    for (const QString &id : ids)
        if (!id.isEmpty() && !ids_.contains(id))
            fresh << id;
    ids_ += fresh;
    // Locked as read: what another workstation writes meanwhile waits, so
    // the difference logged is this change's alone.
    before_.merge(read(fresh, true));
}

QStringList LoggedRows::idsWhere(const QString &condition, const QVariantList &params)
{
    QStringList ids;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(key_, table_, condition), params);
    while (q.next())
        ids << q.value(0).toString();
    return ids;
}

void LoggedRows::watchWhere(const QString &condition, const QVariantList &params)
{
    if (db_.changeLogQueue().suspended)
        return;
    conditions_.emplace_back(condition, params);
    watch(idsWhere(condition, params));
}

void LoggedRows::log()
{
    for (const auto &[condition, params] : conditions_)
        for (const QString &id : idsWhere(condition, params))
            if (!ids_.contains(id))
                ids_ << id;
    conditions_.clear();
    const std::map<QString, QVariantList> after = read(ids_, false);
    for (const QString &id : ids_) {
        const auto b = before_.find(id);
        const auto a = after.find(id);
        const QVariantList *row = a != after.end() ? &a->second : b != before_.end() ? &b->second : nullptr;
        if (!row)
            continue;
        const BusinessKey key = BusinessKeyOf(table_, [&](const QString &column) {
            return column == key_ ? QVariant(id) : row->value(columns_.indexOf(column));
        });
        LogChange(db_, table_, id, key, columns_, b != before_.end() ? b->second : QVariantList(),
                  a != after.end() ? a->second : QVariantList());
    }
    ids_.clear();
    before_.clear();
}

void LogEvent(Database &db, ChangeKind kind, const QString &table, const QJsonObject &detail, const BusinessKey &key)
{
    requireTransaction(db);
    ChangeLogQueue &queue = db.changeLogQueue();
    if (queue.suspended)
        return;
    queue.rows.push_back({kind, table, QString(), key, QByteArray(), compact(detail)});
}

void SuspendChangeLogForBenchmark(Database &db, bool suspended)
{
    db.changeLogQueue().suspended = suspended;
}

namespace {
QString insertSql(int rows)
{
    const QString one = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QStringList all;
    for (int i = 0; i < rows; ++i)
        all << one;
    return QStringLiteral("INSERT INTO change_log (%1) VALUES %2").arg(kColumns, all.join(u','));
}

// Many rows per statement on a server (a round trip each); SQLite is
// fastest one row per run of one statement.
constexpr int kServerBatch = 100;
// More rows than this at once go through the bulk writer.
constexpr size_t kFewRows = 16;
} // namespace

struct ChangeLogQueue::Statements {
    Database::Prepared head, one, advance;
    std::optional<Database::Prepared> batch;
};

void WriteRecordedChanges(Database &db)
{
    ChangeLogQueue &queue = db.changeLogQueue();
    std::vector<ChangeLogQueue::Row> rows;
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
            db.prepare(QStringLiteral("UPDATE change_log_head SET last_seq = ?, last_hash = ? WHERE id = ?")),
            std::nullopt});
    }
    ChangeLogQueue::Statements &st = *queue.statements;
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
    if (!head) {
        // The first change of this set (or of a set from before the log).
        db.exec(QStringLiteral("INSERT INTO change_log_head (id, last_seq, last_hash) "
                               "SELECT ?, COALESCE(MAX(seq), 0), COALESCE((SELECT row_hash FROM change_log "
                               "WHERE seq = (SELECT MAX(seq) FROM change_log)), '') FROM change_log "
                               "WHERE 1 = 1 ON CONFLICT (id) DO NOTHING"),
                {kHeadId});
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
    if (rows.size() > kFewRows) {
        using K = BulkInsert::Kind;
        QList<BulkInsert::Column> columns;
        for (const QString &c : kColumns.split(QStringLiteral(", ")))
            columns << BulkInsert::Column{c, c == u"seq" ? K::Integer : c == u"changed_at" ? K::Moment : K::Text};
        bulk.emplace(db, QStringLiteral("change_log"), columns);
    }
    const int batch = db.isPostgres() ? kServerBatch : 1;
    QVariantList pending;
    int inBatch = 0;
    auto flush = [&] {
        if (inBatch == 1) {
            st.one.run(pending);
        } else if (inBatch == kServerBatch) {
            if (!st.batch)
                st.batch.emplace(db.prepare(insertSql(kServerBatch)));
            st.batch->run(pending);
        } else if (inBatch > 1) {
            db.exec(insertSql(inBatch), pending);
        }
        pending.clear();
        inBatch = 0;
    };
    for (const ChangeLogQueue::Row &r : rows) {
        ++seq;
        const QByteArray kind = ChangeKindCode(r.kind).toUtf8(), table = r.table.toUtf8(), id = r.recordId.toUtf8(),
                         account = r.key.accountId.toUtf8(), word = r.key.word.toUtf8(), number = r.key.number.toUtf8();
        const QByteArrayView fields[kHashedFields] = {at,    opId,    opNo, opName, station,  kind,    table,
                                                      id,    account, word, number, r.before, r.after, prev};
        const QByteArray hash = rowHash(fields);
        if (bulk) {
            bulk->integer(seq).text(now);
            for (int f = 1; f < kHashedFields; ++f)
                bulk->utf8(fields[f]);
            bulk->utf8(hash).endRow();
        } else {
            pending << seq << now << s.OperatorId << s.OperatorNo << s.OperatorName << station16 << QString::fromUtf8(kind)
                    << r.table << r.recordId << r.key.accountId << r.key.word << r.key.number << QString::fromUtf8(r.before)
                    << QString::fromUtf8(r.after) << QString::fromUtf8(prev) << QString::fromLatin1(hash);
            if (++inBatch == batch)
                flush();
        }
        prev = hash;
    }
    if (bulk)
        bulk->flush();
    flush();
    st.advance.run({seq, QString::fromLatin1(prev), kHeadId});
}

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
    db.exec(QStringLiteral("DELETE FROM change_log"));
    LogEvent(db, ChangeKind::LogCleared, QStringLiteral("change_log"), detail);
    tx.commit();
}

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

std::optional<ChainBreak> VerifyChangeLog(Database &db)
{
    if (!db.tableExists(QStringLiteral("change_log")))
        return std::nullopt;
    RowReader rows(db, QStringLiteral("SELECT seq, changed_at, operator_id, operator_no, operator_name, workstation, change_kind, "
                                      "table_name, record_id, bank_id, doc_word, doc_no, before_values, after_values, "
                                      "prev_hash, row_hash FROM change_log ORDER BY seq"));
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
            expected = seq;
            prev = rows.text(14).toByteArray();
        }
        first = false;
        if (seq != expected)
            return ChainBreak{seq, seq > expected ? ChainBreak::Why::Missing : ChainBreak::Why::OutOfOrder, expected};
        if (rows.text(14) != QByteArrayView(prev))
            return ChainBreak{seq, ChainBreak::Why::OutOfOrder, 0};
        prev = stored;
        ++expected;
    }
    // The head knows where the chain ended: rows cut off its end show here.
    QSqlQuery head = db.exec(QStringLiteral("SELECT last_seq, last_hash FROM change_log_head WHERE id = ?"), {kHeadId});
    const qint64 last = expected - 1;
    if (!head.next())
        return last > 0 ? std::optional(ChainBreak{last, ChainBreak::Why::HeadMissing, 0}) : std::nullopt;
    const qint64 headSeq = head.value(0).toLongLong();
    if (headSeq > last)
        return ChainBreak{last, ChainBreak::Why::TailMissing, headSeq};
    if (headSeq != last || head.value(1).toString().toUtf8() != prev)
        return ChainBreak{last, ChainBreak::Why::HeadMissing, 0};
    return std::nullopt;
}

std::vector<ChangeEntry> ChangesOf(Database &db, const QString &table, const QString &recordId)
{
    std::vector<ChangeEntry> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM change_log WHERE record_id = ? AND table_name = ? ORDER BY seq").arg(kColumns),
                          {recordId, table});
    while (q.next()) {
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
        out.push_back(std::move(e));
    }
    return out;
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
        for (auto it = e.after.begin(); it != e.after.end(); ++it)
            values.insert(it.key(), it.value());
        v.values = values;
        v.changed = (e.kind == ChangeKind::Delete ? e.before : e.after).keys();
        v.change = std::move(e);
        out.push_back(std::move(v));
    }
    return out;
}
