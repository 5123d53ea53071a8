// The statistics on 200,000 vouchers over three years and 3,000 partners
// with receivables settled over time: the journal summary for a year, the
// subject summary for a year, the receivable roll-forward by partner and
// the funds monthly report, each as the window computes it.
#include "BenchSet.h"

#include "data/Identifiers.h"
#include "funds/DemoBooks.h"
#include "stats/CategorySummary.h"
#include "stats/JournalSummary.h"
#include "stats/ReceivableSummary.h"
#include "stats/StatSheet.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times the statistics functions on one large set of books and then checks their figures against
// plain SQL sums. StatsSet builds the demo vouchers and adds the receivables; stats() hands it to
// the benchmarks by reference, and they fetch it before their timed loops so that building it is
// not measured. TiesOut runs the same functions over the whole of 2023 and fails if a total
// differs from the tables beneath it.
constexpr int kVouchers = 200000;
constexpr int kPartners = 3000;
constexpr int kItemsPerPartner = 10;
const QDate kFrom(2022, 1, 1);

struct StatsSet {
    BenchSet set;
    // Both kinds of data are written before settle() is called, so anything added to the set
    // belongs above that call.
    explicit StatsSet(bool pg) : set(pg)
    {
        DemoOptions o;
        o.accounts = 5;
        o.vouchers = kVouchers;
        o.from = kFrom;
        BuildDemoBooks(*set.db, o);
        addReceivables(*set.db);
        set.settle();
    }

    // 3,000 customers, each with items over the three years, most settled
    // in one or two lines a few weeks later.
    static void addReceivables(Database &db)
    {
        // The fixed seed gives the same receivables on every run and both engines. Values are
        // taken with % since the generator's sequence is laid down by the standard, while that of
        // the library's distributions is not. Adding or moving a rnd() call changes all the data
        // after it.
        std::mt19937 rnd(7);
        Transaction tx(db);
        const QStringList partners = NewIds(db, QStringLiteral("ClientInfo"), kPartners);
        Database::Prepared partner = db.prepare(QStringLiteral(
            "INSERT INTO clientinfo (id, type, client_name, pay_day, if_valid) VALUES (?, '2', ?, ?, '0')"));
        const QString family = QStringLiteral("赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜");
        for (int i = 0; i < kPartners; ++i)
            partner.run({partners[i], QStringLiteral("%1氏商贸%2号").arg(family[i % family.size()]).arg(i), 30 + int(rnd() % 60)});
        const int items = kPartners * kItemsPerPartner;
        const QStringList itemIds = NewIds(db, QStringLiteral("Account_Money"), items);
        // Two ids per item is the upper limit, as an item gets at most two lines. Ids beyond the
        // final value of "lines" are simply not used.
        const QStringList lineIds = NewIds(db, QStringLiteral("Account_Money_Rel"), items * 2);
        Database::Prepared item = db.prepare(QStringLiteral(
            "INSERT INTO account_money (id, io_type, client_id, bill_type, inout_date, summary, inout_money, haved_money, state) "
            "VALUES (?, '1', ?, '销售应收款', ?, '货款', ?, ?, ?)"));
        Database::Prepared line = db.prepare(QStringLiteral(
            "INSERT INTO account_money_rel (id, rel_id, happen_date, pay_money, haved_money) VALUES (?, ?, ?, ?, 0)"));
        int lines = 0;
        for (int i = 0; i < items; ++i) {
            // The last possible day is 30 December 2024.
            const QDate day = kFrom.addDays(int(rnd() % 1095));
            const qint64 amount = (1000 + qint64(rnd() % 100000)) * 100;
            qint64 settled = 0;
            const int parts = int(rnd() % 3); // 0, 1 or 2 lines
            for (int p = 0; p < parts; ++p) {
                // The last line takes whatever is still open, so an item ends either untouched or
                // settled in full. For an amount of 100,100 in two lines, both are 50,050.
                const qint64 pay = p + 1 == parts ? amount - settled : amount / 2;
                // The first line falls 20 to 59 days after the item, the second 20 to 98. The two
                // are drawn separately, so the second can carry the earlier date. Lines of late
                // items reach into 2025.
                line.run({lineIds[lines++], itemIds[i], day.addDays(20 + int(rnd() % 40) * (p + 1)), pay});
                settled += pay;
            }
            // The item is written after its lines because haved_money and state depend on their
            // sum. Partners are taken in turn, which gives each exactly kItemsPerPartner items.
            item.run({itemIds[i], partners[i % kPartners], day, amount, settled,
                      settled == 0 ? QStringLiteral("0") : settled < amount ? QStringLiteral("1") : QStringLiteral("2")});
        }
        tx.commit();
    }
};

