/*
 * Checks the statistics queries by writing a few dated rows and comparing the computed figures
 * with sums done by hand. The fixture's helpers insert directly into the tables and return the new
 * ids, which later calls use to link lines, settlements and people. Nothing derives one table from
 * another here, so a test must keep an item's stored settled amount in step with its settlements
 * itself. The results come back as row lists or print tables, and some are then read through the
 * list model. The closing-day test is plain date arithmetic and uses no database.
 */
#include "support/TestDb.h"

#include "data/Balances.h"
#include "data/Identifiers.h"
#include "framework/ListModel.h"
#include "framework/RefcodeService.h"
#include "stats/CategorySummary.h"
#include "stats/JournalDetail.h"
#include "stats/JournalSummary.h"
#include "stats/LoanSummary.h"
#include "stats/ReceivableSummary.h"
#include "stats/StatPeriod.h"
#include "stats/StatSheet.h"

namespace {
// Wraps the amount so that it can be bound as an SQL parameter or placed in a print table cell.
QVariant money(const char *text)
{
    return QVariant::fromValue(M(text));
}
// Sets the dates and leaves the other criteria at their defaults. Tests that narrow by partner,
// account or voucher word set those fields afterwards.
CategoryFilter range(QDate from, QDate to)
{
    CategoryFilter f;
    f.from = from;
    f.to = to;
    return f;
}
DetailFilter detail(QDate from, QDate to, const QString &word, const QString &subject)
{
    DetailFilter f;
    f.from = from;
    f.to = to;
    f.voucherWord = word;
    f.chargeType = subject;
    return f;
}
} // namespace

class StatServicesTest : public DbTest {
protected:
    // The opening date lies before every movement in these tests, so the opening amount is part of
    // each balance they check.
    QString account(const char *name, const char *isBank, const char *opening)
    {
        return addAccount(QString::fromUtf8(name), qstrcmp(isBank, "1") == 0, M(opening), QDate(2020, 1, 1));
    }
    // An empty client is stored as NULL, not as an empty string, so the line belongs to no
    // partner. All lines share one summary text, which makes them a single group when summarised
    // by text.
    QString line(const QString &bank, const QDateTime &when, const char *in, const char *out,
                 const char *subject = "", const char *word = "收", const QString &client = QString())
    {
        const QString id = NewId(*db, QStringLiteral("Charge_InOut"));
        db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, in_money, out_money, charge_type, "
                                "voucher_word, summary, client_id, state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '1')"),
                 {id, bank, when, money(in), money(out), QString::fromUtf8(subject), QString::fromUtf8(word),
                  QStringLiteral("摘要"), client.isEmpty() ? QVariant() : QVariant(client)});
        return id;
    }
    // A null payDay is stored as NULL and gives a partner without a payment term.
    QString partner(const char *name, const char *type, QVariant payDay)
    {
        const QString id = NewId(*db, QStringLiteral("ClientInfo"));
        db->exec(QStringLiteral("INSERT INTO clientinfo (id, type, client_name, pay_day, if_valid) VALUES (?, ?, ?, ?, '0')"),
                 {id, QString::fromLatin1(type), QString::fromUtf8(name), payDay});
        return id;
    }
    // The settled amount goes straight into haved_money and creates no settlement row. Where dates
    // matter, call settle() as well, with amounts that add up to the same figure. Empty person and
    // department are stored as NULL.
    QString item(const char *ioType, const QString &client, QVariant billType, QDate when, const char *amount,
                 const char *settled, const char *state, const QString &person = QString(), const QString &dept = QString())
    {
        const QString id = NewId(*db, QStringLiteral("Account_Money"));
        db->exec(QStringLiteral("INSERT INTO account_money (id, io_type, client_id, bill_type, inout_date, inout_money, "
                                "haved_money, state, busiuser_id, dept_id, summary) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '货款')"),
                 {id, QString::fromLatin1(ioType), client, billType, when, money(amount), money(settled),
                  QString::fromLatin1(state), person.isEmpty() ? QVariant() : QVariant(person),
                  dept.isEmpty() ? QVariant() : QVariant(dept)});
        return id;
    }
    // Adds a dated settlement split into cash paid and receipts handed in. The item's own
    // haved_money and state are left untouched.
    void settle(const QString &itemId, QDate when, const char *paid, const char *receipts = "0")
    {
        db->exec(QStringLiteral("INSERT INTO account_money_rel (id, rel_id, happen_date, pay_money, haved_money) VALUES (?, ?, ?, ?, ?)"),
                 {NewId(*db, QStringLiteral("Account_Money_Rel")), itemId, when, money(paid), money(receipts)});
    }
};
KOVREL_ENGINES(StatServicesTest);

