/*
 * Builds the database a benchmark runs on, fills it with demo books and closes it at the end of
 * the run. The constructor opens SQLite in the set's own folder, or empties a PostgreSQL schema
 * and uses that, then initialises the account set. The fill functions add vouchers, and settle()
 * belongs after them. Release hooks collected during the run are called by EndBenchRun().
 */
#include "BenchSet.h"

#include "data/AccountSetInit.h"
#include "funds/DemoBooks.h"
#include "data/Schema.h"

#include <QAtomicInt>

bool BenchSet::postgresAvailable()
{
    return !qEnvironmentVariableIsEmpty("KOVREL_BENCH_PG");
}

BenchSet::BenchSet(bool postgres)
{
    // Numbers the sets bench0, bench1 and so on, so two sets open at once do not share a name.
    static QAtomicInt n;
    const QString name = QStringLiteral("bench%1").arg(n.fetchAndAddRelaxed(1));
    if (postgres) {
        PgParams p = PgParams::fromConnInfo(qEnvironmentVariable("KOVREL_BENCH_PG"));
        db = Database::openPostgres(p, name);
        // Drops whatever the public schema holds, so KOVREL_BENCH_PG must name a database with
        // nothing to keep.
        db->exec(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"));
        db->exec(QStringLiteral("CREATE SCHEMA public"));
    } else {
        db = Database::openSqlite(dir.filePath(QStringLiteral("bench.kdb")), name);
    }
    InitializeAccountSet(*db, QStringLiteral("基准测试"));
    operatorId = db->scalar(QStringLiteral("SELECT id FROM userinfo WHERE user_no = 'admin'")).toString();
}

void BenchSet::settle()
{
    if (!db->isPostgres())
        return;
    QStringList tables;
    for (const Schema::Table &t : Schema::AccountSetTables())
        tables << t.name;
    db->exec(QStringLiteral("ANALYZE ") + tables.join(QStringLiteral(", ")));
}

namespace {
std::vector<std::function<void()>> &runEndHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
} // namespace

void AtBenchRunEnd(std::function<void()> release)
{
    runEndHooks().push_back(std::move(release));
}

void EndBenchRun()
{
    for (auto &release : runEndHooks())
        release();
    runEndHooks().clear();
}

QString FillOneAccount(Database &db, int vouchers)
{
    DemoOptions o;
    o.accounts = 1;
    o.vouchers = vouchers;
    o.from = QDate(2023, 1, 1);
    BuildDemoBooks(db, o);
    // There is no WHERE, so this relies on bankinfo holding just the one demo account.
    return db.scalar(QStringLiteral("SELECT id FROM bankinfo")).toString();
}

QString FillOneBankAccount(Database &db, int vouchers)
{
    const QString account = FillOneAccount(db, vouchers);
    // The demo's single account is the cash box; make it a bank account.
    db.exec(QStringLiteral("UPDATE bankinfo SET is_bank = '1', bank_name = '工商银行基本户' WHERE id = ?"), {account});
    return account;
}

void OnEachEngine(benchmark::internal::Benchmark *b)
{
    b->Arg(0);
    if (BenchSet::postgresAvailable())
        b->Arg(1);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
