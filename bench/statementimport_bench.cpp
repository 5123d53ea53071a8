// Importing a big bank statement (STATEMENT_LINES lines, 625,000 unless
// set: a 50 MB GBK CSV as Chinese web banking exports it). The phases the
// cashier waits for: the file read and its first lines shown, a change of a
// column setting, the whole file checked, the import into an empty account,
// and the second import of the same file, which finds every line held.
// Peak memory of a phase is reported against the file's size.
#include "BenchSet.h"

#include "data/Identifiers.h"
#include "reconcile/StatementImportService.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

int lineCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("STATEMENT_LINES", &ok);
    return ok && n > 0 ? n : 625000;
}

// A GBK file as Chinese web banking exports it: title rows, then one line per
// transaction with running balance, some days holding several lines.
void writeCsv(const QString &file, int lines)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    QStringEncoder gbk("GB18030");
    f.write(gbk.encode(QStringLiteral("账户交易明细\r\n账号：6222020200112233445\r\n"
                                      "交易日期,摘要,凭证号,借方发生额,贷方发生额,余额,对方户名,交易流水号\r\n")));
    Money balance = Money::fromYuan(100000);
    QString text;
    for (int i = 0; i < lines; ++i) {
        const QDate day = QDate(2024, 1, 1).addDays(i / 400);
        const Money amount = Money::fromCents(1000 + (i * 7919) % 900000);
        const bool received = i % 3 != 0;
        balance += received ? amount : -amount;
        text += QStringLiteral("%1,%2,%3,%4,%5,\"%6\",%7,SN%8\r\n")
                    .arg(day.toString(Qt::ISODate),
                         (received ? QStringLiteral("货款（合同HT%1）") : QStringLiteral("付款（订单PO%1）")).arg(i % 9973),
                         QStringLiteral("%1").arg(10000000 + i), received ? QString() : amount.toString(),
                         received ? amount.toString() : QString(), balance.toGroupedString(),
                         QStringLiteral("客户%1").arg(i % 97))
                    .arg(i);
        if (text.size() > (1 << 20)) {
            f.write(gbk.encode(text));
            text.clear();
        }
    }
    f.write(gbk.encode(text));
}

// Peak resident memory since the last reset, in MB (Linux). Memory an
// earlier phase freed is given back first, so it does not count again.
void resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

QString newAccount(Database &db)
{
    const QString id = NewId(db, QStringLiteral("BankInfo"));
    db.exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_date, account_money) VALUES (?, '工行', '1', '1', ?, 0)"),
            {id, QDate(2024, 1, 1)});
    return id;
}

struct Prepared {
    BenchSet set;
    QString file;
    int lines = lineCount();
    double fileMb = 0;
    explicit Prepared(bool pg) : set(pg)
    {
        file = set.dir.filePath(QStringLiteral("statement.csv"));
        writeCsv(file, lines);
        fileMb = QFileInfo(file).size() / 1048576.0;
    }
    // The file's rows and the columns guessed from them, for an account.
    StatementColumns read(SheetRows &rows, const QString &bank)
    {
        StatementImportService::readSheetRows(file, rows, nullptr);
        return StatementImportService(*set.db).columnsFor(bank, rows);
    }
    void report(benchmark::State &state, double peak)
    {
        state.counters["fileMB"] = fileMb;
        state.counters["peakMB"] = peak;
        state.counters["peakPerFile"] = peak / fileMb;
        state.counters["lines"] = lines;
    }
};

// Opening the file: every row read, the columns guessed, the first lines
// parsed and marked for the preview.
void OpenForPreview(benchmark::State &state)
{
    Prepared p(state.range(0));
    const QString bank = newAccount(*p.set.db);
    StatementImportService s(*p.set.db);
    double peak = 0;
    for (auto _ : state) {
        resetPeak();
        SheetRows rows;
        StatementImportService::readSheetRows(p.file, rows, nullptr);
        const StatementFile f = s.previewSheet(rows, bank, s.columnsFor(bank, rows));
        if (!f.ok() || f.lines.isEmpty())
            state.SkipWithError("the file was not read");
        peak = std::max(peak, peakMb());
    }
    p.report(state, peak);
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

// A column setting changed: the preview follows.
void ChangeAColumn(benchmark::State &state)
{
    Prepared p(state.range(0));
    const QString bank = newAccount(*p.set.db);
    StatementImportService s(*p.set.db);
    SheetRows rows;
    StatementColumns c = p.read(rows, bank);
    for (auto _ : state) {
        c.summary = c.summary == 1 ? 6 : 1;
        if (s.previewSheet(rows, bank, c).lines.isEmpty())
            state.SkipWithError("no lines");
    }
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

// The whole file checked: every row parsed, the balance column followed,
// lines the account holds marked.
void CheckTheWholeFile(benchmark::State &state)
{
    Prepared p(state.range(0));
    const QString bank = newAccount(*p.set.db);
    StatementImportService s(*p.set.db);
    SheetRows rows;
    const StatementColumns c = p.read(rows, bank);
    for (auto _ : state) {
        const StatementFile f = s.readSheet(rows, bank, c);
        if (!f.ok() || f.lines.size() != p.lines)
            state.SkipWithError("the file was not read");
    }
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

// Writing every line into an empty account, from the checked file.
void ImportIntoEmptyAccount(benchmark::State &state)
{
    Prepared p(state.range(0));
    StatementImportService s(*p.set.db);
    int added = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString bank = newAccount(*p.set.db);
        resetPeak();
        SheetRows rows;
        StatementImportService::readSheetRows(p.file, rows, nullptr);
        const StatementFile f = s.readSheet(rows, bank, s.columnsFor(bank, rows));
        state.ResumeTiming();
        added = s.import(bank, p.set.operatorId, f, QStringLiteral("网上银行")).added;
        peak = std::max(peak, peakMb());
    }
    if (added != p.lines)
        state.SkipWithError("not every line was added");
    p.report(state, peak);
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

// Read, check and import of a file already imported: every line found, nothing written.
void ImportTheSameFileAgain(benchmark::State &state)
{
    Prepared p(state.range(0));
    StatementImportService s(*p.set.db);
    const QString bank = newAccount(*p.set.db);
    {
        SheetRows rows;
        StatementImportService::readSheetRows(p.file, rows, nullptr);
        s.import(bank, p.set.operatorId, s.readSheet(rows, bank, s.columnsFor(bank, rows)), QString());
    }
    int duplicates = 0;
    double peak = 0;
    for (auto _ : state) {
        resetPeak();
        SheetRows rows;
        StatementImportService::readSheetRows(p.file, rows, nullptr);
        duplicates = s.import(bank, p.set.operatorId, s.readSheet(rows, bank, s.columnsFor(bank, rows)), QString()).duplicates;
        peak = std::max(peak, peakMb());
    }
    if (duplicates != p.lines)
        state.SkipWithError("not every line was found held");
    p.report(state, peak);
    state.SetLabel(BenchSet::engineName(state.range(0)));
}

void engines(benchmark::internal::Benchmark *b)
{
    b->Arg(0);
    if (BenchSet::postgresAvailable())
        b->Arg(1);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

void repeated(benchmark::internal::Benchmark *b)
{
    engines(b);
    b->Iterations(20);
}

} // namespace

BENCHMARK(OpenForPreview)->Apply(engines);
BENCHMARK(ChangeAColumn)->Apply(repeated);
BENCHMARK(CheckTheWholeFile)->Apply(engines);
BENCHMARK(ImportIntoEmptyAccount)->Apply(engines);
BENCHMARK(ImportTheSameFileAgain)->Apply(engines);