StatsSet &stats(bool pg)
{
    return SharedBenchSet<StatsSet>(pg);
}

void JournalSummaryYear(benchmark::State &state)
{
    Database &db = *stats(state.range(0)).set.db;
    for (auto _ : state) {
        // The blank account covers all accounts together; TiesOut relies on this when it compares
        // the result with sums over whole tables.
        const QList<DaySummaryRow> rows = DailySummary(db, QString(), QDate(2023, 1, 1), QDate(2023, 12, 31), false);
        state.counters["days"] = rows.size();
    }
}

void JournalSummaryChartYear(benchmark::State &state)
{
    Database &db = *stats(state.range(0)).set.db;
    // The series is used for nothing else, so DoNotOptimize keeps the compiler from treating the
    // call as removable.
    for (auto _ : state)
        benchmark::DoNotOptimize(BalanceSeries(db, QDate(2023, 1, 1), QDate(2023, 12, 31)));
}

void SubjectSummaryYear(benchmark::State &state)
{
    Database &db = *stats(state.range(0)).set.db;
    CategoryFilter f;
    f.from = QDate(2023, 1, 1);
    f.to = QDate(2023, 12, 31);
    for (auto _ : state) {
        const QList<SubjectSummaryRow> rows = SubjectSummary(db, f);
        state.counters["rows"] = rows.size();
    }
}

void ReceivableByPartner(benchmark::State &state)
{
    Database &db = *stats(state.range(0)).set.db;
    RollFilter f;
    f.from = QDate(2023, 6, 1);
    f.to = QDate(2023, 6, 30);
    // A fixed date in place of the current one keeps the input the same whatever day the benchmark
    // runs.
    f.today = QDate(2024, 12, 31);
    for (auto _ : state) {
        const QList<RollRow> rows = ReceivableRollForward(db, f);
        state.counters["partners"] = rows.size();
    }
}

// What the window does with them: the rows into its grid's sheet and the
// grid's count, sums and keys read back.
void ReceivableByPartnerInGrid(benchmark::State &state)
{
    Database &db = *stats(state.range(0)).set.db;
    RollFilter f;
    f.from = QDate(2023, 6, 1);
    f.to = QDate(2023, 6, 30);
    f.today = QDate(2024, 12, 31);
    // One sheet serves all passes and is published to anew each time, while the model is built
    // afresh. Rows and count are therefore fetched again on every pass.
    StatSheet sheet(db, QStringLiteral("bench"));
    for (auto _ : state) {
        ListModel m(db);
        m.setColumns({ListColumn::text(QStringLiteral("key_name"), QStringLiteral("客户名称")),
                      ListColumn::money(QStringLiteral("end_money"), QStringLiteral("期末应收款"))});
        m.setQuery(sheet.publish(RollTable(ReceivableRollForward(db, f))));
        state.counters["rows"] = m.rowCount();
    }
}

void FundsMonthly(benchmark::State &state)
{
    Database &db = *stats(state.range(0)).set.db;
    for (auto _ : state) {
        // June 2023 lies well inside the data, so the opening balances have some 17 months of
        // vouchers behind them.
        const QList<FundReportRow> rows = FundReport(db, QDate(2023, 6, 1), QDate(2023, 6, 30));
        state.counters["accounts"] = rows.size();
    }
}

