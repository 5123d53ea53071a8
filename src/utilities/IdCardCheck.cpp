/*
 * Turns a typed identity number into an IdCardInfo and then into display text. CheckIdCard runs
 * its tests in a fixed order and returns at the first failure, so later steps can rely on digits
 * in known places. A 15-digit number is rebuilt as 18 characters first, which lets one set of
 * offsets serve both forms. IdCardErrorText and IdCardReport format the outcome.
 */
#include "IdCardCheck.h"

#include <QDate>

namespace {
bool allDigits(QStringView s)
{
    // Compares with the ASCII range, so full-width digits are refused and subtracting '0' later
    // gives 0 to 9.
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}
} // namespace

QChar IdCardCheckChar(QStringView first17)
{
    // The caller must pass digits, as any other character would distort the sum. For a 1 followed
    // by sixteen zeros the sum is 7, 7 % 11 is 7, and checks[7] gives '5'.
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17 && i < first17.size(); ++i)
        sum += (first17[i].unicode() - u'0') * weights[i];
    return QLatin1Char(checks[sum % 11]);
}

IdCardInfo CheckIdCard(const QString &typed)
{
    IdCardInfo info;
    info.number = typed.trimmed();
    const QString &n = info.number;
    if (n.size() != 15 && n.size() != 18) {
        info.error = IdCardError::Length;
        return info;
    }
    // Characters before anything is read as a number, so pasted text is
    // refused cleanly.
    const QChar last = n.back();
    const bool charsOk = n.size() == 15
        ? allDigits(n)
        : allDigits(QStringView(n).left(17)) && (allDigits(QStringView(&last, 1)) || last == u'X' || last == u'x');
    if (!charsOk) {
        info.error = IdCardError::Characters;
        return info;
    }

    if (n.size() == 15) {
        // Six region digits, the century the short form leaves out, then the remaining nine make
        // 17: a birth year of 80 becomes 1980.
        const QString first17 = n.left(6) + QStringLiteral("19") + n.mid(6, 9);
        info.number18 = first17 + IdCardCheckChar(first17);
    } else {
        info.number18 = n.toUpper();
    }
    const QString &m = info.number18;
    const int year = m.mid(6, 4).toInt();
    const int month = m.mid(10, 2).toInt();
    const int day = m.mid(12, 2).toInt();
    // The month is tested before QDate sees it, so a date that fails below is reported as a Day
    // error; year 0000 also ends there. In both refusals number18 is already filled while
    // birthText is not.
    if (month < 1 || month > 12) {
        info.error = IdCardError::Month;
        return info;
    }
    if (!QDate(year, month, day).isValid()) {
        info.error = IdCardError::Day;
        return info;
    }
    info.birthText = m.mid(6, 4) + u'年' + m.mid(10, 2) + u'月' + m.mid(12, 2) + u'日';
    // The 17th digit carries the sex, odd for male. In a 15-digit number this was the last digit.
    info.male = (m[16].unicode() - u'0') % 2 == 1;
    return info;
}

QString IdCardErrorText(IdCardError error)
{
    switch (error) {
    case IdCardError::None: return {};
    case IdCardError::Length: return QStringLiteral("你输入的身份证号码不对，应该是15或者18位！");
    case IdCardError::Characters: return QStringLiteral("对不起，你输入或者粘贴进来的身份证号码无效，请检查！");
    case IdCardError::Month: return QStringLiteral("对不起，你输入的月份不对，请检查！");
    case IdCardError::Day: return QStringLiteral("对不起，你输入的日期不对，请检查！");
    }
    return {};
}

QStringList IdCardReport(const IdCardInfo &info, const QString &region)
{
    QStringList lines;
    lines << QStringLiteral("查身份证 ：") + info.number;
    if (!region.isEmpty())
        lines << QStringLiteral("原户籍地 ：") + region;
    lines << QStringLiteral("出生年月 ：") + info.birthText;
    lines << QStringLiteral("新身份证 ：") + info.number18;
    lines << (info.male ? QStringLiteral("性    别 ：男") : QStringLiteral("性    别 ：女"));
    return lines;
}
