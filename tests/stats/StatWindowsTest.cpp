/*
 * Drives the statistics windows against a real database as a user would: set dates and filters,
 * press a button through its method, then read back rows, footers, charts, report HTML and
 * notices. The fixture seeds two accounts and three journal lines, and the expected sums in most
 * window tests follow from those few amounts. Windows that would open another window take a
 * callback instead, which records what they were asked to open. Tests often change or delete rows
 * halfway through, so the steps inside one test depend on their order. The axis arithmetic is
 * checked separately, without a database.
 */
#include "support/WindowTest.h"

#include "data/Identifiers.h"
#include "framework/ui/ListGrid.h"
#include "print/PrintJob.h"
#include "print/SystemTemplates.h"
#include "print/ui/ReportPageView.h"
#include "stats/ChartScale.h"
#include "stats/ui/CategorySummaryWindows.h"
#include "stats/ui/FundsReportWindow.h"
#include "stats/ui/JournalDetailWindow.h"
#include "stats/ui/JournalSummaryWindow.h"
#include "stats/ui/LoanSummaryWindow.h"
#include "stats/ui/OverdueAlarmWindow.h"
#include "stats/ui/ReceivableSummaryWindow.h"
#include "stats/ui/StatChart.h"
#include "stats/ui/StatPickers.h"

#include <QChart>
#include <QChartView>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QScrollBar>
#include <QSet>
#include <QValueAxis>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QDateEdit>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

// Shared data for the window tests. Cash opens at 1000, takes in 200 and pays out 50 on 5 March,
// so it ends at 1150. The bank opens at zero and receives 300 on 7 March, so it ends at 300 and
// both together at 1450. Changing an amount here changes expectations throughout the tests.
class StatWindowsTest : public WindowTest {
protected:
    void SetUp() override
    {
        // Must run first: the database handle and the account helper used below come from the base
        // fixture.
        WindowTest::SetUp();
        cash = addAccount(QStringLiteral("现金"), false, M("1000"), QDate(2020, 1, 1));
        bank = addAccount(QStringLiteral("工行"), true, Money(), QDate(2020, 1, 1));
        line(cash, QDateTime(day, QTime(9, 0)), "200", "0", "销售收入");
        line(cash, QDateTime(day, QTime(10, 0)), "0", "50", "办公费用");
        line(bank, QDateTime(day.addDays(2), QTime(10, 0)), "300", "0", "销售收入");
    }
    // Inserts one journal line and remembers its id. The ids list therefore follows insertion
    // order: 0 is the cash receipt of 200, 1 the cash payment of 50, 2 the bank receipt of 300.
    // Tests pick lines by these positions. All lines share the same voucher word, number and
    // summary, which matters wherever a window groups by or prints them.
    QString line(const QString &bankId, const QDateTime &when, const char *in, const char *out, const char *subject)
    {
        const QString id = NewId(*db, QStringLiteral("Charge_InOut"));
        db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, in_money, out_money, charge_type, "
                                "voucher_word, voucher_no, summary, state, io_type) VALUES (?, ?, ?, ?, ?, ?, '收', '001', '摘要', '1', '1')"),
                 {id, bankId, when, M(in).toDb(), M(out).toDb(), QString::fromUtf8(subject)});
        ids << id;
        return id;
    }
    // The date of both cash lines; the bank line falls two days later, so a range of day to day +
    // 2 covers all three and leaves an empty day in the middle.
    QDate day{2024, 3, 5};
    QString cash, bank;
    QStringList ids;
};
KOVREL_ENGINES(StatWindowsTest);

