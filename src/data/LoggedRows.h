#pragma once

#include "ChangeLog.h"

#include <QSet>

#include <functional>
#include <map>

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
    QStringList ids_;    // in the order watched
    QSet<QString> known_; // the same, for finding
    std::map<QString, QVariantList> before_;
    std::vector<std::pair<QString, QVariantList>> conditions_;
    QStringList idsWhere(const QString &condition, const QVariantList &params);
};
