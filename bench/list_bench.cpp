// Opening a list of 200,000 vouchers: the row count, the footer sums and the
// key snapshot, then the first screen of rows; a title-click sort; a jump to
// a far page; the whole list written to a workbook.
#include "BenchSet.h"

#include "framework/ExcelExport.h"
#include "framework/ListModel.h"
#include "funds/DemoBooks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int kRows = 200000;
constexpr int kScreen = 40; // rows of a first screen

// One account's vouchers, filled once per engine. The benchmarks share the set, so they must leave
// its rows as they are.
struct ListOf200k {
    BenchSet set;
    explicit ListOf200k(bool pg) : set(pg)
    {
        DemoOptions o;
        o.accounts = 1;
        o.vouchers = kRows;
        o.from = QDate(2023, 1, 1);
        BuildDemoBooks(*set.db, o);
        set.settle();
    }
};

ListOf200k &list(bool pg)
{
    return SharedBenchSet<ListOf200k>(pg);
}

// The positions matter: SortByTitle sorts by column 5, which is in_money when the record number is
// column 0, and ExportAll lists columns 0 to 7. Adding or moving a column means changing both.
QList<ListColumn> columns()
{
    return {ListColumn::recNo(),
            ListColumn::of(ColumnKind::Date, QStringLiteral("inout_date"), QStringLiteral("日期")),
            ListColumn::text(QStringLiteral("voucher_word"), QStringLiteral("凭证字")),
            ListColumn::text(QStringLiteral("voucher_no"), QStringLiteral("凭证号")),
            ListColumn::text(QStringLiteral("summary"), QStringLiteral("摘要")),
            ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额")),
            ListColumn::money(QStringLiteral("out_money"), QStringLiteral("贷方金额")),
            ListColumn::money(QStringLiteral("end_money"), QStringLiteral("余额"), 100, false)};
}

ListQuery query()
{
    ListQuery q;
    // The aliases are the field names that columns() and the ordering refer to, so they have to be
    // renamed together.
    q.sql = QStringLiteral("SELECT ci.id AS id, ci.inout_date AS inout_date, ci.voucher_word AS voucher_word, "
                           "ci.voucher_no AS voucher_no, ci.summary AS summary, ci.in_money AS in_money, "
                           "ci.out_money AS out_money, ci.end_money AS end_money "
                           "FROM charge_inout ci INNER JOIN bankinfo b ON ci.bank_id = b.id WHERE b.state = ?");
    q.params = {QStringLiteral("1")};
    // Many vouchers can share a date; the id breaks the tie, so that the order is the same each
    // time and pages neither repeat nor miss a row.
    q.orderBy = QStringLiteral("inout_date DESC, id");
    return q;
}

void showScreen(ListModel &m, int first)
{
    // Stops at the row count, so a list shorter than a screen is read to its end. Reading each
    // cell is what makes the model fetch the rows.
    for (int r = first; r < first + kScreen && r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            benchmark::DoNotOptimize(m.data(m.index(r, c)));
}

void OpenList(benchmark::State &state)
{
    ListOf200k &l = list(state.range(0));
    for (auto _ : state) {
        ListModel m(*l.set.db);
        m.setColumns(columns());
        m.setQuery(query());
        showScreen(m, 0);
        benchmark::DoNotOptimize(m.footerSum(QStringLiteral("in_money")));
        state.counters["rows"] = m.rowCount();
    }
}

void SortByTitle(benchmark::State &state)
{
    ListOf200k &l = list(state.range(0));
    // The model is opened before the loop, so only the sort and the first screen after it are
    // timed.
    ListModel m(*l.set.db);
    m.setColumns(columns());
    m.setQuery(query());
    bool up = true;
    for (auto _ : state) {
        m.sort(5, up ? Qt::AscendingOrder : Qt::DescendingOrder);
        showScreen(m, 0);
        // Turns the direction round, so each pass asks for an order the list does not already
        // have.
        up = !up;
    }
}

void JumpToFarPage(benchmark::State &state)
{
    ListOf200k &l = list(state.range(0));
    ListModel m(*l.set.db);
    m.setColumns(columns());
    m.setQuery(query());
    int first = kRows / 2;
    for (auto _ : state) {
        showScreen(m, first);
        // The modulus is 199,960, so first is at most 199,959 and the last row read is 199,998: a
        // full screen always fits.
        first = (first + 7919 * ListModel::kPageSize) % (kRows - kScreen); // a page not cached yet
    }
    state.counters["cached_pages"] = m.cachedPages();
}

void ExportAll(benchmark::State &state)
{
    ListOf200k &l = list(state.range(0));
    ListModel m(*l.set.db);
    m.setColumns(columns());
    m.setQuery(query());
    const QString file = l.set.dir.filePath(QStringLiteral("list.xlsx"));
    for (auto _ : state) {
        // The export returns a text that is empty on success, so anything in it counts as a
        // failure.
        if (!ExportListToXlsx(file, m, {0, 1, 2, 3, 4, 5, 6, 7}).isEmpty())
            state.SkipWithError("export failed");
    }
    state.counters["cached_pages"] = m.cachedPages();
}

void Engines(benchmark::internal::Benchmark *b)
{
    b->Arg(0);
    if (BenchSet::postgresAvailable())
        b->Arg(1);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(OpenList)->Apply(Engines);
BENCHMARK(SortByTitle)->Apply(Engines);
BENCHMARK(JumpToFarPage)->Apply(Engines);
// A single pass, as it writes all 200,000 rows to the workbook.
BENCHMARK(ExportAll)->Apply(Engines)->Iterations(1);

} // namespace
