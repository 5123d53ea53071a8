/*
 * Checks how recurring payment definitions turn into dated register items. The date rule is tested
 * first as a plain function on fixed dates, then the service runs against a database: definitions
 * are saved to account_period, picked with choices, and handed to generate, which writes
 * account_money rows. The last test covers the order of the save checks and the filters of the
 * list query. Row counts are taken over whole tables, so the expected totals assume that each test
 * starts with both tables empty.
 */
#include "support/TestDb.h"

#include "receivables/PeriodService.h"

#include <QSqlQuery>

// The day is looked up in the month of the run, even when it has already passed: day 1 on a run of
// 30 November gives 1 November. Zero means the last day of that month. A day the month doesn't
// have falls back to the run date and isn't clamped, so day 30 on 1 February 2023 stays 1
// February, not 28 February.
TEST(PeriodDates, ItemDateFromTheDayOfTheMonth)
{
    struct Case {
        std::optional<int> day;
        QDate run, expected;
    } cases[] = {
        {15, QDate(2024, 7, 3), QDate(2024, 7, 15)},
        {0, QDate(2024, 2, 10), QDate(2024, 2, 29)},  // month end in a leap February
        {0, QDate(2023, 12, 31), QDate(2023, 12, 31)},
        {31, QDate(2024, 6, 5), QDate(2024, 6, 5)},   // no 31st in June: the run day
        {30, QDate(2023, 2, 1), QDate(2023, 2, 1)},
        {std::nullopt, QDate(2024, 7, 3), QDate(2024, 7, 3)}, // no day: the run day
        {1, QDate(2024, 11, 30), QDate(2024, 11, 1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PeriodService::ItemDate(c.day, c.run), c.expected) << c.run.toString(Qt::ISODate).toStdString();
}

class PeriodServiceTest : public DbTest {
protected:
    // Saves one definition for the fixed partner C1 and returns the filled copy. The check is an
    // EXPECT because the fatal ASSERT macros can't be used in a function that returns a value.
    PeriodDefinition define(const QString &kind, const QString &cycle, std::optional<int> day, Money amount,
                            const QString &summary = QStringLiteral("房租"))
    {
        PeriodDefinition d;
        d.ioType = kind;
        d.periodType = cycle;
        d.clientId = QStringLiteral("C1");
        d.clientName = QStringLiteral("房东");
        d.payType = QStringLiteral("转账支票");
        d.busiuserId = QStringLiteral("U1");
        d.deptId = QStringLiteral("D1");
        d.inoutDay = day;
        d.summary = summary;
        d.inoutMoney = amount;
        const auto r = PeriodService(*db).save(d);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return d;
    }
    // Counts the whole table, so successive runs in one test add up.
    int items() { return db->scalar(QStringLiteral("SELECT count(*) FROM account_money")).toInt(); }
};
KOVREL_ENGINES(PeriodServiceTest);

TEST_P(PeriodServiceTest, GenerationWritesOneDatedItemPerDefinitionEachRun)
{
    PeriodService s(*db);
    define(QStringLiteral("2"), QStringLiteral("每月"), 15, M("3000"));
    define(QStringLiteral("2"), QStringLiteral("每月"), 0, M("120.50"), QStringLiteral("水电"));
    define(QStringLiteral("2"), QStringLiteral("每周"), std::nullopt, M("80"), QStringLiteral("保洁"));
    // This definition has the other io_type, so choices for "2" must leave it out and return three
    // of the four.
    define(QStringLiteral("1"), QStringLiteral("每月"), 1, M("9"));
    const std::vector<PeriodDefinition> chosen = s.choices(QStringLiteral("2"), QStringLiteral("全部"), QString());
    ASSERT_EQ(chosen.size(), 3u);

    // A run date in a leap February separates the three rules: day 15 gives the 15th, day 0 gives
    // the 29th, and no day gives the 10th, the run date itself.
    const QStringList ids = s.generate(chosen, QStringLiteral("2"), QStringLiteral("OP"), QDate(2024, 2, 10));
    ASSERT_EQ(ids.size(), 3);
    QSqlQuery q = db->exec(QStringLiteral("SELECT summary, inout_date, io_type, bill_type, state, ought_money, inout_money, "
                                          "client_id, client_name, pay_type, busiuser_id, dept_id, handleuser_id "
                                          "FROM account_money ORDER BY summary"));
    // Keyed by summary so that the date checks don't depend on how an engine sorts Chinese text.
    // This works because the three summaries differ.
    QMap<QString, QDate> dates;
    while (q.next()) {
        dates[q.value(0).toString()] = Database::toDateTime(q.value(1)).date();
        EXPECT_EQ(Database::toDateTime(q.value(1)).time(), QTime(0, 0));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("2"));
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("其他"));
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("0"));
        EXPECT_EQ(Money::fromDb(q.value(5)), Money::fromDb(q.value(6)));
        EXPECT_EQ(q.value(7).toString(), QStringLiteral("C1"));
        EXPECT_EQ(q.value(9).toString(), QStringLiteral("转账支票"));
        EXPECT_EQ(q.value(12).toString(), QStringLiteral("OP"));
    }
    EXPECT_EQ(dates.value(QStringLiteral("房租")), QDate(2024, 2, 15));
    EXPECT_EQ(dates.value(QStringLiteral("水电")), QDate(2024, 2, 29));
    EXPECT_EQ(dates.value(QStringLiteral("保洁")), QDate(2024, 2, 10));

    // The cycle is not consulted: a second run adds the same items again.
    s.generate(chosen, QStringLiteral("2"), QStringLiteral("OP"), QDate(2024, 2, 10));
    EXPECT_EQ(items(), 6);
    // An empty choice returns no ids and leaves the table at six rows. The run date is left to its
    // default here.
    EXPECT_TRUE(s.generate({}, QStringLiteral("2"), QStringLiteral("OP")).isEmpty());
    EXPECT_EQ(items(), 6);
}

