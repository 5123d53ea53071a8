// The matcher on 10,000 vouchers against 10,000 statement lines, and the
// query-per-voucher way it replaced.
#include "BenchSet.h"

#include "core/Money.h"
#include "data/Identifiers.h"
#include "funds/RunningBalance.h"
#include "reconcile/ReconcileService.h"
#include "reconcile/ReconciliationStatement.h"

#include <benchmark/benchmark.h>

#include <functional>


namespace {

// Times ReconcileService::autoMatch, the lookup loop it replaced and the mid-year statement, all
// on data made by the two fill overloads. The general fill writes each pair into charge_inout and
// check_bank under one new account; the short one supplies the 10,000 varied pairs. Because a
// match leaves ticks in both tables, the matcher benchmarks call untickAll with the clock stopped
// before each pass. range(0) chooses the engine throughout: 0 by default, 1 for PostgreSQL.
constexpr int kRows = 10000;

// One voucher and the statement line the bank books for it.
struct Pair {
    QDateTime voucherAt;
    QDate lineDay;
    // A receipt has its amount in "in" and a zero "out", a payment the reverse. fill swaps the two
    // for the bank's row, so pairOf must not swap them itself.
    Money in, out; // the company's side
    QString number;
};

// A bank account opened on the day given, with count vouchers and as many
// statement lines, the i-th pair as pairOf(i) says.
QString fill(Database &db, QDate opened, int count, const std::function<Pair(int)> &pairOf)
{
    const QString bank = NewId(db, QStringLiteral("BankInfo"));
    db.exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_date) VALUES (?, '工行', '1', '1', ?)"),
            {bank, opened});
    // The ids and all the rows of both tables go into one transaction, so the inserts do not each
    // pay for a commit of their own.
    Transaction tx(db);
    const QStringList vouchers = NewIds(db, QStringLiteral("Charge_Inout"), count);
    const QStringList lines = NewIds(db, QStringLiteral("Check_Bank"), count);
    auto v = db.prepare(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, in_money, out_money, invoice_no, state, check_state) "
                                       "VALUES (?, ?, ?, ?, ?, ?, '1', '0')"));
    auto l = db.prepare(QStringLiteral("INSERT INTO check_bank (id, bank_id, inout_date, in_money, out_money, invoice_no, state, check_state) "
                                       "VALUES (?, ?, ?, ?, ?, ?, '1', '0')"));
    for (int i = 0; i < count; ++i) {
        const Pair p = pairOf(i);
        const QVariant in = QVariant::fromValue(p.in), out = QVariant::fromValue(p.out);
        v.run({vouchers[i], bank, p.voucherAt, in, out, p.number});
        // Money the company receives is booked by the bank on the opposite side: a receipt of
        // 179.19 is in_money on the voucher and out_money on the statement line. The matcher has
        // to compare the columns crosswise.
        l.run({lines[i], bank, p.lineDay.startOfDay(), out, in, p.number}); // the bank's side
    }
    tx.commit();
    return bank;
}

QString fill(Database &db)
{
    return fill(db, QDate(2024, 1, 1), kRows, [](int i) {
        // Days run from 1 January to 25 December 2024 and then start over, so each day holds 27 or
        // 28 pairs. The latest line falls on 27 December, inside the period given to autoMatch.
        const QDate day = QDate(2024, 1, 1).addDays(i % 360);
        // Amounts run from 100.00 to 5,099.99. With i = 64, 64 * 7919 = 506816, which leaves 6816
        // and gives 168.16. 7919 shares no factor with 500000, so no two of the 10,000 rows have
        // the same amount.
        const Money amount = Money::fromCents(10000 + (i * 7919) % 500000);
        // The same remainder sets the booking delay below: payments (remainder 0) are booked on
        // the voucher's own day, receipts one or two days later.
        const bool receipt = i % 3 != 0;
        // The bank books it a day or two later.
        return Pair{day.startOfDay().addSecs(9 * 3600), day.addDays(i % 3), receipt ? amount : Money(),
                    receipt ? Money() : amount, QStringLiteral("N%1").arg(i)};
    });
}

// Clears the ticks of every account, which is enough here because each benchmark fills its own
// set. Without it the second pass would find its rows already ticked and measure next to nothing.
void untickAll(Database &db)
{
    db.exec(QStringLiteral("UPDATE charge_inout SET check_state = '0', check_id = NULL"));
    db.exec(QStringLiteral("UPDATE check_bank SET check_state = '0', check_id = NULL"));
}

void Matcher(benchmark::State &state)
{
    const bool pg = state.range(0);
    BenchSet set(pg);
    const QString bank = fill(*set.db);
    ReconcileService r(*set.db);
    int paired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        untickAll(*set.db);
        state.ResumeTiming();
        // The final 30 is the tolerance in days, the same span QueryPerVoucher writes out as d -
        // 30 to d + 30, so the two timings can be compared.
        paired = r.autoMatch({bank, QDate(2024, 1, 1), QDate(2024, 12, 31), true, true, 30}, QStringLiteral("出纳")).paired;
    }
    state.counters["paired"] = paired;
    state.SetLabel(BenchSet::engineName(pg));
}