// Every figure ties out to the journals and registers, summed directly.
void TiesOut(benchmark::State &state)
{
    Database &db = *stats(state.range(0)).set.db;
    auto sum = [&](const QString &sql, const QVariantList &params = {}) { return Money::fromDb(db.scalar(sql, params)); };
    for (auto _ : state) {
        const QDate from(2023, 1, 1), to(2023, 12, 31);
        // The upper bound is the start of the following day and is excluded. A voucher at 17:00 on
        // 31 December 2023 counts, one at 00:00 on 1 January 2024 does not.
        const QVariantList range{from.startOfDay(), to.addDays(1).startOfDay()};
        const Money in = sum(QStringLiteral("SELECT %1 FROM charge_inout WHERE inout_date >= ? AND inout_date < ?")
                                 .arg(db.sumMoney(QStringLiteral("in_money"))), range);
        // The closing balance is built from the accounts' opening money plus every movement before
        // 2024, those of 2022 included. That is why only the upper bound is bound here.
        const Money closing = sum(QStringLiteral("SELECT %1 FROM bankinfo").arg(db.sumMoney(QStringLiteral("begin_money"))))
                            + sum(QStringLiteral("SELECT %1 FROM charge_inout WHERE inout_date < ?")
                                      .arg(db.sumMoney(QStringLiteral("in_money - out_money"))), {range[1]});
        const QList<DaySummaryRow> days = DailySummary(db, QString(), from, to, false);
        Money dayIn;
        for (const DaySummaryRow &d : days)
            dayIn += d.inMoney;
        Money fundIn, fundEnd;
        for (const FundReportRow &r : FundReport(db, from, to)) {
            fundIn += r.inMoney;
            fundEnd += r.endMoney;
        }
        CategoryFilter f;
        f.from = from;
        f.to = to;
        Money subjectIn;
        // The total is picked out by its label among the subject rows. Adding up all the rows
        // would count the income again through its total.
        for (const SubjectSummaryRow &r : SubjectSummary(db, f))
            if (r.svalue == kIncomeTotalText)
                subjectIn = r.inMoney;
        // Income is decided by the voucher's charge_type being listed under the income domain in
        // refcode, so this sum can be smaller than "in", which takes every voucher.
        const Money incomeLines = sum(QStringLiteral("SELECT %1 FROM charge_inout ci WHERE ci.inout_date >= ? AND ci.inout_date < ? "
                                                     "AND ci.charge_type IN (SELECT low_value FROM refcode WHERE domain_no = ?)")
                                          .arg(db.sumMoney(QStringLiteral("ci.in_money"))),
                                      {range[0], range[1], QStringLiteral("收入科目")});
        RollFilter rf;
        rf.from = from;
        rf.to = to;
        rf.today = QDate(2024, 12, 31);
        Money rollEnd;
        for (const RollRow &r : ReceivableRollForward(db, rf))
            rollEnd += r.endMoney;
        // Settlements count by the day they happened, not by the item's haved_money, which already
        // holds later payments. An item of November 2023 paid in January 2024 is still owed in
        // full at the end of 2023.
        const Money owed = sum(QStringLiteral("SELECT %1 FROM account_money WHERE io_type = '1' AND inout_date < ?")
                                   .arg(db.sumMoney(QStringLiteral("inout_money"))), {range[1]})
                         - sum(QStringLiteral("SELECT %1 FROM account_money_rel WHERE happen_date < ?")
                                   .arg(db.sumMoney(QStringLiteral("pay_money"))), {range[1]});
        // The summary must have a row for each day of 2023, with or without vouchers. The size
        // test also has to come first: it stops the evaluation before days.last() is called on an
        // empty list.
        const bool ok = days.size() == 365 && dayIn == in && fundIn == in && fundEnd == closing
                     && days.last().endMoney == closing && subjectIn == incomeLines && rollEnd == owed;
        if (!ok)
            state.SkipWithError("a statistics figure does not tie out to the journals");
        state.counters["ties_out"] = ok ? 1 : 0;
    }
}

BENCHMARK(JournalSummaryYear)->Apply(OnEachEngine);
BENCHMARK(JournalSummaryChartYear)->Apply(OnEachEngine);
BENCHMARK(SubjectSummaryYear)->Apply(OnEachEngine);
BENCHMARK(ReceivableByPartner)->Apply(OnEachEngine);
BENCHMARK(ReceivableByPartnerInGrid)->Apply(OnEachEngine);
BENCHMARK(FundsMonthly)->Apply(OnEachEngine);
// One pass is enough, as the check reads the same data each time and would only repeat its answer.
BENCHMARK(TiesOut)->Apply(OnEachEngine)->Iterations(1);

} // namespace