TEST_P(StatWindowsTest, JournalSummaryShowsTheReportTheChartAndExports)
{
    JournalSummaryWindow w(*db);
    w.dtFrom->setDate(day);
    w.dtTo->setDate(day.addDays(2));
    ASSERT_TRUE(w.BtnStatClick()) << notices.join(u'|').toStdString();
    // One row per calendar day, 5 to 7 March, including the 6th, which has no lines. The last row
    // carries the closing balance over both accounts: 1000 + 200 - 50 + 300 = 1450. The size is
    // asserted because the next check indexes row 2.
    ASSERT_EQ(w.rows().size(), 3);
    EXPECT_EQ(w.rows()[2].endMoney, M("1450"));
    EXPECT_GE(w.pageCount(), 1);
    EXPECT_TRUE(w.reportHtml().contains(QStringLiteral("1,450.00"))) << w.reportHtml().toStdString();
    EXPECT_EQ(w.chart()->view()->chart()->series().size(), 1);

    w.cbBank->setCurrentIndex(w.cbBank->findData(cash));
    // With cash alone, the 6th and 7th have no movement, so skipping empty days leaves only the
    // 5th, closing at 1000 + 200 - 50 = 1150.
    w.chkSkipEmpty->setChecked(true);
    ASSERT_TRUE(w.BtnStatClick());
    ASSERT_EQ(w.rows().size(), 1);
    EXPECT_EQ(w.rows()[0].endMoney, M("1150"));

    const QString file = dir.filePath(QStringLiteral("days.xlsx"));
    EXPECT_TRUE(w.BtnExportClick(file).isEmpty());
    EXPECT_GT(QFileInfo(file).size(), 0);
    const QString png = dir.filePath(QStringLiteral("chart.png"));
    ASSERT_TRUE(w.chart()->savePng(png));
    EXPECT_FALSE(QImage(png).isNull());

    // Without a template nothing is shown and the user is told.
    db->exec(QStringLiteral("DELETE FROM reportinfo WHERE UPPER(class_name) = 'TFRM_STAT_DAYLIST'"));
    EXPECT_FALSE(w.BtnStatClick());
    EXPECT_TRUE(notices.contains(QStringLiteral("1:没有设置报表模板，请设置报表后再执行打印操作！")));
}

TEST_P(StatWindowsTest, FundReportSwitchesBetweenDailyAndMonthly)
{
    FundsReportWindow w(*db);
    w.dtFrom->setDate(day);
    ASSERT_TRUE(w.BtnStatClick()) << notices.join(u'|').toStdString();
    // One row per account, cash before bank; later checks rely on that order.
    ASSERT_EQ(w.rows().size(), 2);
    EXPECT_EQ(w.rows()[0].bankName, QStringLiteral("现金"));
    EXPECT_EQ(w.rows()[0].inNum, 1);
    EXPECT_EQ(w.rows()[0].endMoney, M("1150"));
    EXPECT_TRUE(w.reportHtml().contains(QStringLiteral("1,150.00")));
    // isHidden is asked rather than isVisible because the window is never shown here, and a child
    // of an unshown window reports itself as not visible whatever its own setting.
    EXPECT_TRUE(w.dtTo->isHidden());

    // Index 1 is the monthly form, which needs an end date, so the second date field appears.
    // Index 0 is the daily form with a single date.
    w.cbType->setCurrentIndex(1);
    EXPECT_FALSE(w.dtTo->isHidden());
    EXPECT_EQ(w.lblDate->text(), QStringLiteral("统计日期："));
    const QDate monthlyStart = w.dtFrom->date();
    w.dtFrom->setDate(QDate(2024, 3, 1));
    w.dtTo->setDate(QDate(2024, 3, 31));
    ASSERT_TRUE(w.BtnStatClick()) << notices.join(u'|').toStdString();
    EXPECT_EQ(w.rows()[1].endMoney, M("300"));
    EXPECT_EQ(w.chart()->view()->chart()->series().size(), 2);
    w.cbType->setCurrentIndex(0);
    // Going back to the daily form keeps the start date the user chose for the monthly one.
    EXPECT_EQ(w.dtFrom->date(), QDate(2024, 3, 1));
    Q_UNUSED(monthlyStart);

    // With no accounts left there is nothing to report on, so the click returns false and tells
    // the user where to add them.
    db->exec(QStringLiteral("DELETE FROM charge_inout"));
    db->exec(QStringLiteral("DELETE FROM bankinfo"));
    EXPECT_FALSE(w.BtnStatClick());
    EXPECT_TRUE(notices.contains(QStringLiteral("1:没有现金和银行账户，请到基础资料->账户管理中增加现金账户和银行账户！")));
}