// A long run of one amount (a daily fee of 15.00 for 20,000 days)
// matched within 3 days: each voucher finds its line a few steps away, never
// walking back through the lines already paired.
void MatcherOnOneAmount(benchmark::State &state)
{
    const bool pg = state.range(0);
    BenchSet set(pg);
    Database &db = *set.db;
    // The last fee falls in October 2074, which is why the period passed to autoMatch reaches to
    // 2080.
    constexpr int kDays = 20000;
    const QString bank = fill(db, QDate(2020, 1, 1), kDays, [](int i) {
        const QDate day = QDate(2020, 1, 1).addDays(i);
        // Amount and number are the same in every pair, so only the date tells one fee from the
        // next.
        return Pair{day.startOfDay(), day, Money(), Money::fromCents(1500), QString()};
    });
    ReconcileService r(db);
    int paired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        untickAll(db);
        state.ResumeTiming();
        paired = r.autoMatch({bank, QDate(2020, 1, 1), QDate(2080, 1, 1), false, true, 3}, QStringLiteral("出纳")).paired;
    }
    // A matcher that got faster by leaving vouchers unpaired would look like an improvement; this
    // turns such a run into an error.
    if (paired != kDays)
        state.SkipWithError("not every fee was paired");
    state.counters["paired"] = paired;
    state.SetLabel(BenchSet::engineName(pg));
}

// The old way: one statement-line query per voucher, first row taken.
void QueryPerVoucher(benchmark::State &state)
{
    const bool pg = state.range(0);
    BenchSet set(pg);
    const QString bank = fill(*set.db);
    for (auto _ : state) {
        int found = 0;
        // Reading the vouchers is part of the measured time. Nothing is written, so the passes
        // need no unticking in between.
        QSqlQuery q = set.db->exec(QStringLiteral("SELECT id, in_money, out_money, invoice_no, inout_date FROM charge_inout "
                                                  "WHERE bank_id = ? ORDER BY inout_date"),
                                   {bank});
        while (q.next()) {
            const QDateTime d = Database::toDateTime(q.value(4));
            // Values 2 and 1 are bound in that order because the bank's sides are swapped. The
            // window must also reach backwards: a payment's line is stamped 00:00 and its voucher
            // 09:00 on the same day, so the line comes nine hours earlier.
            QSqlQuery m = set.db->exec(QStringLiteral("SELECT id FROM check_bank WHERE bank_id = ? AND in_money = ? AND out_money = ? "
                                                      "AND invoice_no = ? AND inout_date >= ? AND inout_date <= ?"),
                                       {bank, q.value(2), q.value(1), q.value(3), d.addDays(-30), d.addDays(30)});
            if (m.next())
                ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(BenchSet::engineName(pg));
}

// The reconciliation statement at mid-year of the 10,000 pairs (range 1:
// matched, else every row of the half-year unticked and an item), and the
// list of all bank accounts (range 2) at the same cut-off.
void Statement(benchmark::State &state)
{
    const bool pg = state.range(0), matched = state.range(1), list = state.range(2);
    BenchSet set(pg);
    Database &db = *set.db;
    const QString bank = fill(db);
    // The inserts in fill name no balance column, so the running balances of both ledgers are
    // worked out here, from the opening day and before any statement is drawn up.
    RecalcBalancesFrom(db, Ledger::Vouchers, bank, QDate(2024, 1, 1).startOfDay());
    RecalcBalancesFrom(db, Ledger::StatementLines, bank, QDate(2024, 1, 1).startOfDay());
    if (matched)
        ReconcileService(db).autoMatch({bank, QDate(2024, 1, 1), QDate(2024, 12, 31), true, true, 30}, QStringLiteral("出纳"));
    ReconciliationStatementService s(db);
    // The cut-off splits some pairs even when all are matched: vouchers of 30 June have their line
    // on 1 July. That is day offset 181, which occurs 28 times in the 10,000 rows.
    const QDate cutoff(2024, 6, 30);
    const ListQuery all = s.summaryQuery(cutoff);
    qsizetype items = 0;
    for (auto _ : state) {
        if (list) {
            // Covers running the list query and fetching its first row; the SQL itself was built
            // once before the loop.
            QSqlQuery q = db.exec(all.sql, all.params);
            if (!q.next())
                state.SkipWithError("no account listed");
            continue;
        }
        const ReconciliationStatement r = s.statement(bank, cutoff);
        if (!r.agrees())
            state.SkipWithError("the statement does not agree");
        // Starts again on each pass, so the counter shows one statement's items and not the sum of
        // five passes. In the list runs it stays 0.
        items = 0;
        for (const auto &kind : r.items)
            items += kind.size();
    }
    state.counters["items"] = double(items);
    state.SetLabel(QStringLiteral("%1, %2, %3")
                       .arg(QLatin1String(BenchSet::engineName(pg)), matched ? QStringLiteral("matched") : QStringLiteral("unticked"),
                            list ? QStringLiteral("list of accounts") : QStringLiteral("statement"))
                       .toStdString());
}

void engines(benchmark::internal::Benchmark *b)
{
    b->Arg(0);
    if (BenchSet::postgresAvailable())
        b->Arg(1);
    // Wall-clock time is used because a database server works in its own process, and its share
    // would be missing from this process's CPU time.
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

} // namespace

BENCHMARK(Matcher)->Apply(engines);
BENCHMARK(MatcherOnOneAmount)->Apply(engines);
BENCHMARK(QueryPerVoucher)->Apply(engines);
BENCHMARK(Statement)
    ->Apply([](benchmark::internal::Benchmark *b) {
        // The argument order must agree with range(0), range(1) and range(2) in Statement. This
        // gives four runs on one engine and eight on two.
        for (int pg = 0; pg <= int(BenchSet::postgresAvailable()); ++pg)
            for (int matched : {1, 0})
                for (int list : {0, 1})
                    b->Args({pg, matched, list});
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
    });
