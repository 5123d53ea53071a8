/*
 * Reports opening balance, receipts, payments and closing balance per fund account, for one day or
 * a period, with a chart of the balances. The 统计 button and a timer started by the constructor
 * both call BtnStatClick, which leads to compute. That fills rows_ and charts the same days, and
 * the printed table is then built from rows_, so compute has to come first. The report type chosen
 * in cbType decides the end day, the template group and the template name.
 */
#include "uFrm_Stat_BankMoney.h"

#include "StatPeriod.h"
#include "uiStatChart.h"
#include "framework/uiDateBox.h"
#include "framework/uiNotice.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

TFrm_Stat_BankMoney::TFrm_Stat_BankMoney(Database &db, QWidget *parent) : TFrmStatReport(db, parent)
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
    connect(cbType, &QComboBox::currentIndexChanged, this, &TFrm_Stat_BankMoney::typeChanged);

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

    // Queued, not called directly, so the first report runs from the event loop once construction
    // is over. With this as context, the call is dropped if the window is destroyed before then.
    QTimer::singleShot(0, this, [this] { BtnStatClick(); });
}

bool TFrm_Stat_BankMoney::isMonthly() const
{
    return cbType->currentIndex() == 1;
}

void TFrm_Stat_BankMoney::typeChanged()
{
    const bool monthly = isMonthly();
    lblDate->setText(monthly ? QStringLiteral("统计日期：") : QStringLiteral("截至日期："));
    lblTo->setVisible(monthly);
    dtTo->setVisible(monthly);
    // Only a switch to 月报表 fills in the default period; a switch back keeps the date in dtFrom.
    if (monthly) {
        const PeriodRange p = DefaultStatPeriod(database());
        dtFrom->setDate(p.start);
        dtTo->setDate(p.end);
    }
}

// The daily report uses dtFrom for both ends: with 5 May in it, compute asks for 5 May to 5 May,
// whatever the hidden dtTo holds.
QDate TFrm_Stat_BankMoney::endDay() const
{
    return isMonthly() ? dtTo->date() : dtFrom->date();
}

// Yields TFrm_Stat_BankMoney1 for the daily and TFrm_Stat_BankMoney2 for the monthly report, which
// keeps their print templates in separate groups.
QString TFrm_Stat_BankMoney::templateGroup() const
{
    return QStringLiteral("TFrm_Stat_BankMoney") + (isMonthly() ? u'2' : u'1');
}

QString TFrm_Stat_BankMoney::newTemplateName() const
{
    return isMonthly() ? QStringLiteral("资金月报表打印") : QStringLiteral("资金日报表打印");
}

bool TFrm_Stat_BankMoney::compute()
{
    rows_ = FundReport(database(), dtFrom->date(), endDay());
    // An empty result is taken to mean that no account exists. The chart is cleared so that an
    // earlier one does not stay on screen.
    if (rows_.isEmpty()) {
        chart()->clear();
        Notice(QStringLiteral("没有现金和银行账户，请到基础资料->账户管理中增加现金账户和银行账户！"), 1);
        return false;
    }
    chart()->showBalances(BalanceSeries(database(), dtFrom->date(), endDay()));
    return true;
}

PrintTable TFrm_Stat_BankMoney::paramRows() const
{
    return PeriodParams(dtFrom->date(), endDay());
}

QList<ListColumn> TFrm_Stat_BankMoney::exportColumns() const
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
