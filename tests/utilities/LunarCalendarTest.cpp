/*
 * Checks the lunar text and festival names of a table of solar dates, then the short text of a
 * calendar cell.
 */
#include "utilities/LunarCalendar.h"

#include <gtest/gtest.h>

namespace {

TEST(LunarCalendar, DatesAndFestivals)
{
    struct Case {
        QDate date;
        const char *lunar;
        const char *festivals;
    };
    // The leap second month of 2023 runs from 22 March to 19 April, 29 days, so 20 April opens the
    // third month. 除夕 is the year's last day, whether the 30th or the 29th.
    const Case cases[] = {
        {QDate(2024, 2, 10), "甲辰年（龙年）正月初一", "春节"},
        {QDate(2024, 2, 9), "癸卯年（兔年）腊月三十", "除夕"},
        {QDate(2025, 1, 28), "甲辰年（龙年）腊月廿九", "除夕"}, // a 29-day last month
        {QDate(2024, 9, 17), "甲辰年（龙年）八月十五", "中秋节"},
        {QDate(2025, 1, 29), "乙巳年（蛇年）正月初一", "春节"},
        {QDate(2023, 3, 22), "癸卯年（兔年）闰二月初一", ""},
        {QDate(2023, 2, 21), "癸卯年（兔年）二月初二", "龙抬头"},
        {QDate(2023, 4, 19), "癸卯年（兔年）闰二月廿九", ""},
        {QDate(2023, 4, 20), "癸卯年（兔年）三月初一", ""},
        {QDate(2024, 10, 1), "甲辰年（龙年）八月廿九", "国庆节"},
        {QDate(2025, 1, 1), "甲辰年（龙年）腊月初二", "元旦"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(LunarText(c.date), QString::fromUtf8(c.lunar));
        EXPECT_EQ(Festivals(c.date), QString::fromUtf8(c.festivals));
    }
    // A cell shows the festival if there is one, else the month's name on its first day, else the
    // day.
    EXPECT_EQ(LunarCellText(QDate(2024, 2, 10)), QStringLiteral("春节"));
    EXPECT_EQ(LunarCellText(QDate(2024, 3, 10)), QStringLiteral("二月"));
    EXPECT_EQ(LunarCellText(QDate(2024, 3, 20)), QStringLiteral("十一"));
    EXPECT_FALSE(ToLunar(QDate()).valid);
}

} // namespace