TEST_P(StatWindowsTest, DetailListFiltersViewsVouchersWithPreviousAndNext)
{
    JournalDetailWindow w(*db);
    EXPECT_FALSE(w.tbSettlement->isVisible());
    VoucherWindowParams seen;
    QStringList walked;
    // Stands in for the voucher window. It keeps the parameters it was given and walks the cursor
    // three steps forward and three back, one more than the list allows in either direction, to
    // show what happens at the ends.
    w.openVoucher = [&](QWidget *, Database &, const VoucherWindowParams &p, VoucherCursor *cursor, QObject *) {
        seen = p;
        for (int step : {1, 1, 1, -1, -1, -1})
            walked << (step > 0 ? cursor->nextVoucherId() : cursor->previousVoucherId());
        return p.VoucherId;
    };
    w.dtFrom->setDate(day);
    w.dtTo->setDate(day.addDays(2));
    w.BtnQueryClick();
    ASSERT_EQ(w.model()->rowCount(), 3);
    EXPECT_EQ(w.model()->footerSum(QStringLiteral("in_money")), M("500"));
    w.grid()->selectKey(ids[0]);
    w.BtnViewClick();
    EXPECT_EQ(seen.VoucherId, ids[0]);
    EXPECT_EQ(seen.ViewOnly, QStringLiteral("1"));
    EXPECT_EQ(seen.CallerList, QStringLiteral("Frm_Stat_DetailList"));
    EXPECT_EQ(walked, (QStringList{ids[1], ids[2], ids[2], ids[1], ids[0], ids[0]})) << "the ends stay";

    // Two of the three lines carry this subject, the 200 and the 300.
    w.edtSubject->setText(QStringLiteral("销售收入"));
    w.BtnQueryClick();
    EXPECT_EQ(w.model()->rowCount(), 2);
    w.askCondition = [&](QWidget *) -> std::optional<SqlCondition> {
        return SqlCondition{QStringLiteral("ci.bank_id = ?"), {bank}};
    };
    // The extra condition narrows the list to the bank account, which holds one line.
    w.BtnAdvancedClick();
    EXPECT_EQ(w.model()->rowCount(), 1);

    SettlementViewRequest asked;
    // This callback is static, so it applies to the class and not to one window. It is set before
    // the next window is built, because the settlement command is offered only when a callback
    // exists, as the first window showed.
    JournalDetailWindow::openSettlement = [&](QWidget *, Database &, const SettlementViewRequest &r) { asked = r; };
    JournalDetailWindow hooked(*db);
    EXPECT_TRUE(hooked.tbSettlement->isVisible());
    hooked.dtFrom->setDate(day);
    hooked.dtTo->setDate(day);
    hooked.BtnQueryClick();
    hooked.grid()->selectKey(ids[1]);
    hooked.BtnSettlementClick();
    // Cleared because the lambda refers to a local of this test, while the static member lives on
    // into later tests.
    JournalDetailWindow::openSettlement = nullptr;
    EXPECT_EQ(asked.voucherId, ids[1]);
    // The second line is a payment, so the amount comes from its out side. The text joins the
    // voucher word and number.
    EXPECT_EQ(asked.amount, M("50"));
    EXPECT_EQ(asked.voucherText, QStringLiteral("收001"));
}

