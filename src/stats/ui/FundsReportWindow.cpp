/*
 * Shows the balances of the cash and bank accounts for one day or for a period, as rows and as a
 * chart. Each run reads the date boxes once, loads the rows and the balance series in a background
 * work, and leaves them in computedRows_ and computedSeries_. computed() then takes them over, and
 * printing reads only rows_. The daily form uses dtFrom alone, so the period's end must come from
 * endDay(), not from dtTo.
 */
#include "FundsReportWindow.h"

#include "StatChart.h"
#include "framework/ui/DateBox.h"
#include "framework/ui/Notice.h"
#include "stats/StatPeriod.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

FundsReportWindow::FundsReportWindow(Database &db, QWidget *parent) : ReportWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("资金日(月)报表"));
    cbType = new QComboBox(panel());
    cbType->addItems({QStringLiteral("日报表"), QStringLiteral("月报表")});
    lblDate = new QLabel(QStringLiteral("截至日期："), panel());
    const QDate today = db.ServerNow().date();
    dtFrom = NewDateBox(today, panel());
    lblTo = new QLabel(QStringLiteral("至"), panel());
    dtTo = NewDateBox(today, panel());
    lblTo->hide();
    dtTo->hide();
    auto *btnStat = new QPushButton(QStringLiteral("统计(&S)"), panel());
    btnStat->setDefault(true);
    connect(btnStat, &QPushButton::clicked, this, [this] { BtnStatClick(); });
    // Connected after addItems, because filling an empty combo box moves its index from -1 to 0,
    // and after the label and both date boxes exist, since typeChanged uses them.
    connect(cbType, &QComboBox::currentIndexChanged, this, &FundsReportWindow::typeChanged);

    auto *h = new QHBoxLayout(panel());
    h->addWidget(new QLabel(QStringLiteral("统计类型："), panel()));
    h->addWidget(cbType);
    h->addSpacing(12);
    h->addWidget(lblDate);
    h->addWidget(dtFrom);
    h->addWidget(lblTo);
    h->addWidget(dtTo);
    h->addWidget(btnStat);
    h->addStretch(1);

    // A zero timer starts the first run from the event loop, after the constructor has returned.
    QTimer::singleShot(0, this, [this] { BtnStatClick(); });
}

bool FundsReportWindow::isMonthly() const
{
    return cbType->currentIndex() == 1;
}

void FundsReportWindow::typeChanged()
{
    const bool monthly = isMonthly();
    lblDate->setText(monthly ? QStringLiteral("统计日期：") : QStringLiteral("截至日期："));
    lblTo->setVisible(monthly);
    dtTo->setVisible(monthly);
    // Going monthly overwrites both dates with the default period. Going back to daily keeps
    // whatever date dtFrom then holds.
    if (monthly) {
        const PeriodRange p = DefaultStatPeriod(database());
        dtFrom->setDate(p.start);
        dtTo->setDate(p.end);
    }
}

QDate FundsReportWindow::endDay() const
{
    return isMonthly() ? dtTo->date() : dtFrom->date();
}

// The two forms have separate template groups: the form name followed by 1 for daily and 2 for
// monthly.
QString FundsReportWindow::templateGroup() const
{
    return kFormName + (isMonthly() ? u'2' : u'1');
}

QString FundsReportWindow::newTemplateName() const
{
    return isMonthly() ? QStringLiteral("资金月报表打印") : QStringLiteral("资金日报表打印");
}

BackgroundTask::Work FundsReportWindow::computation()
{
    return [this, from = dtFrom->date(), to = endDay()](Database &db, TaskProgress &progress) {
        computedRows_ = FundReport(db, from, to);
        progress.check();
        // Without any account there are no balances to chart, so the second query is skipped.
        computedSeries_ = computedRows_.isEmpty() ? QList<AccountBalanceSeries>() : BalanceSeries(db, from, to);
    };
}

bool FundsReportWindow::computed()
{
    // The exchange also empties the computed lists, so nothing of this run is left in them for the
    // next.
    rows_ = std::exchange(computedRows_, {});
    const QList<AccountBalanceSeries> series = std::exchange(computedSeries_, {});
    // No rows means no account exists. The chart is cleared so that it does not keep the curves of
    // an earlier run.
    if (rows_.isEmpty()) {
        chart()->clear();
        Notice(QStringLiteral("没有现金和银行账户，请到基础资料->账户管理中增加现金账户和银行账户！"), 1);
        return false;
    }
    chart()->showBalances(series);
    return true;
}

PrintTable FundsReportWindow::paramRows() const
{
    return PeriodParams(dtFrom->date(), endDay());
}

// Both direction columns carry the same caption, so only the field names io_type1 (opening) and
// io_type2 (closing) tell them apart.
QList<ListColumn> FundsReportWindow::exportColumns() const
{
    return {ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("账户名称"), 140),
            ListColumn::text(QStringLiteral("bank_no"), QStringLiteral("帐号"), 140),
            ListColumn::money(QStringLiteral("begin_money"), QStringLiteral("期初余额")),
            ListColumn::text(QStringLiteral("io_type1"), QStringLiteral("方向")),
            ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额")),
            ListColumn::of(ColumnKind::Integer, QStringLiteral("in_num"), QStringLiteral("借方笔数")),
            ListColumn::money(QStringLiteral("out_money"), QStringLiteral("贷方金额")),
            ListColumn::of(ColumnKind::Integer, QStringLiteral("out_num"), QStringLiteral("贷方笔数")),
            ListColumn::money(QStringLiteral("end_money"), QStringLiteral("期末余额")),
            ListColumn::text(QStringLiteral("io_type2"), QStringLiteral("方向"))};
}
