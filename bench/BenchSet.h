#pragma once

#include "data/Database.h"

#include <QTemporaryDir>
#include <memory>

// A throw-away account set for a benchmark: SQLite in a temporary folder, or
// PostgreSQL when KOVREL_BENCH_PG names a server ("host=… dbname=… user=…").
struct BenchSet {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    QString operatorId;

    explicit BenchSet(bool postgres);
    static bool postgresAvailable();
    static const char *engineName(bool postgres) { return postgres ? "postgres" : "sqlite"; }
};
