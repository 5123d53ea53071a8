// The journal summary window "日记账汇总表" over 2000-2030 (11,323 days) on
// 200,000 vouchers, taken apart: the grouped reads, the chart, the report
// laid out from its template, the preview pane, and the whole 统计 as the
// cashier presses it. Tells where a long summary spends its time.
#include "BenchSet.h"

#include "funds/DemoBooks.h"
#include "print/PrintJob.h"
#include "print/ReportEngine.h"
#include "print/ui/ReportPageView.h"
#include "stats/JournalSummary.h"
#include "stats/ui/JournalSummaryWindow.h"
#include "stats/ui/StatChart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>

namespace {

const QDate kFrom(2000, 1, 1);
const QDate kTo(2030, 12, 31);

struct Books {
    BenchSet set;
    explicit Books(bool pg) : set(pg)
    {
        DemoOptions o;
        o.accounts = 3;
        o.vouchers = 200000;
        o.from = QDate(2022, 1, 1);
        BuildDemoBooks(*set.db, o);
        set.settle();
    }
};

Books &books(bool pg)
{
    return SharedBenchSet<Books>(pg);
}

void SummaryRows(benchmark::State &state)
{
    Database &db = *books(state.range(0)).set.db;
    for (auto _ : state)
        state.counters["days"] = DailySummary(db, QString(), kFrom, kTo, false).size();
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

void SummaryChart(benchmark::State &state)
{
    Database &db = *books(state.range(0)).set.db;
    const QList<DaySummaryRow> rows = DailySummary(db, QString(), kFrom, kTo, false);
    StatChart chart;
    chart.resize(500, 600);
    chart.show();
    for (auto _ : state) {
        chart.showDailyFlows(rows);
        chart.grab(); // drawn once, as the window shows it
    }
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

void SummaryReportLayout(benchmark::State &state)
{
    Database &db = *books(state.range(0)).set.db;
    const QList<DaySummaryRow> rows = DailySummary(db, QString(), kFrom, kTo, false);
    int pages = 0;
    for (auto _ : state) {
        PrintSources src;
        src.main = DaySummaryTable(rows);
        src.params = PeriodParams(kFrom, kTo);
        PrintJob job = PrepareByTemplate(db, FormName::JournalSummary, std::move(src));
        if (job.status != PrintJob::Status::Ready) {
            state.SkipWithError("no template");
            return;
        }
        pages = job.report->pageCount();
    }
    state.counters["pages"] = pages;
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The whole command as pressed: the time to page 1 on screen, and until the
// page count stands while the window runs its events.
void SummaryWindow(benchmark::State &state)
{
    Database &db = *books(state.range(0)).set.db;
    JournalSummaryWindow w(db);
    w.resize(1280, 800);
    w.show();
    QCoreApplication::processEvents();
    w.dtFrom->setDate(kFrom);
    w.dtTo->setDate(kTo);
    double first = 0, counted = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!w.BtnStatClick())
            state.SkipWithError("nothing shown");
        benchmark::DoNotOptimize(w.preview()->viewport()->grab().size());
        first += ms(t);
        while (!w.preview()->pageCountFinal())
            QCoreApplication::processEvents();
        counted += ms(t);
    }
    using C = benchmark::Counter;
    state.counters["first_page_ms"] = C(first, C::kAvgIterations);
    state.counters["count_final_ms"] = C(counted, C::kAvgIterations);
    state.counters["pages"] = w.pageCount();
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

BENCHMARK(SummaryRows)->Apply(OnEachEngine)->Iterations(3);
BENCHMARK(SummaryChart)->Apply(OnEachEngine)->Iterations(1);
BENCHMARK(SummaryReportLayout)->Apply(OnEachEngine)->Iterations(1);
BENCHMARK(SummaryWindow)->Apply(OnEachEngine)->Iterations(1);

} // namespace