TEST_P(StatWindowsTest, SubjectSummaryDrillsDownAndPrintsOnlyAfterSummarising)
{
    SummaryBySubjectWindow w(*db);
    w.BtnPrintClick(QStringLiteral("0"));
    // value(0) gives an empty string when no notice was raised, so a missing message fails the
    // check instead of reading past the list.
    EXPECT_EQ(notices.value(0), QStringLiteral("1:请先汇总数据然后再打印输出！"));
    // A starting text that is neither a subject nor empty, so that a callback that never ran can
    // be told from one that passed an empty subject.
    QString subject = QStringLiteral("unset");
    w.openDetail = [&](QDate, QDate, const QString &s) { subject = s; };
    w.dtFrom->setDate(day);
    w.dtTo->setDate(day.addDays(2));
    ASSERT_TRUE(w.BtnSumClick());
    // The rows are found by their text, since their position depends on which other subjects and
    // totals the summary lists.
    int income = -1, incomeTotal = -1;
    for (int r = 0; r < w.model()->rowCount(); ++r) {
        const QString v = w.model()->value(r, QStringLiteral("svalue")).toString();
        if (v == u"销售收入")
            income = r;
        if (v == kIncomeTotalText)
            incomeTotal = r;
    }
    ASSERT_GE(income, 0);
    EXPECT_EQ(Money::fromDb(w.model()->value(income, QStringLiteral("in_money"))), M("500"));
    EXPECT_EQ(Money::fromDb(w.model()->value(incomeTotal, QStringLiteral("in_money"))), M("500"));
    w.grid()->selectKey(w.model()->keyAt(income));
    w.BtnDetailClick();
    EXPECT_EQ(subject, QStringLiteral("销售收入"));
    w.grid()->selectKey(w.model()->keyAt(incomeTotal));
    w.BtnDetailClick();
    // A total row stands for no single subject, so its detail opens with an empty one.
    EXPECT_TRUE(subject.isEmpty());

    // The detail it opens lists the row's lines with the row's sum.
    VoucherDetailDialog detail(*db, day, day.addDays(2), QStringLiteral("销售收入"));
    EXPECT_EQ(detail.list()->model()->rowCount(), 2);
    EXPECT_EQ(detail.list()->model()->footerSum(QStringLiteral("in_money")), M("500"));
}

TEST_P(StatWindowsTest, CategorySummariesFillTheirGrids)
{
    SummaryByTextWindow bySummary(*db);
    bySummary.dtFrom->setDate(day);
    bySummary.dtTo->setDate(day.addDays(2));
    bySummary.rbCash->setChecked(true);
    ASSERT_TRUE(bySummary.BtnSumClick());
    // The cash filter leaves the 200 and the 50; they share one summary text and so fall into one
    // row.
    ASSERT_EQ(bySummary.model()->rowCount(), 1);
    EXPECT_EQ(bySummary.model()->footerSum(QStringLiteral("in_money")), M("200"));
    // What the print command hands its template comes out on paper.
    PrintSources sources;
    sources.main = PrintTable::fromList(*bySummary.model());
    const PrintJob job = PrepareByTemplate(*db, QStringLiteral("TFrm_Stat_Charge1"), sources);
    // Asserted because the report is read through the job on the next line.
    ASSERT_EQ(job.status, PrintJob::Status::Ready) << job.message().toStdString();
    EXPECT_TRUE(job.report->bodyHtml().contains(QStringLiteral("200.00")));

    SummaryByPartnerWindow byPartner(*db);
    byPartner.dtFrom->setDate(day);
    byPartner.dtTo->setDate(day.addDays(2));
    ASSERT_TRUE(byPartner.BtnSumClick());
    EXPECT_EQ(byPartner.model()->rowCount(), 1); // the lines without a partner
    EXPECT_EQ(byPartner.model()->footerSum(QStringLiteral("out_money")), M("50"));

    // Only the first line gets a project, an auxiliary subject and a reduction of 7; the 50 line
    // of the same day stays without them.
    db->exec(QStringLiteral("UPDATE charge_inout SET project = '项目甲', subject = '辅助甲', derate_money = ? WHERE id = ?"),
             {M("7").toDb(), ids[0]});
    SummaryByAuxSubjectWindow byAux(*db);
    byAux.dtFrom->setDate(day);
    byAux.dtTo->setDate(day);
    ASSERT_TRUE(byAux.BtnSumClick());
    EXPECT_EQ(byAux.model()->footerSum(QStringLiteral("derate_money")), M("7"));
    SummaryByItemWindow byProject(*db);
    byProject.dtFrom->setDate(day);
    byProject.dtTo->setDate(day);
    ASSERT_TRUE(byProject.BtnSumClick());
    // The line without a project adds no row, so only the receipt of 200 is counted.
    ASSERT_EQ(byProject.model()->rowCount(), 1);
    EXPECT_EQ(byProject.model()->footerSum(QStringLiteral("in_money")), M("200"));

    // Both take the counterpart and the handler from their pickers.
    db->exec(QStringLiteral("UPDATE charge_inout SET client_id = 'c1', busiuser_id = 'u1' WHERE id = ?"), {ids[0]});
    // Both windows share the partner and handler filters through a common base. The line belongs
    // to c1 and u1: choosing c1 keeps it, and then adding handler u2 removes it, which shows that
    // the two filters are combined.
    for (PartnerFilteredSummaryWindow *w : std::initializer_list<PartnerFilteredSummaryWindow *>{&byAux, &byProject}) {
        w->edtClient->setChoice(QStringLiteral("c1"), QStringLiteral("甲公司"));
        ASSERT_TRUE(w->BtnSumClick());
        EXPECT_EQ(w->model()->rowCount(), 1) << w->windowTitle().toStdString();
        w->edtHandler->setChoice(QStringLiteral("u2"), QStringLiteral("李四"));
        ASSERT_TRUE(w->BtnSumClick());
        EXPECT_EQ(w->model()->rowCount(), 0) << w->windowTitle().toStdString();
    }
}