TEST_P(PeriodServiceTest, DefinitionsAreCheckedAndFiltered)
{
    PeriodService s(*db);
    PeriodDefinition d;
    // The checks stop at the first missing field, in the order partner, summary, cycle. The same
    // object is completed step by step, so each save gets one check further than the last.
    EXPECT_EQ(s.save(d).message, QStringLiteral("请选择往来单位，否则无法保存数据！"));
    d.clientId = QStringLiteral("C1");
    EXPECT_EQ(s.save(d).input, PeriodService::Input::Summary);
    d.summary = QStringLiteral("房租");
    EXPECT_EQ(s.save(d).message, QStringLiteral("请选择周期，否则无法保存数据！"));
    d.periodType = QStringLiteral("每年");
    d.inoutDay = 12; // only a monthly definition keeps its day
    ASSERT_TRUE(s.save(d).ok());
    EXPECT_FALSE(s.load(d.id)->inoutDay.has_value());
    d.periodType = QStringLiteral("每月");
    d.inoutDay = 0;
    // The first successful save filled in d.id, so this one updates the same row; the count of one
    // below proves that no second definition was added.
    ASSERT_TRUE(s.save(d).ok());
    EXPECT_EQ(s.load(d.id)->inoutDay, std::optional<int>(0));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM account_period")).toInt(), 1);

    // The quote would break SQL put together from text, and the percent sign would act as a
    // wildcard in a LIKE pattern.
    define(QStringLiteral("2"), QStringLiteral("每天"), std::nullopt, M("1"), QStringLiteral("O'Brien 50%"));
    // Runs the list query as a derived table, which some engines accept only with an alias, hence
    // the t. The filter values travel separately as bound parameters.
    auto count = [&](const PeriodFilter &f) {
        const ListQuery q = PeriodService::ListQueryOf(f);
        return db->scalar(QStringLiteral("SELECT count(*) FROM (%1) t").arg(q.sql), q.params).toInt();
    };
    EXPECT_EQ(count({}), 2);
    // 全部, the "all" entry of the boxes, filters no more than an empty string does.
    EXPECT_EQ(count({QStringLiteral("全部"), QStringLiteral("全部"), QStringLiteral("全部")}), 2);
    EXPECT_EQ(count({QStringLiteral("每月"), QString(), QString()}), 1);
    EXPECT_EQ(count({QString(), QStringLiteral("2"), QString()}), 1);
    EXPECT_EQ(count({QString(), QString(), QStringLiteral("O'Brien 50%")}), 1);
    // Zero shows that the summary is compared as a whole value: a wildcard would find both rows,
    // and a search for contained text would find the one with 50%.
    EXPECT_EQ(count({QString(), QString(), QStringLiteral("%")}), 0);
    // The definition d never had its ioType set, yet it is found under "1".
    EXPECT_EQ(s.choices(QStringLiteral("1"), QString(), QString()).size(), 1u);
    EXPECT_EQ(s.choices(QStringLiteral("2"), QStringLiteral("每月"), QString()).size(), 0u);

    s.remove(d.id);
    EXPECT_FALSE(s.load(d.id).has_value());
}
