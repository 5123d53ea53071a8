/*
 * Totals the journal day by day for one account or for all of them, and charts the daily flows. A
 * run copies the panel's settings, DailySummary fills computedRows_ in a background work, and
 * computed() moves the result into rows_ for the chart. The window runs once by itself after
 * opening and then whenever the button is clicked.
 */
#include "JournalSummaryWindow.h"

#include "StatChart.h"
#include "framework/ui/DateBox.h"
#include "funds/AccountService.h"
#include "stats/StatPeriod.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

JournalSummaryWindow::JournalSummaryWindow(Database &db, QWidget *parent) : ReportWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("日记账汇总表"));
    const PeriodRange period = DefaultStatPeriod(db);
    dtFrom = NewDateBox(period.start, panel());
    dtTo = NewDateBox(period.end, panel());
    cbBank = new QComboBox(panel());
    // Each entry shows a name and carries the account id as its data; the entry for all accounts
    // carries an empty id.
    cbBank->addItem(QStringLiteral("全部账户"), QString());
    std::vector<FundAccount> accounts = AccountService(db).list(AccountService::Filter::All);
    for (const FundAccount &a : accounts)
        cbBank->addItem(a.bankName, a.id);
    chkSkipEmpty = new QCheckBox(QStringLiteral("不统计没有借、贷记录的日期"), panel());
    auto *btnStat = new QPushButton(QStringLiteral("统计(&S)"), panel());
    btnStat->setDefault(true);
    connect(btnStat, &QPushButton::clicked, this, [this] { BtnStatClick(); });

    auto *h = new QHBoxLayout(panel());
    h->addWidget(new QLabel(QStringLiteral("统计日期："), panel()));
    h->addWidget(dtFrom);
    h->addWidget(new QLabel(QStringLiteral("至"), panel()));
    h->addWidget(dtTo);
    h->addSpacing(12);
    h->addWidget(new QLabel(QStringLiteral("资金账户："), panel()));
    h->addWidget(cbBank);
    h->addSpacing(12);
    h->addWidget(chkSkipEmpty);
    h->addWidget(btnStat);
    h->addStretch(1);

    // The summary runs once when the window opens.
    QTimer::singleShot(0, this, [this] { BtnStatClick(); });
}

BackgroundTask::Work JournalSummaryWindow::computation()
{
    // The settings are captured by value when the work is built, so changing the panel during a
    // run does not affect it and the work never touches a widget.
    return [this, account = cbBank->currentData().toString(), from = dtFrom->date(), to = dtTo->date(),
            skipEmpty = chkSkipEmpty->isChecked()](Database &db, TaskProgress &) {
        computedRows_ = DailySummary(db, account, from, to, skipEmpty);
    };
}

bool JournalSummaryWindow::computed()
{
    // Takes the rows over and leaves computedRows_ empty for the next run.
    rows_ = std::exchange(computedRows_, {});
    chart()->showDailyFlows(rows_);
    // An empty result is accepted too: the chart is simply given no rows.
    return true;
}

PrintTable JournalSummaryWindow::paramRows() const
{
    PrintTable t = PeriodParams(dtFrom->date(), dtTo->date());
    // Printing needs the account's name, whereas the computation uses its id.
    t.set(QStringLiteral("bankName"), cbBank->currentText());
    return t;
}

// These field names must match those of the summary's rows, since they tie each column to its
// value.
QList<ListColumn> JournalSummaryWindow::exportColumns() const
{
    return {ListColumn::of(ColumnKind::Date, QStringLiteral("inout_date"), QStringLiteral("日期")),
            ListColumn::money(QStringLiteral("begin_money"), QStringLiteral("期初余额"), 100, false),
            ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额")),
            ListColumn::of(ColumnKind::Integer, QStringLiteral("in_num"), QStringLiteral("借方笔数")),
            ListColumn::money(QStringLiteral("out_money"), QStringLiteral("贷方金额")),
            ListColumn::of(ColumnKind::Integer, QStringLiteral("out_num"), QStringLiteral("贷方笔数")),
            ListColumn::text(QStringLiteral("io_type"), QStringLiteral("方向")),
            ListColumn::money(QStringLiteral("end_money"), QStringLiteral("期末余额"), 100, false)};
}