TEST_P(StatWindowsTest, ReceivableSummaryPagesAndOverdueAlarm)
{
    const QString customer = NewId(*db, QStringLiteral("ClientInfo"));
    db->exec(QStringLiteral("INSERT INTO clientinfo (id, type, client_name, pay_day, if_valid) VALUES (?, '2', '甲公司', 30, '0')"),
             {customer});
    const QString item = NewId(*db, QStringLiteral("Account_Money"));
    // Dates are counted from the database clock, so that the age of the item agrees with what the
    // server calls today.
    const QDate today = db->ServerNow().date();
    db->exec(QStringLiteral("INSERT INTO account_money (id, io_type, client_id, bill_type, inout_date, inout_money, haved_money, "
                            "state, summary) VALUES (?, '1', ?, '销售应收款', ?, ?, 0, '0', '货款')"),
             {item, customer, today.addDays(-40), M("120").toDb()});

    ReceivableSummaryWindow w(*db);
    w.dtFrom->setDate(today.addDays(-60));
    w.dtTo->setDate(today);
    w.BtnPrintClick(QStringLiteral("0"));
    EXPECT_TRUE(notices.contains(QStringLiteral("1:请先汇总数据然后再打印输出！")));
    ASSERT_TRUE(w.BtnSumClick());
    ASSERT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(w.model()->footerSum(QStringLiteral("add_money")), M("120"));
    // The item is 40 days old and the customer has 30 days to pay, so the whole 120 is overdue.
    EXPECT_EQ(w.model()->footerSum(QStringLiteral("overday_money")), M("120"));
    w.tabPages->setCurrentIndex(2);
    // Changing the page drops the summarised state, so the new page has to be summed again before
    // it counts as ready.
    EXPECT_FALSE(w.isSummarised());
    ASSERT_TRUE(w.BtnSumClick());
    EXPECT_EQ(w.model()->value(0, QStringLiteral("key_name")).toString(), QStringLiteral("货款"));

    QString viewed;
    OverdueAlarmWindow::openItem = [&](QWidget *, Database &, const QString &id, const QString &kind) { viewed = kind + id; };
    OverdueAlarmWindow alarm(*db);
    ASSERT_TRUE(alarm.BtnSumClick());
    ASSERT_EQ(alarm.model()->rowCount(), 1);
    // The days are counted from the date of the item, giving 40, and not from the end of the
    // 30-day term, which would give 10.
    EXPECT_EQ(alarm.model()->value(0, QStringLiteral("alarm_day")).toInt(), 40);
    alarm.grid()->selectKey(alarm.model()->keyAt(0));
    alarm.BtnViewClick();
    OverdueAlarmWindow::openItem = nullptr;
    EXPECT_EQ(viewed, QStringLiteral("1") + item);
    alarm.tabPages->setCurrentIndex(1);
    EXPECT_EQ(alarm.model()->rowCount(), 0);
    EXPECT_EQ(alarm.lblClient->text(), QStringLiteral("往来单位："));
}