TEST(StatPeriod, DefaultPeriodFollowsTheClosingDayWithoutOverlap)
{
    struct Case {
        QDate today;
        int endDay;
        QDate start, end;
    };
    // With closing day 25, 10 May and 31 May give the same period, so the month of today decides
    // and not the day. Closing day 0 means the calendar month, and 1 means the whole previous
    // month. With 30, February's period ends on its last day (28 or 29), and March's starts on 1
    // March because 30 February does not exist.
    const Case cases[] = {
        {QDate(2024, 5, 10), 25, QDate(2024, 4, 25), QDate(2024, 5, 24)},
        {QDate(2024, 5, 31), 25, QDate(2024, 4, 25), QDate(2024, 5, 24)},
        {QDate(2024, 5, 10), 0, QDate(2024, 5, 1), QDate(2024, 5, 31)},
        {QDate(2024, 6, 3), 1, QDate(2024, 5, 1), QDate(2024, 5, 31)},
        {QDate(2024, 5, 3), 1, QDate(2024, 4, 1), QDate(2024, 4, 30)},
        {QDate(2027, 2, 10), 30, QDate(2027, 1, 30), QDate(2027, 2, 28)},
        {QDate(2027, 3, 10), 30, QDate(2027, 3, 1), QDate(2027, 3, 29)},
        {QDate(2024, 2, 10), 30, QDate(2024, 1, 30), QDate(2024, 2, 29)},
        {QDate(2024, 3, 10), 30, QDate(2024, 3, 1), QDate(2024, 3, 29)},
    };
    // Adding a month to 31 May gives 30 June, which is still in the following month, so the check
    // on adjoining periods also holds at a month's end.
    for (const Case &c : cases) {
        const PeriodRange p = DefaultStatPeriod(c.today, c.endDay);
        EXPECT_EQ(p.start, c.start) << c.today.toString(Qt::ISODate).toStdString() << " D=" << c.endDay;
        EXPECT_EQ(p.end, c.end) << c.today.toString(Qt::ISODate).toStdString() << " D=" << c.endDay;
        // The next month's period starts the day after this one ends.
        EXPECT_EQ(DefaultStatPeriod(c.today.addMonths(1), c.endDay).start, p.end.addDays(1));
    }
}

TEST_P(StatServicesTest, DailySummaryFillsDaysAndKeepsTrueBalances)
{
    const QString cash = account("现金", "0", "1000");
    const QString bank = account("工行", "1", "500");
    const QDate d1(2024, 3, 1);
    line(cash, QDateTime(d1.addDays(-1), QTime(23, 59, 59)), "0", "50"); // before the period
    line(cash, d1.startOfDay(), "200", "0");                             // 00:00 belongs to the day
    line(cash, QDateTime(d1.addDays(2), QTime(9, 0)), "100", "0");
    line(cash, QDateTime(d1.addDays(2), QTime(10, 0)), "0", "30");
    line(cash, QDateTime(d1.addDays(2), QTime(11, 0)), "-20", "0");      // a red reversal counts as a receipt line
    line(cash, d1.addDays(4).startOfDay(), "999", "0");                  // after the period
    line(bank, QDateTime(d1.addDays(1), QTime(8, 0)), "0", "75");

    // The first day begins at 1000 - 50 = 950, because the line at 23:59:59 the day before is
    // already in the balance. It ends at 1150, and the quiet second day carries that on. The third
    // day takes 100 - 20 = 80 in over two lines and 30 out, which leaves 1200.
    const QList<DaySummaryRow> all = DailySummary(*db, cash, d1, d1.addDays(3), false);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].beginMoney, M("950"));
    EXPECT_EQ(all[0].inMoney, M("200"));
    EXPECT_EQ(all[0].inNum, 1);
    EXPECT_EQ(all[0].endMoney, M("1150"));
    EXPECT_EQ(all[1].beginMoney, M("1150"));
    EXPECT_EQ(all[1].endMoney, M("1150"));
    EXPECT_EQ(all[2].inMoney, M("80"));
    EXPECT_EQ(all[2].inNum, 2);
    EXPECT_EQ(all[2].outMoney, M("30"));
    EXPECT_EQ(all[2].outNum, 1);
    EXPECT_EQ(all[3].endMoney, M("1200"));
    EXPECT_EQ(all[3].ioType(), QStringLiteral("借"));

    // The last argument drops days without movement. The balance still has to run through them, so
    // the second row shown begins at 1150.
    const QList<DaySummaryRow> shown = DailySummary(*db, cash, d1, d1.addDays(3), true);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].day, d1.addDays(2));
    EXPECT_EQ(shown[1].beginMoney, M("1150"));

    // An empty account id adds all accounts together: 950 + 500 = 1450 at the start, and 1200 +
    // 425 = 1625 at the end.
    const QList<DaySummaryRow> both = DailySummary(*db, QString(), d1, d1.addDays(3), false);
    EXPECT_EQ(both[0].beginMoney, M("1450"));
    EXPECT_EQ(both[1].outMoney, M("75"));
    EXPECT_EQ(both[3].endMoney, M("1625"));

    EXPECT_TRUE(DailySummary(*db, cash, d1.addDays(5), d1.addDays(6), true).isEmpty());
    // With quiet days kept, an account without any lines still gets its row, and a zero balance
    // reads as level.
    const QList<DaySummaryRow> quiet = DailySummary(*db, account("空", "0", "0"), d1, d1, false);
    ASSERT_EQ(quiet.size(), 1);
    EXPECT_EQ(quiet[0].ioType(), QStringLiteral("平"));
}

