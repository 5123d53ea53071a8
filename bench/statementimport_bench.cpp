// Importing a bank's 5,000-line CSV statement: reading it for the preview
// (parse, order, duplicate marking) and writing it into an empty account
// (one transaction, one balance repair), and the second import of the same
// file, which finds every line already held.
#include "BenchSet.h"

#include "data/Identifiers.h"
#include "reconcile/StatementImportService.h"

#include <QFile>
#include <QStringEncoder>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 5000;

// A GBK file as Chinese web banking exports it: title rows, then one line per
// transaction with running balance, some days holding several lines.
QString writeCsv(const QString &file)
{
    QString text = QStringLiteral("账户交易明细\r\n账号：6222020200112233445\r\n"
                                  "交易日期,摘要,凭证号,借方发生额,贷方发生额,余额,对方户名,交易流水号\r\n");
    Money balance = Money::fromYuan(100000);
    for (int i = 0; i < kLines; ++i) {
        const QDate day = QDate(2024, 1, 1).addDays(i / 14);
        const Money amount = Money::fromCents(1000 + (i * 7919) % 900000);
        const bool received = i % 3 != 0;
        balance += received ? amount : -amount;
        text += QStringLiteral("%1,%2,%3,%4,%5,\"%6\",%7,SN%8\r\n")
                    .arg(day.toString(Qt::ISODate), received ? QStringLiteral("货款") : QStringLiteral("付款"),
                         QStringLiteral("%1").arg(10000000 + i), received ? QString() : amount.toString(),
                         received ? amount.toString() : QString(), balance.toGroupedString(),
                         QStringLiteral("客户%1").arg(i % 97))
                    .arg(i);
    }
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    QStringEncoder gbk("GB18030");
    f.write(gbk.encode(text));
    return file;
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
    SheetRows rows;
    StatementColumns columns;
    explicit Prepared(bool pg) : set(pg)
    {
        file = writeCsv(set.dir.filePath(QStringLiteral("statement.csv")));
        StatementImportService::readSheetRows(file, rows, nullptr);
        columns = StatementColumns::guess(rows);
    }
};

// Read from disk to the preview: decode, parse, check the balance column,
// mark what the account holds.
void ReadForPreview(benchmark::State &state)
{
    const bool pg = state.range(0);
    Prepared p(pg);
    const QString bank = newAccount(*p.set.db);
    StatementImportService s(*p.set.db);
    for (auto _ : state) {
        const StatementFile f = s.read(p.file, bank, p.columns);
        if (!f.ok() || f.lines.size() != kLines)
            state.SkipWithError("the file was not read");
    }
    state.SetLabel(BenchSet::engineName(pg));
}

// Writing every line into an empty account.
void ImportIntoEmptyAccount(benchmark::State &state)
{
    const bool pg = state.range(0);
    Prepared p(pg);
    StatementImportService s(*p.set.db);
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString bank = newAccount(*p.set.db);
        const StatementFile f = s.readSheet(p.rows, bank, p.columns);
        state.ResumeTiming();
        added = s.import(bank, p.set.operatorId, f, QStringLiteral("网上银行")).added;
    }
    if (added != kLines)
        state.SkipWithError("not every line was added");
    state.counters["lines"] = added;
    state.SetLabel(BenchSet::engineName(pg));
}

// Read and import of a file already imported: every line found, nothing written.
void ImportTheSameFileAgain(benchmark::State &state)
{
    const bool pg = state.range(0);
    Prepared p(pg);
    StatementImportService s(*p.set.db);
    const QString bank = newAccount(*p.set.db);
    s.import(bank, p.set.operatorId, s.read(p.file, bank, p.columns), QString());
    int duplicates = 0;
    for (auto _ : state)
        duplicates = s.import(bank, p.set.operatorId, s.read(p.file, bank, p.columns), QString()).duplicates;
    state.counters["duplicates"] = duplicates;
    state.SetLabel(BenchSet::engineName(pg));
}

void engines(benchmark::internal::Benchmark *b)
{
    b->Arg(0);
    if (BenchSet::postgresAvailable())
        b->Arg(1);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

} // namespace

BENCHMARK(ReadForPreview)->Apply(engines);
BENCHMARK(ImportIntoEmptyAccount)->Apply(engines);
BENCHMARK(ImportTheSameFileAgain)->Apply(engines);