TEST_P(StatWindowsTest, LoanSummaryShowsSubtotalsOrTellsThereIsNone)
{
    LoanSummaryWindow w(*db);
    // Finding no loans is not a failure: the call returns true and only raises a notice.
    ASSERT_TRUE(w.BtnSumClick());
    EXPECT_TRUE(notices.contains(QStringLiteral("1:当前统计期间没有借款！")));
    const QString loan = NewId(*db, QStringLiteral("Account_Money"));
    // Dated on the window's own start date, so the loan lies within its default range.
    db->exec(QStringLiteral("INSERT INTO account_money (id, io_type, client_id, inout_date, inout_money, haved_money, state) "
                            "VALUES (?, '3', '0', ?, ?, 0, '0')"),
             {loan, w.dtFrom->date(), M("80").toDb()});
    ASSERT_TRUE(w.BtnSumClick());
    // A single loan gives three rows, the last of which is the grand total.
    ASSERT_EQ(w.model()->rowCount(), 3);
    EXPECT_EQ(w.model()->value(2, QStringLiteral("dept_name")).toString(), QStringLiteral("合计："));
    EXPECT_EQ(Money::fromDb(w.model()->value(2, QStringLiteral("summoney3"))), M("80"));
}

TEST_P(StatWindowsTest, EveryStatisticsTemplateIsInTheSetAndPrepares)
{
    int found = 0;
    for (const SystemTemplate &t : SystemTemplateList()) {
        if (!t.group.startsWith(QStringLiteral("TFrm_Stat_")))
            continue;
        ++found;
        // Sources are left empty on purpose: a template must prepare even when there is no data to
        // fill it.
        const PrintJob job = PrepareByTemplate(*db, t.group, PrintSources{});
        EXPECT_EQ(job.status, PrintJob::Status::Ready) << t.group.toStdString() << " " << job.message().toStdString();
    }
    // Keeps the test from passing without checking anything if no template matches the prefix.
    EXPECT_GT(found, 0);
}

TEST(ChartScaleTest, AxesStepOnRoundNumbers)
{
    const struct {
        double low, high;
        double niceLow, niceHigh, step;
        // Digits needed to write the step exactly: none for 200, one for 0.2, two for 0.05.
        int decimals;
    } cases[] = {
        {0, 189173.45, 0, 200000, 50000, 0},
        {-1278974.9, 0, -1400000, 0, 200000, 0},
        {0, 0, 0, 1, 0.2, 1},          // nothing to show
        {1500, 1500, 0, 1600, 200, 0}, // a flat line: from zero
        {0, 100, 0, 100, 20, 0},       // already round: kept
        {0, 0.35, 0, 0.35, 0.05, 2},
    };
    for (const auto &c : cases) {
        const AxisScale s = NiceScale(c.low, c.high);
        EXPECT_DOUBLE_EQ(s.low, c.niceLow) << c.low << ".." << c.high;
        EXPECT_DOUBLE_EQ(s.high, c.niceHigh) << c.low << ".." << c.high;
        EXPECT_DOUBLE_EQ(s.step, c.step) << c.low << ".." << c.high;
        EXPECT_EQ(s.decimals, c.decimals) << c.low << ".." << c.high;
        // Both ends carry a tick, hence the extra one: 0 to 200000 by 50000 gives 5. The quotient
        // is rounded because 0.35 / 0.05 need not come out as exactly 7 in floating point.
        EXPECT_EQ(s.ticks, int(std::lround((s.high - s.low) / s.step)) + 1);
        EXPECT_LE(s.ticks, 9);
    }

    // Date ticks fall on midnights, whole days apart.
    for (const int days : {1, 2, 7, 31, 92, 366}) {
        const QDate from(2024, 1, 1);
        // The last day is included, so a range of one day starts and ends on the same date yet
        // must still span at least one day on the axis.
        const DayTicks t = DayScale(from, from.addDays(days - 1));
        const qint64 span = t.first.daysTo(t.end);
        EXPECT_GE(span, days);
        EXPECT_LE(t.ticks, 9) << days;
        // The gaps number one fewer than the ticks, and the span must divide evenly among them, or
        // some ticks would fall between midnights. It also means a scale needs at least two ticks.
        EXPECT_EQ(span % (t.ticks - 1), 0) << days;
    }
}

