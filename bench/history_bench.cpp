// "修改记录" opened on a voucher edited 49 times, among the log rows of a
// book of 100,000 vouchers: the versions read, the fields turned into text
// and names, the dialog built, shown and painted once.
#include "BenchSet.h"

#include "audit/ui/RecordHistoryDialog.h"
#include "data/Session.h"
#include "funds/VoucherService.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>

namespace {

// One voucher saved 50 times, the first save plus 49 edits, on top of the demo books.
// OpenHistoryOf50Versions expects one grid column for each save.
struct EditedVoucher {
    BenchSet set;
    QString voucher;
    explicit EditedVoucher(bool pg) : set(pg)
    {
        const QString account = FillOneAccount(*set.db, 100000);
        VoucherService s(*set.db);
        Voucher v = s.newVoucher(set.operatorId);
        v.bankId = account;
        v.inoutDate = QDateTime(QDate(2034, 6, 1), QTime(9, 0));
        v.voucherWord = QStringLiteral("收");
        v.voucherNo = QStringLiteral("001");
        v.summary = v.chargeType = QStringLiteral("反复修改");
        for (int i = 0; i < 50; ++i) {
            // Amount and note both change with i, from 1.00 to 1.49, so no save repeats the values
            // of the one before. The same v is saved throughout, which keeps the versions on one
            // record.
            v.inMoney = Money::fromCents(100 + i);
            v.note = QStringLiteral("第%1次修改").arg(i);
            if (!s.save(v, false).ok())
                throw std::runtime_error("save refused");
        }
        voucher = v.id;
        set.settle();
    }
};

void OpenHistoryOf50Versions(benchmark::State &state)
{
    const bool pg = state.range(0);
    EditedVoucher &e = SharedBenchSet<EditedVoucher>(pg);
    CurrentSession().OperatorId = e.set.operatorId;
    int columns = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        RecordHistoryDialog d(RecordHistory(*e.set.db, e.set.operatorId).view(QStringLiteral("charge_inout"), e.voucher));
        d.show();
        // repaint() paints at once instead of queueing, so the painting falls inside the timer;
        // processEvents() then handles what show() posted.
        d.grid->viewport()->repaint();
        QApplication::processEvents();
        columns = d.grid->columnCount();
        // Read before hide() and the dialog's destruction, which count only in the library's own
        // time.
        ms.push_back(timer.nsecsElapsed() / 1e6);
        d.hide();
    }
    std::sort(ms.begin(), ms.end());
    // With 30 passes this is index 15 of the sorted times, the upper of the two middle ones.
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    if (columns != 50)
        state.SkipWithError("not 50 versions");
    state.counters["versions"] = columns;
    state.counters["log rows"] = e.set.db->scalar(QStringLiteral("SELECT count(*) FROM change_log")).toDouble();
    state.SetLabel(BenchSet::engineName(pg));
}

} // namespace

BENCHMARK(OpenHistoryOf50Versions)->Apply(OnEachEngine)->Iterations(30);
