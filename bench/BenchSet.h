#pragma once

#include "data/Database.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

// A throw-away account set for a benchmark: SQLite in a temporary folder, or
// PostgreSQL when KOVREL_BENCH_PG names a server ("host=… dbname=… user=…").
struct BenchSet {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    QString operatorId;

    explicit BenchSet(bool postgres);
    // After the bulk fill: the planner statistics a running server would
    // have gathered by itself meanwhile (a server only).
    void settle();
    static bool postgresAvailable();
    static const char *engineName(bool postgres) { return postgres ? "postgres" : "sqlite"; }
};

// Fills the set with demo books of one cash account from 2023 on; its id.
QString FillOneAccount(Database &db, int vouchers);
// The same, with that account made the bank account "工商银行基本户".
QString FillOneBankAccount(Database &db, int vouchers);

// Runs a benchmark on SQLite (arg 0), and on PostgreSQL (arg 1) when a
// server is named, in milliseconds of real time.
void OnEachEngine(benchmark::internal::Benchmark *b);

// Called by each benchmark program's main once the run is over, while the
// application object still lives: sets kept for the whole run are closed
// and their temporary folders removed there.
void EndBenchRun();
void AtBenchRunEnd(std::function<void()> release);

// One big set per engine, built on first use and kept for the whole run
// (several benchmarks read it), then released by EndBenchRun().
template <class T>
T &SharedBenchSet(bool postgres)
{
    static std::unique_ptr<T> sets[2];
    if (!sets[postgres]) {
        sets[postgres] = std::make_unique<T>(postgres);
        AtBenchRunEnd([postgres] { sets[postgres].reset(); });
    }
    return *sets[postgres];
}
