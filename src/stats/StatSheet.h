#pragma once

#include "framework/ListModel.h"
#include "print/PrintData.h"

class Database;

// Summary rows computed in memory, shown through the one list grid: the rows
// go into a temporary table of this connection (invisible to other
// workstations, gone when the connection closes), and the grid, its footer
// sums, the export and the list printing read it like any list. The key
// "seq" keeps the order the rows were made in.
class StatSheet {
public:
    // name: letters, digits and "_" only; one table per window.
    StatSheet(Database &db, const QString &name);
    ~StatSheet();
    StatSheet(const StatSheet &) = delete;
    StatSheet &operator=(const StatSheet &) = delete;

    // Replaces the rows; returns the statement for the grid.
    ListQuery publish(const PrintTable &rows);
    ListQuery query() const;

private:
    Database &db_;
    QString table_;
    bool created_ = false;
};
