/*
 * Converts a Gregorian day to its Chinese lunisolar date through ICU and words the result in
 * Chinese. ToLunar is the base: the text functions take its LunarDate or call it themselves, and
 * they give empty text when valid is false. Festivals merges lunar and solar festivals in a fixed
 * order, and LunarCellText relies on that order to choose the one name that fits a cell.
 */
#include "LunarCalendar.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <unicode/ucal.h>

#include <memory>

namespace {

const QString kStems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
const QString kBranches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
const QString kZodiac = QStringLiteral("鼠牛虎兔龙蛇马羊猴鸡狗猪");

// Lets unique_ptr release the ICU handle on each return path.
struct CalendarCloser {
    void operator()(UCalendar *c) const { ucal_close(c); }
};

struct Festival {
    int month, day;
    const char *name;
};

const Festival kSolarFestivals[] = {
    {1, 1, "元旦"}, {2, 14, "情人节"}, {3, 8, "妇女节"}, {3, 12, "植树节"}, {4, 1, "愚人节"},
    {5, 1, "劳动节"}, {5, 4, "青年节"}, {6, 1, "儿童节"}, {7, 1, "建党节"}, {8, 1, "建军节"},
    {9, 10, "教师节"}, {10, 1, "国庆节"}, {12, 25, "圣诞节"},
};

const Festival kLunarFestivals[] = {
    {1, 1, "春节"}, {1, 15, "元宵节"}, {2, 2, "龙抬头"}, {5, 5, "端午节"}, {7, 7, "七夕"},
    {7, 15, "中元节"}, {8, 15, "中秋节"}, {9, 9, "重阳节"}, {12, 8, "腊八节"}, {12, 23, "小年"},
};

} // namespace

LunarDate ToLunar(QDate date)
{
    LunarDate out;
    if (!date.isValid())
        return out;
    // ICU calls do nothing once status holds a failure, so the reads below need no separate
    // checks; the test at the end covers them.
    UErrorCode status = U_ZERO_ERROR;
    // The Chinese calendar works out new moons in China's time itself; the
    // calendar's own zone only maps the moment to a day, so noon UTC is that day.
    std::unique_ptr<UCalendar, CalendarCloser> cal(
        ucal_open(u"UTC", -1, "zh_CN@calendar=chinese", UCAL_DEFAULT, &status));
    if (U_FAILURE(status))
        return out;
    const QDateTime noon(date, QTime(12, 0), QTimeZone::utc());
    ucal_setMillis(cal.get(), UDate(noon.toMSecsSinceEpoch()), &status);
    // In ICU's Chinese calendar UCAL_YEAR is the year within the 60-year cycle, not a Gregorian
    // year.
    out.cycleYear = ucal_get(cal.get(), UCAL_YEAR, &status);
    // ICU counts months from 0, LunarDate from 1.
    out.month = ucal_get(cal.get(), UCAL_MONTH, &status) + 1;
    out.leap = ucal_get(cal.get(), UCAL_IS_LEAP_MONTH, &status) != 0;
    out.day = ucal_get(cal.get(), UCAL_DATE, &status);
    out.valid = U_SUCCESS(status) && out.cycleYear >= 1 && out.cycleYear <= 60;
    return out;
}

QString LunarYearName(const LunarDate &d)
{
    if (!d.valid)
        return {};
    // Stem and branch advance together, with periods 10 and 12. For cycleYear 41 the indexes are
    // 40 % 10 = 0 and 40 % 12 = 4, giving 甲辰; the same branch index picks 龙 in LunarZodiac.
    return QString(kStems[(d.cycleYear - 1) % 10]) + kBranches[(d.cycleYear - 1) % 12] + u'年';
}

QString LunarZodiac(const LunarDate &d)
{
    return d.valid ? QString(kZodiac[(d.cycleYear - 1) % 12]) : QString();
}

QString LunarMonthName(int month, bool leap)
{
    static const char *names[] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                  "七月", "八月", "九月", "十月", "冬月", "腊月"};
    if (month < 1 || month > 12)
        return {};
    return (leap ? QStringLiteral("闰") : QString()) + QString::fromUtf8(names[month - 1]);
}

QString LunarDayName(int day)
{
    static const QString digits = QStringLiteral("一二三四五六七八九十");
    if (day < 1 || day > 30)
        return {};
    // Whole tens are handled first because day % 10 - 1 would be -1 for them.
    if (day == 10)
        return QStringLiteral("初十");
    if (day == 20)
        return QStringLiteral("二十");
    if (day == 30)
        return QStringLiteral("三十");
    static const QString tens[] = {QStringLiteral("初"), QStringLiteral("十"), QStringLiteral("廿")};
    // Day 21 takes tens[2] and digits[0], giving 廿一.
    return tens[day / 10] + digits[day % 10 - 1];
}

QString LunarText(QDate date)
{
    const LunarDate d = ToLunar(date);
    if (!d.valid)
        return {};
    return LunarYearName(d) + QStringLiteral("（%1年）").arg(LunarZodiac(d)) + LunarMonthName(d.month, d.leap)
        + LunarDayName(d.day);
}

QString Festivals(QDate date)
{
    QStringList names;
    const LunarDate d = ToLunar(date);
    // A leap month repeats the number of the month before it, so its days are left out to keep a
    // festival from appearing twice.
    if (d.valid && !d.leap) {
        // The last lunar month may have 29 or 30 days, so the eve is found by asking whether
        // tomorrow is the first day of the first month.
        const LunarDate next = ToLunar(date.addDays(1));
        if (next.valid && next.month == 1 && next.day == 1 && !next.leap)
            names << QStringLiteral("除夕");
        for (const Festival &f : kLunarFestivals)
            if (f.month == d.month && f.day == d.day)
                names << QString::fromUtf8(f.name);
    }
    // Solar festivals come after the lunar ones and are still listed when the lunar conversion
    // failed.
    for (const Festival &f : kSolarFestivals)
        if (f.month == date.month() && f.day == date.day())
            names << QString::fromUtf8(f.name);
    return names.join(u'、');
}

QString LunarCellText(QDate date)
{
    const QString festivals = Festivals(date);
    // Keeps the first name, so New Year's Eve and lunar festivals win over solar ones on the same
    // day.
    if (!festivals.isEmpty())
        return festivals.section(u'、', 0, 0);
    const LunarDate d = ToLunar(date);
    if (!d.valid)
        return {};
    return d.day == 1 ? LunarMonthName(d.month, d.leap) : LunarDayName(d.day);
}
