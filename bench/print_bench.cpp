// Printing long tables of a bank account of 200,000 vouchers: a month of the
// bank journal (the journal window's rows through its system template) and
// a month of the bank book, each written to PDF, and the time until the
// first page of each can be shown. Reported: pages, pages per second and
// the first page's time.
#include "BenchSet.h"

#include "data/FormNames.h"
#include "funds/BookService.h"
#include "funds/DemoBooks.h"
#include "funds/ui/AccountTree.h"
#include "funds/ui/BankBookWindow.h"
#include "funds/ui/BankJournalWindow.h"
#include "print/ui/ReportPageView.h"
#include "print/PrintJob.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {

constexpr int kVouchers = 200000;

struct PrintSet {
    BenchSet set;
    QString account;
    PrintSources journal;
    PrintSources book;
    explicit PrintSet(bool pg) : set(pg)
    {
        account = FillOneBankAccount(*set.db, kVouchers);

        BankJournalWindow w(*set.db);
        w.tvAccount->setCurrentItem(FindAccountNode(w.tvAccount, account, MonthRange(2024, 6)));
        journal.main = PrintTable::fromList(*w.model());
        journal.params = w.printParams();

        BookService books(*set.db);
        const BookSelection month{account, MonthRange(2024, 6)};
        book.main = books.lines(account, month.range);
        book.params = books.params(QStringLiteral("基准测试单位"), QStringLiteral("基准帐套"), month);
    }
};

PrintSet &printSet(bool pg)
{
    return SharedBenchSet<PrintSet>(pg);
}

const QString kJournalGroup = FormName::BankJournal;
const QString kBookGroup = BookKind{true}.pagesGroup();

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// range(1): 1 lays long tables out as bands, 0 as one rich-text document
// a few pages at a time (the way before bands).
std::unique_ptr<PreparedReport> prepare(PrintSet &s, const QString &group, const PrintSources &src, bool bands)
{
    PrintJob job = PrepareByTemplate(*s.set.db, group, src);
    if (job.status != PrintJob::Status::Ready)
        return nullptr;
    job.report->setBands(bands);
    return std::move(job.report);
}

const char *modeName(const benchmark::State &state)
{
    return state.range(1) ? "bands" : "rich text";
}

// The whole month to a PDF file, from the rows to the last page.
void WritePdf(benchmark::State &state, const QString &group, PrintSources PrintSet::*which)
{
    PrintSet &s = printSet(state.range(0));
    int pages = 0;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto report = prepare(s, group, s.*which, state.range(1));
        // PRINT_BENCH_OUT keeps the PDFs to look at.
        const QString out = qEnvironmentVariable("PRINT_BENCH_OUT");
        const QString file = out.isEmpty() ? s.set.dir.filePath(QStringLiteral("month.pdf"))
                                           : QStringLiteral("%1/%2-%3.pdf").arg(out, group,
                                                                                state.range(1) ? QStringLiteral("bands") : QStringLiteral("rich"));
        if (!report || !report->writePdf(file)) {
            state.SkipWithError("not printed");
            return;
        }
        pages = report->pageCount();
        total += ms(t);
    }
    state.counters["rows"] = (s.*which).main.rows.size();
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = pages * 1000.0 * double(state.iterations()) / total;
    state.SetLabel(QStringLiteral("%1, %2").arg(QString::fromLatin1(BenchSet::engineName(state.range(0))),
                                                QString::fromLatin1(modeName(state))).toStdString());
}

// From the rows to the first page painted as the preview paints it: the
// template filled, page 1 laid out and painted. How that splits, and what
// paging every page first (as before the preview paged lazily) would add.
void FirstPage(benchmark::State &state, const QString &group, PrintSources PrintSet::*which)
{
    PrintSet &s = printSet(state.range(0));
    double fill = 0, first = 0, paint = 0, rest = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto report = prepare(s, group, s.*which, state.range(1));
        if (!report) {
            state.SkipWithError("not prepared");
            return;
        }
        fill += ms(t);
        t.restart();
        report->layOutMore(1);
        first += ms(t);
        t.restart();
        QImage page(report->pageLayout().fullRectPixels(96).size(), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            report->paintPage(painter, 0, 96);
        }
        benchmark::DoNotOptimize(page.constBits());
        paint += ms(t);
        state.PauseTiming();
        QElapsedTimer r;
        r.start();
        benchmark::DoNotOptimize(report->pageCount());
        rest += ms(r);
        state.ResumeTiming();
    }
    using C = benchmark::Counter;
    state.counters["fill_ms"] = C(fill, C::kAvgIterations);
    state.counters["page1_layout_ms"] = C(first, C::kAvgIterations);
    state.counters["paint_ms"] = C(paint, C::kAvgIterations);
    state.counters["rest_paging_ms"] = C(rest, C::kAvgIterations);
    state.counters["all_paged_first_ms"] = C(fill + first + rest + paint, C::kAvgIterations);
    state.SetLabel(QStringLiteral("%1, %2").arg(QString::fromLatin1(BenchSet::engineName(state.range(0))),
                                                QString::fromLatin1(modeName(state))).toStdString());
}

