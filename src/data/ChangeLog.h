#pragma once

#include "Database.h"

#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <map>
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

// What a person knows a row of the table by, read from its columns.
BusinessKey BusinessKeyOf(const QString &table, const std::function<QVariant(const QString &column)> &value);

// Logs what writes do to some rows of a table, for services that do not hold
// the rows' values before and after: watch() reads the rows as they are (an
// id not there yet becomes an insert), the writes run, log() reads them again
// and logs each row that changed. Every column but the change stamp and the
// running balance is compared (password hashes never are). Watched rows stay locked (PostgreSQL) until
// the transaction ends: watch after the service's own locks.
class LoggedRows {
public:
    LoggedRows(Database &db, const QString &table);
    // Only these columns (and those of the business key) are read and
    // compared: for writes that change nothing else of rows that stay.
    LoggedRows(Database &db, const QString &table, const QStringList &onlyColumns);
    void watch(const QStringList &ids);
    void watch(const QString &id) { watch(QStringList{id}); }
    // The rows the condition (an SQL fragment with placeholders) finds now,
    // and by log() also those it finds then, which are the rows it created.
    void watchWhere(const QString &condition, const QVariantList &params);
    void log();

private:
    std::map<QString, QVariantList> read(const QStringList &ids, bool lock);
    Database &db_;
    QString table_, key_;
    QStringList columns_;
    std::vector<int> types_; // Schema::ColumnType of each column
    QStringList ids_;
    std::map<QString, QVariantList> before_;
    std::vector<std::pair<QString, QVariantList>> conditions_;
    QStringList idsWhere(const QString &condition, const QVariantList &params);
};

// A row's values as the log keeps them: money as exact decimal text, moments
// as "yyyy-MM-dd HH:mm:ss", text as text, numbers as numbers.
QJsonValue ChangeLogValue(const QVariant &value);

// One row of the log as read back.
struct ChangeEntry {
    qint64 seq = 0; // position in the chain, from 1
    QDateTime at;   // the server's clock
    QString operatorId, operatorNo, operatorName, workstation;
    ChangeKind kind = ChangeKind::Update;
    QString table, recordId;
    BusinessKey key;
    QJsonObject before, after;
};

// The changes of one record, oldest first.
std::vector<ChangeEntry> ChangesOf(Database &db, const QString &table, const QString &recordId);

// One version of a record: its values after the change (for a delete, its
// last contents), and which columns the change touched.
struct RecordVersion {
    ChangeEntry change;
    QJsonObject values;
    QStringList changed;
};
std::vector<RecordVersion> VersionsOf(Database &db, const QString &table, const QString &recordId);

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
    QString text() const;   // one line for `check`
};
std::optional<ChainBreak> VerifyChangeLog(Database &db);

// Empties the log, leaving one row that says so (how many rows, the last
// one's hash) as the start of the chain that follows.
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
