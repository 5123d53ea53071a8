#pragma once

#include "Database.h"

#include <QJsonObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The change log of an account set: one row per insert, update and delete of
// the records that carry money or rights, with who, where, when and the
// values before and after. Services record their changes inside the
// transaction of the change itself; the rows are written just before that
// transaction commits (a change rolled back leaves none). Each row carries a
// hash of its contents and of the row before it, so a log edited, shortened
// or reordered by hand no longer verifies.

enum class ChangeKind {
    Insert,
    Update,
    Delete,
    Cleared,    // the data-clearing tool emptied a group of tables
    LogCleared, // the log itself was emptied; the first row of what follows
    Imported,   // many rows written at once (a bank statement file): one row says what
};
QString ChangeKindCode(ChangeKind kind); // the stored form: "insert", "update", …
std::optional<ChangeKind> ChangeKindFromCode(const QString &code);
QString ChangeKindCaption(ChangeKind kind); // 新增, 修改, 删除, …

// What a person knows a record by: its account and its word and number
// (voucher word and number, a cheque's number, …).
struct BusinessKey {
    QString accountId;
    QString word;
    QString number;
};

// Records a change of one row: columns with the values before and after, in
// the same order, as the service binds them (Money, moments, text, numbers).
// No before: an insert; no after: a delete; both: an update, logged with the
// columns that changed only (nothing when none did). Must run inside the
// change's Transaction; throws DbError otherwise.
void LogChange(Database &db, const QString &table, const QString &recordId, const BusinessKey &key,
               const QStringList &columns, const QVariantList &before, const QVariantList &after);
// Records an event that concerns no single row (a clearing, an import), with what it did.
void LogEvent(Database &db, ChangeKind kind, const QString &table, const QJsonObject &detail,
              const BusinessKey &key = BusinessKey());

// A row's values as the log keeps them: money as exact decimal text, moments
// as "yyyy-MM-dd HH:mm:ss", text as text, numbers as numbers.
QJsonValue ChangeLogValue(const QVariant &value);

// The first row at which the chain does not verify.
struct ChainBreak {
    enum class Why {
        Edited,     // the row's contents do not match its hash
        Missing,    // rows before it are gone
        OutOfOrder, // it does not follow the row before it (reordered or replaced)
        TailMissing, // rows after the last one are gone
        HeadMissing  // the record of where the chain ends is gone or does not match
    };
    qint64 seq = 0;
    Why why = Why::Edited;
    qint64 expectedSeq = 0; // Missing, TailMissing: the row that should be there
    QString text() const;    // one line for `check`
    QString caption() const; // the same for people: "第 5 条写入后被改动过…"
};
std::optional<ChainBreak> VerifyChangeLog(Database &db);

// Empties the log, leaving one row that says so (how many rows, the last
// one's hash, whether they still verified and else the first broken row)
// as the start of the chain that follows.
void ClearChangeLog(Database &db);

// Called by the outermost Transaction just before it commits: appends the
// changes recorded in it to the chain, under the chain's lock.
void WriteRecordedChanges(Database &db);

// For measuring the log's cost only: this connection records nothing.
void SuspendChangeLogForBenchmark(Database &db, bool suspended);

// The changes recorded in a connection's open transaction, not yet written.
struct ChangeLogQueue {
    struct Row {
        ChangeKind kind;
        QString table, recordId;
        BusinessKey key;
        QByteArray before, after; // compact JSON
    };
    std::vector<Row> rows;
    bool suspended = false;
    // The writer's statements, prepared once per connection: on a server
    // each preparation is a round trip of its own.
    struct Statements;
    std::shared_ptr<Statements> statements;
};
