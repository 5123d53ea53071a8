#pragma once

#include <QDate>
#include <QString>

// The Chinese lunisolar date of a day and the festivals that fall on it.

struct LunarDate {
    bool valid = false;
    int cycleYear = 0; // 1..60 in the sexagenary cycle, 1 = 甲子
    int month = 0;     // 1..12
    bool leap = false; // a leap (闰) month
    int day = 0;       // 1..30
};

LunarDate ToLunar(QDate date);

QString LunarYearName(const LunarDate &d);            // "甲辰年"
QString LunarZodiac(const LunarDate &d);              // "龙"
QString LunarMonthName(int month, bool leap = false); // "正月", "闰二月", "冬月", "腊月"
QString LunarDayName(int day);                        // "初一", "十五", "廿一", "三十"
// "甲辰年（龙年）正月初一"
QString LunarText(QDate date);

// Traditional and public festivals of the day, joined by "、"; empty when none.
QString Festivals(QDate date);

// What a calendar cell shows under the day: a festival, the month's name on
// its first day, else the lunar day.
QString LunarCellText(QDate date);
