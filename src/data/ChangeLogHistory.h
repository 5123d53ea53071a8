#pragma once

#include "ChangeLog.h"

#include <vector>

// What the change log says about one record, read back for people.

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
// One row of the log by its position in the chain, or nothing when it is not there.
std::optional<ChangeEntry> ChangeAt(Database &db, qint64 seq);

// One version of a record: its values after the change (for a delete, its
// last contents), and which columns the change touched.
struct RecordVersion {
    ChangeEntry change;
    QJsonObject values;
    QStringList changed;
};
std::vector<RecordVersion> VersionsOf(Database &db, const QString &table, const QString &recordId);
