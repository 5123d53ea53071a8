#pragma once

#include "data/ChangeLogHistory.h"
#include "data/Database.h"

#include <vector>

// One record's history as the history dialog shows it: every version the
// change log holds, oldest first, with who made it, when and where, and the
// record's fields as text, each marked in the versions that changed it.

struct HistoryField {
    QString column, caption;
    QStringList texts;         // one per version
    std::vector<bool> changed; // one per version: that version changed it
};

struct RecordHistoryView {
    QString table, recordId;
    QString title; // what the record is: "凭证  现金  凭证字号：收-001"
    std::vector<ChangeEntry> versions;
    std::vector<HistoryField> fields;
    bool deleted() const { return !versions.empty() && versions.back().kind == ChangeKind::Delete; }
};

class RecordHistory {
public:
    // The operator whose right to read the log is checked on every read.
    RecordHistory(Database &db, const QString &operatorId) : db_(db), operatorId_(operatorId) {}

    // The versions as the log keeps them. Throws ChangeLogRefused when the
    // operator may not see the log.
    std::vector<RecordVersion> versions(const QString &table, const QString &recordId);
    // The same read for people; no versions when the log holds none (a
    // record made before the log existed).
    RecordHistoryView view(const QString &table, const QString &recordId);

private:
    Database &db_;
    QString operatorId_;
};
