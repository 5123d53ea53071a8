// The administrator's change log at 200,000 rows: verifying the whole chain,
// and opening the log's list (count, key snapshot, first screen) unfiltered
// and filtered to one operator's deleted vouchers; the operator choices.
#include "BenchSet.h"

#include "audit/ChangeLogQuery.h"
#include "data/Session.h"
#include "framework/ListModel.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 200000;
// Gives 200 transactions. kRows must stay a multiple of this: the inner loop runs a full batch, so
// the last one would overshoot and VerifyChain's row count would no longer match.
constexpr int kPerTransaction = 1000;
constexpr int kScreen = 40;

struct LogOf200k {
    BenchSet set;
    QString other;
    explicit LogOf200k(bool pg) : set(pg)
    {
        Database &db = *set.db;
        const QStringList columns = {QStringLiteral("summary"), QStringLiteral("in_money"), QStringLiteral("out_money"),
                                     QStringLiteral("inout_date")};
        other = QStringLiteral("bench-operator-2");
        Session &s = CurrentSession();
        const QDateTime when(QDate(2024, 3, 5), QTime(9, 0));
        for (int done = 0; done < kRows; done += kPerTransaction) {
            // Two operators by turns, each transaction a mix of kinds.
            s.OperatorId = (done / kPerTransaction) % 2 ? other : set.operatorId;
            s.OperatorNo = (done / kPerTransaction) % 2 ? QStringLiteral("cn02") : QStringLiteral("admin");
            Transaction tx(db);
            for (int i = done; i < done + kPerTransaction; ++i) {
                // Three rows in a row share one voucher: i = 3, 4 and 5 all give v1. As 1000 is
                // not a multiple of 3, a voucher can straddle two batches: v333 has row 999 under
                // one operator and rows 1000 and 1001 under the other.
                const QString id = QStringLiteral("v%1").arg(i / 3);
                const QVariantList a{QStringLiteral("摘要%1").arg(i), QVariant::fromValue(Money::fromCents(i)), QVariant::fromValue(Money()), when};
                const QVariantList b{QStringLiteral("摘要%1改").arg(i), QVariant::fromValue(Money::fromCents(i + 1)),
                                     QVariant::fromValue(Money()), when};
                const BusinessKey key{QStringLiteral("acc1"), QStringLiteral("收"), QString::number(i / 3)};
                // The last two arguments are the values before and after. An insert has nothing
                // before, an update goes from a to b (one cent more and a changed summary), and a
                // delete starts from b and leaves nothing.
                switch (i % 3) {
                case 0: LogChange(db, QStringLiteral("charge_inout"), id, key, columns, {}, a); break;
                case 1: LogChange(db, QStringLiteral("charge_inout"), id, key, columns, a, b); break;
                default: LogChange(db, QStringLiteral("charge_inout"), id, key, columns, b, {}); break;
                }
            }
            tx.commit();
        }
        // The last batch, number 199, ran as the other operator, so the set's own id is put back
        // for what follows.
        s.OperatorId = set.operatorId;
        set.settle();
    }
};

LogOf200k &log(bool pg)
{
    return SharedBenchSet<LogOf200k>(pg);
}

void VerifyChain(benchmark::State &state)
{
    // The first call for an engine fills the whole log, so it stays outside the timed loop.
    LogOf200k &l = log(state.range(0));
    for (auto _ : state) {
        const ChangeLogCheck c = CheckChangeLog(*l.set.db, l.set.operatorId);
        // The count is compared too, so a check that stopped early cannot pass for a fast one.
        if (c.broken || c.rows != kRows)
            state.SkipWithError("the chain does not verify");
        state.counters["rows"] = double(c.rows);
    }
}

void openList(benchmark::State &state, const ChangeLogFilter &f)
{
    LogOf200k &l = log(state.range(0));
    for (auto _ : state) {
        // A new model for each pass, so that no count, key snapshot or cached page is carried over
        // from the pass before.
        ListModel m(*l.set.db);
        m.setColumns({ListColumn::of(ColumnKind::DateTime, QStringLiteral("changed_at"), QStringLiteral("时间")),
                      ListColumn::text(QStringLiteral("operator_text"), QStringLiteral("操作员")),
                      ListColumn::text(QStringLiteral("kind_text"), QStringLiteral("操作")),
                      ListColumn::text(QStringLiteral("record_kind"), QStringLiteral("记录类别")),
                      ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("帐户")),
                      ListColumn::text(QStringLiteral("doc_text"), QStringLiteral("凭证字号/单据号")),
                      ListColumn::text(QStringLiteral("content"), QStringLiteral("内容"))});
        m.setQuery(ChangeLogQuery(*l.set.db, l.set.operatorId).list(f));
        for (int r = 0; r < kScreen && r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                benchmark::DoNotOptimize(m.data(m.index(r, c)));
        state.counters["rows"] = m.rowCount();
    }
}

void OpenWholeLog(benchmark::State &state)
{
    openList(state, {});
}

void OpenOneOperatorsDeletes(benchmark::State &state)
{
    ChangeLogFilter f;
    // Fetching the log here builds it if need be, so the second operator's id is there to copy;
    // openList() then gets the same set.
    f.operatorId = log(state.range(0)).other;
    f.kind = ChangeKind::Delete;
    f.recordKind = QStringLiteral("charge_inout");
    openList(state, f);
}

// The window's operator choices: everyone who appears in the log.
void OperatorChoices(benchmark::State &state)
{
    LogOf200k &l = log(state.range(0));
    for (auto _ : state)
        state.counters["operators"] = double(ChangeLogQuery(*l.set.db, l.set.operatorId).operators().size());
}

void Engines(benchmark::internal::Benchmark *b)
{
    OnEachEngine(b);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

// Each pass walks all 200,000 rows, so the number of passes is fixed instead of left to the
// library.
BENCHMARK(VerifyChain)->Apply(Engines)->Iterations(3);
BENCHMARK(OpenWholeLog)->Apply(Engines);
BENCHMARK(OpenOneOperatorsDeletes)->Apply(Engines);
BENCHMARK(OperatorChoices)->Apply(Engines);
