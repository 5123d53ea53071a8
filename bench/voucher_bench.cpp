// Saving a voucher dated before 200,000 others repairs every later balance
// in one shift; compared with the bare SQL shift of the same rows. Saves are
// measured with the change log and without it (second argument 1 / 0), and
// the history of a voucher with 50 versions is read from a log of 200,000 rows.
#include "BenchSet.h"

#include "audit/RecordHistory.h"
#include "data/ChangeLog.h"
#include "funds/JournalQuery.h"
#include "funds/VoucherService.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>


namespace {

struct BookOf200k {
    BenchSet set;
    QString account;
    explicit BookOf200k(bool pg) : set(pg)
    {
        account = FillOneAccount(*set.db, 200000);
        set.settle();
    }
};

BookOf200k &book(bool pg)
{
    return SharedBenchSet<BookOf200k>(pg);
}

// Saves one voucher at the moment given, then deletes it (untimed) so the
// book keeps its size. Saves with the change log and without it take turns
// (with, without, without, with, …: neither always follows the other), so
// both meet the same load; each side reports its median, and the ratio.
void SaveWithAndWithoutLog(benchmark::State &state, const QDateTime &moment)
{
    const bool pg = state.range(0);
    BookOf200k &b = book(pg);
    VoucherService s(*b.set.db);
    std::vector<double> ms[2];
    int turn = 0;
    for (auto _ : state) {
        const int place = turn++ % 4;
        const bool logged = place == 0 || place == 3;
        Voucher v = s.newVoucher(b.set.operatorId);
        v.bankId = b.account;
        v.inoutDate = moment;
        v.voucherWord = QStringLiteral("收");
        v.voucherNo = QStringLiteral("001");
        v.summary = v.chargeType = QStringLiteral("补录");
        v.inMoney = Money::fromCents(100);
        SuspendChangeLogForBenchmark(*b.set.db, !logged);
        QElapsedTimer timer;
        timer.start();
        if (!s.save(v, false).ok())
            state.SkipWithError("save refused");
        ms[logged].push_back(timer.nsecsElapsed() / 1e6);
        s.remove(v.id);
        SuspendChangeLogForBenchmark(*b.set.db, false);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double with = median(ms[1]), without = median(ms[0]);
    state.counters["logged_ms"] = with;
    state.counters["unlogged_ms"] = without;
    state.counters["ratio"] = without > 0 ? with / without : 0;
    state.SetLabel(BenchSet::engineName(pg));
}

// Before every other voucher: the whole account's balances move.
void BackdatedSave(benchmark::State &state)
{
    SaveWithAndWithoutLog(state, QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
}

// The everyday save: after every other voucher, nothing to repair; where
// the log's share of the work is largest.
void LatestSave(benchmark::State &state)
{
    SaveWithAndWithoutLog(state, QDateTime(QDate(2035, 1, 1), QTime(9, 0)));
}

// The versions of a voucher edited 49 times, read for people, among the 200,000 rows the
// book's own vouchers left in the log.
void HistoryOf50Versions(benchmark::State &state)
{
    const bool pg = state.range(0);
    BookOf200k &b = book(pg);
    VoucherService s(*b.set.db);
    static QString ids[2];
    if (ids[pg].isEmpty()) {
        Voucher v = s.newVoucher(b.set.operatorId);
        v.bankId = b.account;
        v.inoutDate = QDateTime(QDate(2034, 6, 1), QTime(9, 0));
        v.voucherWord = QStringLiteral("收");
        v.voucherNo = QStringLiteral("001");
        v.summary = v.chargeType = QStringLiteral("反复修改");
        for (int i = 0; i < 50; ++i) {
            v.inMoney = Money::fromCents(100 + i);
            v.note = QStringLiteral("第%1次修改").arg(i);
            if (!s.save(v, false).ok())
                state.SkipWithError("save refused");
        }
        ids[pg] = v.id;
    }
    size_t versions = 0;
    for (auto _ : state) {
        versions = RecordHistory(*b.set.db, b.set.operatorId).view(QStringLiteral("charge_inout"), ids[pg]).versions.size();
        benchmark::DoNotOptimize(versions);
    }
    state.counters["versions"] = double(versions);
    state.counters["log rows"] = b.set.db->scalar(QStringLiteral("SELECT count(*) FROM change_log")).toDouble();
    state.SetLabel(BenchSet::engineName(pg));
}

// Shifts the end balance of every row of the account by 100, the cents of the voucher in
// BackdatedSave. The commit belongs to the timed part; the opposite UPDATE runs untimed and brings
// the balances back, so each pass starts from the same figures.
void PlainShift(benchmark::State &state)
{
    const bool pg = state.range(0);
    BookOf200k &b = book(pg);
    for (auto _ : state) {
        Transaction tx(*b.set.db);
        b.set.db->exec(QStringLiteral("UPDATE charge_inout SET end_money = end_money + 100 WHERE bank_id = ?"), {b.account});
        tx.commit();
        state.PauseTiming();
        b.set.db->exec(QStringLiteral("UPDATE charge_inout SET end_money = end_money - 100 WHERE bank_id = ?"), {b.account});
        state.ResumeTiming();
    }
    state.SetLabel(BenchSet::engineName(pg));
}

void JournalMonth(benchmark::State &state)
{
    const bool pg = state.range(0);
    BookOf200k &b = book(pg);
    size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        ForEachJournalRow(*b.set.db, b.account, QDate(2023, 6, 1).startOfDay(), QDate(2023, 7, 1).startOfDay(),
                          [&](const JournalRow &r) {
                              benchmark::DoNotOptimize(r.endMoney);
                              ++rows;
                          });
    }
    state.counters["rows"] = double(rows);
    state.SetLabel(BenchSet::engineName(pg));
}

// What `check` adds: the whole chain of 200,000 log rows verified.
void VerifyChain(benchmark::State &state)
{
    const bool pg = state.range(0);
    BookOf200k &b = book(pg);
    bool sound = false;
    for (auto _ : state) {
        sound = !VerifyChangeLog(*b.set.db).has_value();
        benchmark::DoNotOptimize(sound);
    }
    if (!sound)
        state.SkipWithError("the chain does not verify");
    state.counters["log rows"] = b.set.db->scalar(QStringLiteral("SELECT count(*) FROM change_log")).toDouble();
    state.SetLabel(BenchSet::engineName(pg));
}

// Arg 0 becomes pg = false and Arg 1 becomes pg = true through state.range(0). BENCHMARK applies
// this before main() runs, so PostgreSQL is probed at start-up, and without it only the 0 variants
// exist.
void engines(benchmark::internal::Benchmark *b)
{
    b->Arg(0);
    if (BenchSet::postgresAvailable())
        b->Arg(1);
    // Wall-clock time counts the waiting for a database server, which this process's CPU time
    // would leave out.
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BackdatedSave)->Apply(engines)->Iterations(20);
BENCHMARK(LatestSave)->Apply(engines)->Iterations(400);
BENCHMARK(HistoryOf50Versions)->Apply(engines);
BENCHMARK(VerifyChain)->Apply(engines)->Iterations(3);
BENCHMARK(PlainShift)->Apply(engines)->Iterations(10);
BENCHMARK(JournalMonth)->Apply(engines);
