#pragma once

#include "Database.h"

#include <QStringList>
#include <vector>

// The tables of an account set, defined once and written out for each engine.
namespace Schema {

enum class ColumnType { Varchar, Text, Money, DateTime, Int, BigInt, Float, Blob };

struct Column {
    QString name;
    ColumnType type;
    int length = 0; // varchar only
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name; // lower case, as every statement writes it
    std::vector<Column> columns;
    QString primaryKey; // empty: none
    std::vector<Index> indexes;
    int sinceVersion = 0; // the schema version that added it; 0: every set has it
    bool lookup = false;  // reference data (post codes and the like), not the books
    // Percent of each page filled on a server (0: the engine's own). Rows
    // whose stored balance every backdated save rewrites leave room on the
    // page, so the server writes the new version beside the old without
    // touching any index (no index holds the balance).
    int fillFactor = 0;
};

// Version written into a new set ("数据库版本"); raised by each schema change.
inline constexpr int kVersion = 20261221; // the change log
// Before this version a statement line's stored balance ran bank debit minus
// credit; from it on, money held (credit minus debit), as the bank prints it.
inline constexpr int kStatementHeldBalanceVersion = 20261218;
// From this version the running-balance tables leave room on each page
// (Table::fillFactor); older server sets are given it by the migration.
inline constexpr int kBalanceRoomVersion = 20261220;
// The fill factor of the running-balance tables: half a page free, room for
// every row's next version when one save rewrites them all.
inline constexpr int kBalanceFillFactor = 50;
// The change log and its chain head.
inline constexpr int kChangeLogVersion = 20261221;

const std::vector<Table> &AccountSetTables();
const Table *FindTable(const QString &name);

QStringList CreateStatements(const Table &table, Dialect dialect);

// Creates every table and index of an account set in an empty database.
void CreateAccountSetTables(Database &db);

} // namespace Schema