TEST_P(StatServicesTest, FundReportTiesOutPerAccountDailyAndMonthly)
{
    // The bank account is created first, so cash leading the report cannot come from the order of
    // insertion.
    const QString bank = account("工行", "1", "0");
    const QString cash = account("现金", "0", "100");
    const QDate day(2024, 3, 15);
    line(cash, QDateTime(day, QTime(9, 0)), "50", "0");
    line(cash, QDateTime(day, QTime(10, 0)), "-20", "0"); // red reversal
    line(cash, QDateTime(day.addDays(-3), QTime(10, 0)), "0", "300");
    // With both sides zero this line must raise neither count. It is dated a day later, so the
    // monthly report is the one that meets it.
    line(bank, QDateTime(day.addDays(1), QTime(10, 0)), "0", "0"); // neither side

    const QList<FundReportRow> daily = FundReport(*db, day, day);
    ASSERT_EQ(daily.size(), 2);
    EXPECT_EQ(daily[0].bankName, QStringLiteral("现金")); // cash first
    // The payment of 300 three days earlier gives 100 - 300 = -200, shown as a credit balance. The
    // day then adds 50 - 20 = 30 over two receipt lines and ends at -170.
    EXPECT_EQ(daily[0].beginMoney, M("-200"));
    EXPECT_EQ(DirectionText(daily[0].beginMoney), QStringLiteral("贷"));
    EXPECT_EQ(daily[0].inMoney, M("30"));
    EXPECT_EQ(daily[0].inNum, 2);
    EXPECT_EQ(daily[0].endMoney, M("-170"));
    EXPECT_EQ(DirectionText(daily[1].endMoney), QStringLiteral("平"));

    const QList<FundReportRow> monthly = FundReport(*db, QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Over the whole month the 300 is a movement instead of part of the opening, so the report
    // begins at 100. It ends at 100 + 30 - 300 = -170, the same as the daily report.
    EXPECT_EQ(monthly[0].beginMoney, M("100"));
    EXPECT_EQ(monthly[0].outNum, 1);
    EXPECT_EQ(monthly[0].endMoney, M("-170"));
    EXPECT_EQ(monthly[1].inNum + monthly[1].outNum, 0);
    for (const FundReportRow &r : monthly)
        EXPECT_EQ(r.endMoney, r.beginMoney + r.inMoney - r.outMoney);
}

TEST_P(StatServicesTest, SubjectSummaryMatchesSubjectsExactlyAndDrillsDownToTheRow)
{
    for (const char *s : {"租金", "租金收入", "利息"})
        AddRefcodeEntry(*db, QStringLiteral("收入科目"), QString(), QString::fromUtf8(s));
    const QString cash = account("现金", "0", "0");
    const QDate d(2024, 3, 5);
    line(cash, d.startOfDay(), "800", "0", "租金收入");
    line(cash, d.startOfDay(), "12.50", "0", "利息", "付");
    line(cash, d.startOfDay(), "0", "40", "办公费用");
    // This subject is not in the dictionary, so its 7 stays out of the expense total, which is 40
    // and not 47. The journal detail without a subject filter still lists the line.
    line(cash, d.startOfDay(), "0", "7", "不在字典的科目");

    CategoryFilter f = range(d.addDays(-4), d);
    const QList<SubjectSummaryRow> rows = SubjectSummary(*db, f);
    // A name that is not found gives a default row, so the lookups below need no null check.
    auto find = [&](const QString &name) {
        for (const SubjectSummaryRow &r : rows)
            if (r.svalue == name)
                return r;
        return SubjectSummaryRow{};
    };
    EXPECT_FALSE(find(QStringLiteral("租金")).hasSums);
    EXPECT_EQ(find(QStringLiteral("租金收入")).inMoney, M("800"));
    EXPECT_EQ(find(kIncomeTotalText).inMoney, M("812.50"));
    EXPECT_EQ(find(kExpenseTotalText).outMoney, M("40"));
    EXPECT_TRUE(find(kTransferTotalText).outMoney.isZero());

    // The interest line is the one written with this voucher word, so the income total falls from
    // 812.50 to 12.50.
    f.voucherWord = QStringLiteral("付");
    const QList<SubjectSummaryRow> paid = SubjectSummary(*db, f);
    for (const SubjectSummaryRow &r : paid) {
        if (r.svalue == kIncomeTotalText) {
            EXPECT_EQ(r.inMoney, M("12.50"));
        }
    }

    ListModel lines(*db);
    lines.setColumns({ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额"))});
    lines.setQuery(JournalDetailQuery(detail(d.addDays(-4), d, QString(), QStringLiteral("租金收入"))));
    EXPECT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.footerSum(QStringLiteral("in_money")), M("800"));
    // Both this word and an empty subject mean no restriction, so all four lines come back.
    lines.setQuery(JournalDetailQuery(detail(d.addDays(-4), d, QStringLiteral("全部"), QString())));
    EXPECT_EQ(lines.rowCount(), 4);
}

TEST_P(StatServicesTest, PartnerAndSummarySummariesGroupAndFilter)
{
    const QString cash = account("现金", "0", "0");
    const QString bank = account("工行", "1", "0");
    const QString c1 = partner("北方公司", "2", QVariant());
    const QString s1 = partner("阿里供应", "1", QVariant());
    const QDate d(2024, 3, 5);
    line(cash, d.startOfDay(), "10", "0", "", "收", c1);
    line(bank, d.startOfDay(), "5", "0", "", "收", c1);
    line(bank, d.startOfDay(), "0", "3", "", "付", s1);
    line(bank, d.startOfDay(), "0", "2");

    CategoryFilter f = range(d, d);
    const PrintTable all = PartnerSummary(*db, f);
    // Lines are grouped by partner across accounts, so the customer's 10 in cash and 5 at the bank
    // make 15. The line without a partner forms a group of its own, with an empty name, at the
    // end.
    ASSERT_EQ(all.rows.size(), 3);
    EXPECT_EQ(all.value(0, QStringLiteral("client_name")).toString(), QStringLiteral("阿里供应")); // pinyin order
    EXPECT_EQ(Money::fromDb(all.value(1, QStringLiteral("in_money"))), M("15"));
    EXPECT_TRUE(all.value(2, QStringLiteral("client_name")).toString().isEmpty());
    // The two criteria apply together: the type leaves the customer, and the account leaves the 5
    // out of that customer's 15.
    f.partnerType = QStringLiteral("2");
    f.bankId = bank;
    const PrintTable customers = PartnerSummary(*db, f);
    ASSERT_EQ(customers.rows.size(), 1);
    EXPECT_EQ(Money::fromDb(customers.value(0, QStringLiteral("in_money"))), M("5"));

    CategoryFilter byKind = range(d, d);
    // Selects accounts by kind, here the bank account. Its two payments, 3 and 2, share the
    // summary text and so give one row of 5.
    byKind.accountKind = QStringLiteral("1");
    const PrintTable texts = SummaryTextSummary(*db, byKind);
    ASSERT_EQ(texts.rows.size(), 1);
    EXPECT_EQ(Money::fromDb(texts.value(0, QStringLiteral("out_money"))), M("5"));
}

TEST_P(StatServicesTest, AuxiliaryAndProjectSummariesGroupSortAndLeaveOutUntaggedLines)
{
    const QString cash = account("现金", "0", "0");
    const QString bank = account("工行", "1", "0");
    const QString c1 = partner("北方公司", "2", QVariant());
    const QDate d(2024, 3, 5);
    // The auxiliary subject and the accounting item carry the same tag here.
    auto tagged = [&](const QString &account, const char *in, QVariant tag, const char *derate, const QString &client = QString()) {
        // The handler is set just when a client is given, so the client filter and the handler
        // filter must pick the same single line.
        const QString id = line(account, d.startOfDay(), in, "0", "", "收", client);
        db->exec(QStringLiteral("UPDATE charge_inout SET subject = ?, project = ?, derate_money = ?, busiuser_id = ? WHERE id = ?"),
                 {tag, tag, money(derate), client.isEmpty() ? QVariant() : QVariant(QStringLiteral("u1")), id});
    };
    // The receipts are powers of two, so a sum tells which lines went into it: 14 can only be 2 +
    // 4 + 8. The last two lines have an empty and a NULL tag, and either one leaking in would show
    // as an extra row or a wrong amount.
    tagged(cash, "1", QStringLiteral("乙"), "3");
    tagged(cash, "4", QStringLiteral("甲"), "1", c1);
    tagged(bank, "2", QStringLiteral("甲"), "2");
    tagged(cash, "8", QStringLiteral("甲"), "4");
    tagged(cash, "16", QString(""), "9");
    tagged(cash, "32", QVariant(), "9");

    // Each row as text, money as amounts.
    auto rowsOf = [](const PrintTable &t) {
        // Money cells are turned into fixed text such as 2.00, so the comparison does not depend
        // on how a database returns the number.
        QStringList out;
        for (const QVariantList &r : t.rows) {
            QStringList cells;
            for (int i = 0; i < t.fields.size(); ++i)
                cells << (t.fields[i].kind == PrintFieldKind::Money ? Money::fromDb(r[i]).toString() : r[i].toString());
            out << cells.join(u'|');
        }
        return out;
    };
    CategoryFilter all = range(d, d);
    CategoryFilter ofClient = all;
    ofClient.clientId = c1;
    CategoryFilter ofHandler = all;
    ofHandler.busiuserId = QStringLiteral("u1");
    // The auxiliary summary groups by tag and account and adds up derate_money, so cash under the
    // first tag is 1 + 4 = 5. The project summary groups by tag alone and adds up receipts and
    // payments.
    const struct {
        const char *name;
        PrintTable (*summary)(Database &, const CategoryFilter &);
        CategoryFilter filter;
        QStringList rows;
    } cases[] = {
        {"aux", AuxSubjectSummary, all,
         {QStringLiteral("甲|%1|工行|2.00").arg(bank), QStringLiteral("甲|%1|现金|5.00").arg(cash), QStringLiteral("乙|%1|现金|3.00").arg(cash)}},
        {"aux of a client", AuxSubjectSummary, ofClient, {QStringLiteral("甲|%1|现金|1.00").arg(cash)}},
        {"aux of a handler", AuxSubjectSummary, ofHandler, {QStringLiteral("甲|%1|现金|1.00").arg(cash)}},
        {"project", ProjectSummary, all, {QStringLiteral("甲|14.00|0.00"), QStringLiteral("乙|1.00|0.00")}},
        {"project of a client", ProjectSummary, ofClient, {QStringLiteral("甲|4.00|0.00")}},
        {"project of a handler", ProjectSummary, ofHandler, {QStringLiteral("甲|4.00|0.00")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rowsOf(c.summary(*db, c.filter)), c.rows) << c.name;
}

TEST_P(StatServicesTest, RollForwardTreatsItemsAndSettlementsAsDatedEvents)
{
    const QString p = partner("甲公司", "2", 30);
    const QString q = partner("乙公司", "2", QVariant());
    partner("丙公司", "2", QVariant());
    // The item is stored as fully settled, but 600 of it was still open on 1 April. Taking the
    // opening figure from haved_money would give 0, so settlements must be counted by their own
    // dates.
    const QString item1 = item("1", p, QStringLiteral("销售应收款"), QDate(2024, 3, 10), "1000", "1000", "2");
    settle(item1, QDate(2024, 3, 20), "400");
    settle(item1, QDate(2024, 4, 15), "600");
    const QString item2 = item("1", p, QStringLiteral("销售应收款"), QDate(2024, 4, 5), "800", "500", "1");
    settle(item2, QDate(2024, 4, 25), "500");
    item("1", p, QStringLiteral("客户预付款"), QDate(2024, 4, 6), "-90", "0", "0"); // never in a figure
    item("1", q, QVariant(), QDate(2024, 4, 3), "50", "0", "0");                     // no type: still counts

    // For April the first partner begins with 1000 - 400 = 600, adds 800, gets back 600 + 500 =
    // 1100 and ends at 300. That remainder is also overdue: the item of 5 April has a term of 30
    // days, and today is set to 30 June, outside the period.
    RollFilter f;
    f.from = QDate(2024, 4, 1);
    f.to = QDate(2024, 4, 30);
    f.today = QDate(2024, 6, 30);
    const QList<RollRow> april = ReceivableRollForward(*db, f);
    ASSERT_EQ(april.size(), 3);
    EXPECT_EQ(april[0].name, QStringLiteral("丙公司"));
    EXPECT_TRUE(april[0].isEmpty());
    const RollRow &a = april[1];
    EXPECT_EQ(a.name, QStringLiteral("甲公司"));
    EXPECT_EQ(a.beginMoney, M("600"));
    EXPECT_EQ(a.addMoney, M("800"));
    EXPECT_EQ(a.returnMoney, M("1100"));
    EXPECT_EQ(a.endMoney, M("300"));
    EXPECT_EQ(a.overdayMoney, M("300"));
    // The item without a type must be counted. In SQL a plain "not equal" test on a NULL type is
    // not true, so excluding prepayments that way would lose this row too.
    EXPECT_EQ(april[2].addMoney, M("50"));

    f.from = QDate(2024, 5, 1);
    f.to = QDate(2024, 5, 31);
    const QList<RollRow> may = ReceivableRollForward(*db, f);
    // One period's closing figure has to be the next one's opening figure, or the months would not
    // join up.
    EXPECT_EQ(may[1].beginMoney, a.endMoney);
    EXPECT_EQ(may[1].endMoney, M("300"));

    f.hideEmpty = true;
    EXPECT_EQ(ReceivableRollForward(*db, f).size(), 2);

    // No item here has a handler, so both partners' remainders fall into one row: 300 + 50 = 350.
    f.page = RollPage::Person;
    const QList<RollRow> people = ReceivableRollForward(*db, f);
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people[0].name, QStringLiteral("其他(无业务员)"));
    EXPECT_EQ(people[0].endMoney, M("350"));
}

TEST_P(StatServicesTest, OverdueStartsTheDayAfterTheTermAndFeedsTheReminder)
{
    const QString p = partner("甲公司", "2", 60);
    const QDate today(2024, 6, 30);
    // Exactly 60 days old on a 60-day term, so not yet overdue. The next item, one day older, is.
    item("1", p, QStringLiteral("销售应收款"), today.addDays(-60), "100", "0", "0");
    const QString late = item("1", p, QStringLiteral("销售应收款"), today.addDays(-61), "70", "20", "1");
    item("1", p, QVariant(), today.addDays(-90), "5", "0", "0");
    item("2", p, QStringLiteral("采购应付款"), today.addDays(-61), "9", "0", "0");

    // Asks for receivables, so the payable of the same age is left out of this list. The 90-day
    // item comes ahead of the 61-day one although it was inserted later.
    const QList<OverdueItem> items = OverdueItems(*db, today, {QStringLiteral("1"), QString(), QString()});
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].id, late);
    EXPECT_EQ(items[1].alarmDay, 61);
    EXPECT_EQ(items[1].openMoney(), M("50"));
    const OverdueTotals t = OverdueSummary(*db, today);
    // The open amounts are counted, not the original ones: 70 - 20 = 50, plus the untyped 5, makes
    // 55.
    EXPECT_EQ(t.receivableCount, 2);
    EXPECT_EQ(t.receivableAmount, M("55"));
    EXPECT_EQ(t.payableCount, 1);
}

TEST_P(StatServicesTest, LoanDebtCountsCashAndReceiptsUpToTheEndDay)
{
    const QString dept = NewId(*db, QStringLiteral("DeptInfo"));
    db->exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name) VALUES (?, '财务部')"), {dept});
    const QString person = NewId(*db, QStringLiteral("UserInfo"));
    db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, dept_id) VALUES (?, 'x1', '张三', ?)"), {person, dept});
    const QString loan = item("3", QStringLiteral("0"), QVariant(), QDate(2024, 8, 27), "1000", "1000", "2", person, dept);
    // Cash of 300 and receipts of 700 clear the loan, but not before September. The stored state
    // and settled amount already say it is cleared, so the August debt cannot be read from them.
    settle(loan, QDate(2024, 9, 3), "300", "700");
    item("3", QStringLiteral("0"), QVariant(), QDate(2024, 8, 28), "400", "0", "3", person, dept); // cancelled

    const QList<LoanRow> august = LoanSummary(*db, LoanPage::Debt, QDate(2024, 8, 1), QDate(2024, 8, 31));
    ASSERT_EQ(august.size(), 3); // borrower, department subtotal, total
    EXPECT_EQ(august[0].busiuserName, QStringLiteral("张三"));
    EXPECT_EQ(august[0].owed(), M("1000"));
    EXPECT_TRUE(august[1].isSubtotal);
    EXPECT_EQ(august[2].deptName, QStringLiteral("合计："));
    EXPECT_EQ(august[2].lent, M("1000"));

    const QList<LoanRow> toSeptember = LoanSummary(*db, LoanPage::Debt, QDate(2024, 8, 1), QDate(2024, 9, 30));
    EXPECT_TRUE(toSeptember[0].owed().isZero());
    // The repayment page looks at the loans made in the period and counts what has come back for
    // them so far, so the September settlement shows even with an end day in August.
    const QList<LoanRow> repaid = LoanSummary(*db, LoanPage::Repayment, QDate(2024, 8, 1), QDate(2024, 8, 31));
    EXPECT_EQ(repaid[0].repaid, M("1000"));
    // With no loan in the range there is no total row either, and the list is empty.
    EXPECT_TRUE(LoanSummary(*db, LoanPage::Debt, QDate(2024, 1, 1), QDate(2024, 1, 31)).isEmpty());
}

