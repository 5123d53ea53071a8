// Saving a voucher dated before 200,000 others repairs every later balance
// in one shift; compared with the bare SQL shift of the same rows.
#include "BenchSet.h"

#include "funds/DemoBooks.h"
#include "funds/JournalQuery.h"
#include "funds/VoucherService.h"

#include <benchmark/benchmark.h>


namespace {

struct BookOf200k {
    BenchSet set;
    QString account;
    explicit BookOf200k(bool pg) : set(pg)
    {
        DemoOptions o;
        o.accounts = 1;
        o.vouchers = 200000;
        o.from = QDate(2023, 1, 1);
        BuildDemoBooks(*set.db, o);
        set.settle();
        account = set.db->scalar(QStringLiteral("SELECT id FROM bankinfo")).toString();
    }
};

BookOf200k &book(bool pg)
{
    return SharedBenchSet<BookOf200k>(pg);
}

void BackdatedSave(benchmark::State &state)
{
    const bool pg = state.range(0);
    BookOf200k &b = book(pg);
    VoucherService s(*b.set.db);
    for (auto _ : state) {
        state.PauseTiming();
        Voucher v = s.newVoucher(b.set.operatorId);
        v.bankId = b.account;
        v.inoutDate = QDateTime(QDate(2023, 1, 1), QTime(0, 0));
        v.voucherWord = QStringLiteral("收");
        v.voucherNo = QStringLiteral("001");
        v.summary = v.chargeType = QStringLiteral("补录");
        v.inMoney = Money::fromCents(100);
        state.ResumeTiming();
        if (!s.save(v, false).ok())
            state.SkipWithError("save refused");
        state.PauseTiming();
        s.remove(v.id); // keep the book the same size
        state.ResumeTiming();
    }
    state.SetLabel(BenchSet::engineName(pg));
}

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

void engines(benchmark::internal::Benchmark *b)
{
    b->Arg(0);
    if (BenchSet::postgresAvailable())
        b->Arg(1);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BackdatedSave)->Apply(engines)->Iterations(10);
BENCHMARK(PlainShift)->Apply(engines)->Iterations(10);
BENCHMARK(JournalMonth)->Apply(engines);
