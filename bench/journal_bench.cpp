// The bank journal on a bank account of 200,000 vouchers, opened as the
// cashier opens it: the window with its account tree, then a month node and
// a year node. Measured: the time until the footer sums stand (the list's
// count, sums and key snapshot), until the first screen of rows is painted,
// the account book of a month, and the resident memory of the process.
#include "BenchSet.h"

#include "data/FormNames.h"
#include "framework/ui/ListGrid.h"
#include "funds/DemoBooks.h"
#include "funds/ui/AccountTree.h"
#include "funds/ui/BankBookWindow.h"
#include "funds/ui/BankJournalWindow.h"
#include "print/PrintJob.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTreeWidget>

namespace {

constexpr int kVouchers = 200000;

struct BankOf200k {
    BenchSet set;
    QString account;
    explicit BankOf200k(bool pg) : set(pg)
    {
        account = FillOneBankAccount(*set.db, kVouchers);
        set.settle();
    }
};

BankOf200k &bankOf(bool pg)
{
    return SharedBenchSet<BankOf200k>(pg);
}

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Opening the window: the account tree (years from one aggregate statement),
// the property list and the first search (the last month).
void OpenBankJournal(benchmark::State &state)
{
    BankOf200k &b = bankOf(state.range(0));
    for (auto _ : state) {
        BankJournalWindow w(*b.set.db);
        benchmark::DoNotOptimize(w.model()->rowCount());
    }
    state.counters["rss_mb"] = residentMb();
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

// One node of the open window: its first selection, then each search again
// (the "查询" button) until the footer sums stand and the first screen of
// rows is painted.
void OpenNode(benchmark::State &state, const std::optional<PeriodRange> &range)
{
    BankOf200k &b = bankOf(state.range(0));
    BankJournalWindow w(*b.set.db);
    w.resize(1280, 800);
    w.show();
    QCoreApplication::processEvents();
    // An account node keeps the range of the date pickers: all three years.
    w.dtFrom->setDate(QDate(2023, 1, 1));
    w.dtTo->setDate(QDate(2025, 12, 31));
    QElapsedTimer first;
    first.start();
    w.tvAccount->setCurrentItem(FindAccountNode(w.tvAccount, b.account, range));
    w.grid()->view()->viewport()->grab();
    state.counters["first_select_ms"] = ms(first);
    double footer = 0, rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w.BtnQueryClick(); // count, sums and the key snapshot
        const QString sums = w.grid()->footerText(w.model()->columnOfField(QStringLiteral("in_money")));
        footer += ms(t);
        benchmark::DoNotOptimize(sums);
        w.grid()->view()->viewport()->grab(); // the first screen of rows
        rows += ms(t);
    }
    state.counters["rows"] = w.model()->rowCount();
    state.counters["footer_ms"] = benchmark::Counter(footer, benchmark::Counter::kAvgIterations);
    state.counters["first_rows_ms"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
    state.counters["rss_mb"] = residentMb();
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

void MonthNode(benchmark::State &state)
{
    OpenNode(state, MonthRange(2024, 6));
}

void YearNode(benchmark::State &state)
{
    OpenNode(state, YearRange(2024));
}

// The account node over the whole span: all 200,000 vouchers.
void WholeAccount(benchmark::State &state)
{
    OpenNode(state, std::nullopt);
}

// What the whole account's list needs at the least, straight on the table:
// the count and the two sums, and the keys in the journal's order.
void WholeAccountBareSql(benchmark::State &state)
{
    BankOf200k &b = bankOf(state.range(0));
    Database &db = *b.set.db;
    const QVariantList params{b.account, QDate(2023, 1, 1).startOfDay(), QDate(2026, 1, 1).startOfDay()};
    const QString where = QStringLiteral(" FROM charge_inout WHERE bank_id = ? AND inout_date >= ? AND inout_date < ?");
    int keys = 0;
    for (auto _ : state) {
        QSqlQuery t = db.exec(QStringLiteral("SELECT count(*), %1, %2").arg(db.sumMoney(QStringLiteral("in_money")),
                                                                            db.sumMoney(QStringLiteral("out_money"))) + where,
                              params);
        t.next();
        benchmark::DoNotOptimize(t.value(1));
        QSqlQuery k = db.exec(QStringLiteral("SELECT id") + where + QStringLiteral(" ORDER BY inout_date DESC, id"), params);
        keys = 0;
        while (k.next()) {
            benchmark::DoNotOptimize(k.value(0).toString());
            ++keys;
        }
    }
    state.counters["rows"] = keys;
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

// The account book of one month laid out by the system template.
void BookMonth(benchmark::State &state)
{
    BankOf200k &b = bankOf(state.range(0));
    BankBookWindow w(*b.set.db);
    for (auto _ : state) {
        w.showAccount(b.account, MonthRange(2024, 6));
        benchmark::DoNotOptimize(w.pageCount());
    }
    state.counters["lines"] = w.lines().rows.size();
    state.counters["pages"] = w.pageCount();
    state.counters["rss_mb"] = residentMb();
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

// Printing the month as the journal's print command does: the list's rows
// and the parameters through the group's template, every page painted.
void PrintMonth(benchmark::State &state)
{
    BankOf200k &b = bankOf(state.range(0));
    BankJournalWindow w(*b.set.db);
    w.tvAccount->setCurrentItem(FindAccountNode(w.tvAccount, b.account, MonthRange(2024, 6)));
    int pages = 0;
    for (auto _ : state) {
        PrintSources src;
        src.main = PrintTable::fromList(*w.model());
        src.params = w.printParams();
        PrintJob job = PrepareByTemplate(*b.set.db, FormName::BankJournal, src);
        if (job.status != PrintJob::Status::Ready) {
            state.SkipWithError("no template");
            return;
        }
        pages = job.report->writePdf(b.set.dir.filePath(QStringLiteral("month.pdf"))) ? job.report->pageCount() : 0;
    }
    state.counters["rows"] = w.model()->rowCount();
    state.counters["pages"] = pages;
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

BENCHMARK(OpenBankJournal)->Apply(OnEachEngine)->Iterations(5);
BENCHMARK(MonthNode)->Apply(OnEachEngine)->Iterations(10);
BENCHMARK(YearNode)->Apply(OnEachEngine)->Iterations(5);
BENCHMARK(WholeAccount)->Apply(OnEachEngine)->Iterations(3);
BENCHMARK(WholeAccountBareSql)->Apply(OnEachEngine)->Iterations(3);
BENCHMARK(BookMonth)->Apply(OnEachEngine)->Iterations(1);
BENCHMARK(PrintMonth)->Apply(OnEachEngine)->Iterations(1);

} // namespace