void JournalMonthPdf(benchmark::State &state)
{
    WritePdf(state, kJournalGroup, &PrintSet::journal);
}
void JournalFirstPage(benchmark::State &state)
{
    FirstPage(state, kJournalGroup, &PrintSet::journal);
}
void BookMonthPdf(benchmark::State &state)
{
    WritePdf(state, kBookGroup, &PrintSet::book);
}
void BookFirstPage(benchmark::State &state)
{
    FirstPage(state, kBookGroup, &PrintSet::book);
}

// The demo set's books at a larger size: three accounts over thirteen
// months, so a bank account's busiest month runs to about 900 vouchers.
struct DemoSet {
    BenchSet set;
    QString account;
    PeriodRange month;
    int vouchers = 0;
    explicit DemoSet(bool pg) : set(pg)
    {
        DemoOptions o;
        o.accounts = 3;
        o.vouchers = 28000;
        BuildDemoBooks(*set.db, o);
        QSqlQuery q = set.db->exec(
            QStringLiteral("SELECT c.bank_id, c.inout_date FROM charge_inout c JOIN bankinfo b ON b.id = c.bank_id "
                           "WHERE b.is_bank = '1'"));
        QHash<QString, int> perMonth;
        while (q.next())
            perMonth[q.value(0).toString() + Database::toDateTime(q.value(1)).toString(QStringLiteral("|yyyy|M"))]++;
        for (auto it = perMonth.cbegin(); it != perMonth.cend(); ++it) {
            if (it.value() <= vouchers)
                continue;
            const QStringList key = it.key().split(u'|');
            vouchers = it.value();
            account = key[0];
            month = MonthRange(key[1].toInt(), key[2].toInt());
        }
    }
};

// The bank book window opening the busiest month: from the selection to
// the first page on screen, and until the page count stands while the
// window runs its events; then the account node (all its vouchers).
void DemoBookMonth(benchmark::State &state)
{
    DemoSet &d = SharedBenchSet<DemoSet>(state.range(0));
    BankBookWindow w(*d.set.db);
    w.resize(1280, 800);
    w.show();
    QCoreApplication::processEvents();
    double first = 0, counted = 0, account = 0;
    auto open = [&](const std::optional<PeriodRange> &range, double &firstMs, double *countedMs) {
        QElapsedTimer t;
        t.start();
        w.showAccount(d.account, range);
        benchmark::DoNotOptimize(w.preview->viewport()->grab().size());
        firstMs += ms(t);
        while (!w.preview->pageCountFinal())
            QCoreApplication::processEvents();
        if (countedMs)
            *countedMs += ms(t);
    };
    for (auto _ : state) {
        open(d.month, first, &counted);
        open(std::nullopt, account, nullptr); // away, so the month is prepared afresh
    }
    double last = 0;
    open(d.month, last, nullptr);
    using C = benchmark::Counter;
    state.counters["vouchers"] = d.vouchers;
    state.counters["pages"] = w.pageCount();
    state.counters["first_page_ms"] = C(first, C::kAvgIterations);
    state.counters["count_final_ms"] = C(counted, C::kAvgIterations);
    state.counters["account_first_page_ms"] = C(account, C::kAvgIterations);
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

void Engines(benchmark::internal::Benchmark *b)
{
    for (int bands : {0, 1}) {
        b->Args({0, bands});
        if (BenchSet::postgresAvailable())
            b->Args({1, bands});
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(JournalFirstPage)->Apply(Engines)->Iterations(3);
BENCHMARK(JournalMonthPdf)->Apply(Engines)->Iterations(2);
BENCHMARK(BookFirstPage)->Apply(Engines)->Iterations(3);
BENCHMARK(BookMonthPdf)->Apply(Engines)->Iterations(2);
BENCHMARK(DemoBookMonth)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