TEST_P(StatWindowsTest, ChartsReadAsAPersonExpects)
{
    StatChart chart;
    chart.resize(800, 500);

    // Daily bars across two months: every day name is different and few
    // enough to stand whole.
    QList<DaySummaryRow> rows;
    // 15 January to 14 March 2024 is 60 days, more than can be labelled one by one.
    for (QDate d(2024, 1, 15); d <= QDate(2024, 3, 14); d = d.addDays(1))
        rows.append({d, Money(), M("189173.45"), 1, M("50"), 1, Money()});
    chart.showDailyFlows(rows);
    auto *x = qobject_cast<QCategoryAxis *>(chart.view()->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(x);
    const QStringList names = x->categoriesLabels();
    EXPECT_LE(names.size(), StatChart::kMaxDayLabels);
    // A set drops duplicates, so equal sizes mean that no label occurs twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join(u' ').toStdString();
    EXPECT_EQ(names.first(), QStringLiteral("01-15"));
    auto *y = qobject_cast<QValueAxis *>(chart.view()->chart()->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(y);
    // The highest bar, 189173.45, is rounded up to the next step of 50000.
    EXPECT_DOUBLE_EQ(y->max(), 200000);
    EXPECT_TRUE(y->labelsVisible());

    // Nothing to show: no numbers on the amount axis.
    chart.showDailyFlows({});
    // Fetched again, because drawing anew may replace the axis object and leave the earlier
    // pointer stale.
    y = qobject_cast<QValueAxis *>(chart.view()->chart()->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(y);
    EXPECT_FALSE(y->labelsVisible());
    EXPECT_TRUE(chart.view()->chart()->title().endsWith(QStringLiteral("（无数据）")));

    // Balances are steps: each segment is flat or straight up or down.
    AccountBalanceSeries s{cash, QStringLiteral("现金"), {}};
    // Covers a repeated day, an unchanged balance, a rise and a fall.
    s.points = {{QDate(2024, 3, 1), M("1000")}, {QDate(2024, 3, 1), M("1000")}, {QDate(2024, 3, 2), M("1200")},
                {QDate(2024, 3, 3), M("1200")}, {QDate(2024, 3, 4), M("900")}};
    chart.showBalances({s});
    auto *line = qobject_cast<QLineSeries *>(chart.view()->chart()->series().value(0));
    ASSERT_TRUE(line);
    const QList<QPointF> points = line->points();
    ASSERT_GE(points.size(), 4);
    // Neighbouring points must share a day or an amount; a sloping segment would suggest that the
    // balance changed gradually between two days.
    for (int i = 1; i < points.size(); ++i)
        EXPECT_TRUE(points[i].x() == points[i - 1].x() || points[i].y() == points[i - 1].y()) << i;
    EXPECT_DOUBLE_EQ(points.last().y(), 900);
    // The balance of 4 March holds to the end of that day, so the line runs on to midnight of the
    // 5th.
    EXPECT_DOUBLE_EQ(points.last().x(), double(QDate(2024, 3, 5).startOfDay().toMSecsSinceEpoch()));
}

TEST_P(StatWindowsTest, FundReportOpensAtItsFirstColumn)
{
    FundsReportWindow w(*db);
    w.resize(700, 500);
    w.show();
    // The scroll range depends on real widget sizes, so the window must be on screen before it is
    // read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.dtFrom->setDate(day);
    ASSERT_TRUE(w.BtnStatClick()) << notices.join(u'|').toStdString();
    // Lets the event loop run, so that layout and scrolling still pending after the report was
    // built can finish.
    QTest::qWait(50);
    ReportPageView *view = w.preview();
    ASSERT_TRUE(view);
    QScrollBar *bar = view->horizontalScrollBar();
    // Without room to scroll the next check would hold trivially, since the bar could have only
    // one position.
    ASSERT_GT(bar->maximum(), bar->minimum()) << "the page is wider than its pane";
    EXPECT_EQ(bar->value(), bar->minimum());
}
