/*
 * Checks how the choices of a voucher query turn into a date range and then into an SQL condition
 * with bound parameters. The first test calls DateRangeFor() alone, without a database. Most
 * fixture tests insert vouchers, pass BuildVoucherCondition() an input, a current day and a period
 * end day, and compare the summaries that matching() reads back. Ranges include their start and
 * exclude their end.
 */
#include "support/TestDb.h"

#include "framework/QueryConditionBuilder.h"

#include "data/Identifiers.h"
#include "data/Options.h"

namespace {

struct RangeCase {
    const char *name;
    VoucherQueryInput in;
    QDate today;
    int endDay;
    QDate start, end;
};

// Leaves dateChoice untouched, so it relies on choosing by month being the default.
VoucherQueryInput byMonth(int y, int m)
{
    VoucherQueryInput in;
    in.year = y;
    in.month = m;
    return in;
}
VoucherQueryInput choice(DateChoice c, QDate from = {}, QDate to = {})
{
    VoucherQueryInput in;
    in.dateChoice = c;
    in.from = from;
    in.to = to;
    return in;
}

TEST(QueryDateRange, EachChoiceGivesAHalfOpenRange)
{
    const QDate today(2008, 3, 10);
    // A period runs from one end day up to the next: with day 25 and today 2008-03-10 it is 02-25
    // up to, not including, 03-25. Days 0 and 40 fall back to the calendar month. A chosen last
    // day such as 2009-03-31 moves to 04-01 because the end is exclusive.
    const RangeCase cases[] = {
        {"by month", byMonth(2009, 12), today, 0, {2009, 12, 1}, {2010, 1, 1}},
        {"by month Feb", byMonth(2008, 2), today, 0, {2008, 2, 1}, {2008, 3, 1}},
        {"by range", choice(DateChoice::ByRange, {2009, 3, 1}, {2009, 3, 31}), today, 0, {2009, 3, 1}, {2009, 4, 1}},
        {"period day 25", choice(DateChoice::CurrentPeriod), today, 25, {2008, 2, 25}, {2008, 3, 25}},
        {"period day 0", choice(DateChoice::CurrentPeriod), today, 0, {2008, 3, 1}, {2008, 4, 1}},
        // the previous calendar month, not 01-30 ~ 02-29
        {"period day 1", choice(DateChoice::CurrentPeriod), today, 1, {2008, 2, 1}, {2008, 3, 1}},
        // day 31 in a 30-day month is that month's last day (no invalid date)
        {"period day 31 in April", choice(DateChoice::CurrentPeriod), QDate(2009, 4, 5), 31, {2009, 3, 31}, {2009, 4, 30}},
        {"period day 30 in March", choice(DateChoice::CurrentPeriod), QDate(2009, 3, 5), 30, {2009, 2, 28}, {2009, 3, 30}},
        {"period day 40 = calendar", choice(DateChoice::CurrentPeriod), today, 40, {2008, 3, 1}, {2008, 4, 1}},
        {"year", choice(DateChoice::CurrentYear), today, 25, {2008, 1, 1}, {2009, 1, 1}},
    };
    for (const RangeCase &c : cases) {
        const DateRange r = DateRangeFor(c.in, c.today, c.endDay);
        EXPECT_EQ(r.start, c.start) << c.name;
        EXPECT_EQ(r.end, c.end) << c.name;
    }
}

class QueryConditionTest : public DbTest {
protected:
    void voucher(const QString &when, const QString &summary, const char *in = "0", const char *out = "0",
                 const QString &word = QStringLiteral("收"))
    {
        db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, summary, voucher_word, in_money, out_money) "
                                "VALUES (?, 'B1', ?, ?, ?, ?, ?)"),
                 {NewId(*db, QStringLiteral("charge_inout")), QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd HH:mm")),
                  summary, word, QVariant::fromValue(M(in)), QVariant::fromValue(M(out))});
    }
    // The text of where() follows the alias ci directly, and its parameters are bound in order.
    // Sorting by date gives the expected lists a fixed order, provided the vouchers of a test have
    // different times.
    QStringList matching(const SqlCondition &c)
    {
        QStringList out;
        QSqlQuery q = db->exec(QStringLiteral("SELECT ci.summary FROM charge_inout ci") + c.where() +
                                   QStringLiteral(" ORDER BY ci.inout_date"),
                               c.params);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST_P(QueryConditionTest, RangeIncludesTheWholeLastDayAndNothingAfter)
{
    // One voucher on each side of both limits, a minute apart, shows an error in either
    // comparison.
    voucher("2009-02-28 23:59", "before");
    voucher("2009-03-01 00:00", "first");
    voucher("2009-03-31 23:59", "last");
    voucher("2009-04-01 00:00", "after");
    const auto in = choice(DateChoice::ByRange, {2009, 3, 1}, {2009, 3, 31});
    EXPECT_EQ(matching(BuildVoucherCondition(in, QDate(2009, 5, 1), 0)), (QStringList{"first", "last"}));
}

TEST_P(QueryConditionTest, EverythingAtAllGivesOnlyTheDateRange)
{
    VoucherQueryInput in = byMonth(2009, 12);
    // 全部 means no restriction, also with blanks around it, and so does a field of blanks only.
    // Comparing the whole SQL text below proves that no clause was added for them.
    in.voucherWord = QStringLiteral("全部");
    in.summary = QStringLiteral("  全部 ");
    in.payType = QStringLiteral("全部");
    in.project = QStringLiteral(" ");
    in.auxSubject = QStringLiteral("全部");
    const SqlCondition c = BuildVoucherCondition(in, QDate(2009, 12, 5), 0);
    EXPECT_EQ(c.sql, QStringLiteral("ci.inout_date >= ? AND ci.inout_date < ?"));
    ASSERT_EQ(c.params.size(), 2);
    EXPECT_EQ(c.params[0].toDateTime(), QDate(2009, 12, 1).startOfDay());
    EXPECT_EQ(c.params[1].toDateTime(), QDate(2010, 1, 1).startOfDay());
}

TEST_P(QueryConditionTest, SummaryIsMatchedLiterally)
{
    voucher("2009-03-05 10:00", "三月租金收入");
    voucher("2009-03-06 10:00", "O'Brien 报销");
    voucher("2009-03-07 10:00", "完成100%");
    voucher("2009-03-08 10:00", "完成1000");
    voucher("2009-03-09 10:00", "a_b!c");
    voucher("2009-03-10 10:00", "axb!c");
    // % and _ are LIKE wildcards and have to be escaped. Without that, 100% would also find
    // 完成1000, and a_b! would also find axb!c. The quotes and the DELETE text must reach the
    // database as data, which the row count at the end confirms.
    struct Case {
        QString typed;
        QStringList expected;
    } cases[] = {
        {"租金", {"三月租金收入"}},
        {"O'Brien", {"O'Brien 报销"}},
        {"'; DELETE FROM charge_inout; --", {}},
        {"100%", {"完成100%"}},
        {"a_b!", {"a_b!c"}},
    };
    for (const Case &c : cases) {
        VoucherQueryInput in = byMonth(2009, 3);
        in.summary = c.typed;
        EXPECT_EQ(matching(BuildVoucherCondition(in, QDate(2009, 3, 1), 0)), c.expected) << c.typed.toStdString();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 6);
}

TEST_P(QueryConditionTest, FlowAndWordNarrowTheList)
{
    voucher("2009-03-05 10:00", "in", "10", "0", QStringLiteral("收"));
    voucher("2009-03-06 10:00", "out", "0", "5", QStringLiteral("付"));
    VoucherQueryInput in = byMonth(2009, 3);
    in.flow = FlowChoice::Out;
    EXPECT_EQ(matching(BuildVoucherCondition(in, {}, 0)), QStringList{"out"});
    in.flow = FlowChoice::In;
    EXPECT_EQ(matching(BuildVoucherCondition(in, {}, 0)), QStringList{"in"});
    // Back to both directions, so that only the voucher word decides below.
    in.flow = FlowChoice::All;
    in.voucherWord = QStringLiteral("付");
    EXPECT_EQ(matching(BuildVoucherCondition(in, {}, 0)), QStringList{"out"});
}

TEST_P(QueryConditionTest, PeriodEndDayIsReadFromTheOption)
{
    SetOption(*db, QStringLiteral("每期结束日期"), QStringLiteral("25"));
    EXPECT_EQ(PeriodEndDayOption(*db), 25);
    // Text that is not a number reads as 0, which DateRangeFor() treats as the calendar month.
    SetOption(*db, QStringLiteral("每期结束日期"), QStringLiteral("abc"));
    EXPECT_EQ(PeriodEndDayOption(*db), 0);
}

KOVREL_ENGINES(QueryConditionTest);

} // namespace
