#pragma once

#include "ChangeFields.h"
#include "data/ChangeLogHistory.h"
#include "data/SqlCondition.h"
#include "framework/ListModel.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What the administrator's change-log window asks for. Empty and invalid
// members mean "any".
struct ChangeLogFilter {
    QDate from; // server moment, both days included
    QDate to;
    QString operatorId;
    std::optional<ChangeKind> kind;
    QString recordKind; // a ChangeLogRecordKind code
    QString accountId;
};

// A kind of record as the window offers it: a caption for the rows of one
// logged table (or, for the data-clearing tool's rows, of one change kind).
struct ChangeLogRecordKind {
    QString code; // the logged table, or "cleared"
    QString caption;
};
const QList<ChangeLogRecordKind> &ChangeLogRecordKinds();
QString ChangeLogRecordCaption(const QString &table, ChangeKind kind);

struct ChangeLogOperator {
    QString id, number, name;
};

// Reads the change log for people: the rows of a filter, newest first, with
// captions for the kind of change and of record and a short text of what
// the row was. Every reader checks the operator's right to see the log.
class ChangeLogQuery {
public:
    // The operator on whose behalf it reads (the session's by default).
    explicit ChangeLogQuery(Database &db);
    ChangeLogQuery(Database &db, QString operatorId);

    // The list statement of a filter (output columns: seq, changed_at,
    // operator_no, operator_name, operator_text, workstation, change_kind,
    // kind_text, table_name, record_kind, record_id, bank_id, bank_name,
    // doc_text, content).
    ListQuery list(const ChangeLogFilter &filter) const;
    static SqlCondition conditionOf(const ChangeLogFilter &filter);

    // Everyone who appears in the log, by number.
    QList<ChangeLogOperator> operators() const;

    // One row, or nothing when it is not there.
    std::optional<ChangeEntry> entry(qint64 seq) const;
    // What a row changed, one "caption: before → after" line per column
    // shown, in the record's reading order, values as the program shows them.
    QString changesText(const ChangeEntry &entry) const;

private:
    void requireRight() const;
    Database &db_;
    QString operatorId_;
    mutable ChangeFields fields_; // names looked up once per reader
};

// The two maintenance commands of the log, each behind its own right.
// Thrown when the operator lacks it.
class ChangeLogCommandRefused : public std::runtime_error {
public:
    explicit ChangeLogCommandRefused(const QString &command);
};

struct ChangeLogCheck {
    qint64 rows = 0;
    std::optional<ChainBreak> broken;
    QString message() const; // what the verify command tells the user
};
// Verifies the chain for the operator holding the verify right.
ChangeLogCheck CheckChangeLog(Database &db, const QString &operatorId);
// Empties the log for the operator holding the clear right; the row it
// leaves names him (the session's operator must be the same one).
void ClearChangeLogAs(Database &db, const QString &operatorId);