TEST_P(StatServicesTest, SheetShowsComputedRowsThroughTheListGrid)
{
    StatSheet sheet(*db, QStringLiteral("test"));
    PrintTable t;
    t.addField(QStringLiteral("name"));
    t.addField(QStringLiteral("amount"), PrintFieldKind::Money);
    t.rows = {{QStringLiteral("甲"), money("1.25")}, {QStringLiteral("乙"), QVariant()}, {QStringLiteral("丙"), money("-3")}};
    ListModel m(*db);
    m.setColumns({ListColumn::text(QStringLiteral("name"), QStringLiteral("名称")),
                  ListColumn::money(QStringLiteral("amount"), QStringLiteral("金额"))});
    m.setQuery(sheet.publish(t));
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.value(2, QStringLiteral("name")).toString(), QStringLiteral("丙"));
    EXPECT_EQ(m.footerSum(QStringLiteral("amount")), M("-1.75"));
    // The null amount shows as blank, not as zero, and adds nothing to the footer: 1.25 - 3 =
    // -1.75.
    EXPECT_TRUE(m.displayText(1, 1).isEmpty());
    t.rows.removeLast();
    // Publishing again replaces the earlier rows. If it added to them, the count would be 5.
    m.setQuery(sheet.publish(t));
    EXPECT_EQ(m.rowCount(), 2);

    // Filling a sheet writes only the connection's own temporary table: it
    // neither waits for nor blocks another workstation writing the set.
    auto other = openAnother(QStringLiteral("other"));
    // The transaction stays open until the commit at the end, so the publish below runs while the
    // other connection is in the middle of a write. The update sets names to themselves and
    // therefore changes no data.
    Transaction writing(*other);
    other->exec(QStringLiteral("UPDATE bankinfo SET bank_name = bank_name"));
    m.setQuery(sheet.publish(t));
    EXPECT_EQ(m.rowCount(), 2);
    writing.commit();
}
