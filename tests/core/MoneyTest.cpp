/*
 * Checks Money, an exact amount held as a whole number of units with 10000 to the yuan, and
 * MoneyToChinese, which writes an amount in capital numerals. Tables pair inputs with results for
 * parsing, formatting and numerals, while separate tests cover sums and the ends of the 64-bit
 * range. Parsing accepts less than arithmetic can hold, so the numeral cases build their amounts
 * with amountOf instead.
 */
#include "core/Money.h"
#include "core/MoneyToChinese.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// The units count only when ok is true; refused rows carry 0 as a filler.
struct ParseCase {
    const char *text;
    bool ok;
    long long units;
};

TEST(Money, ParsesWhatPeopleTypeAndRefusesGarbage)
{
    // Commas are optional, but once used, each group after the first needs exactly three digits.
    // Up to four decimals are kept, so 1,234.56 gives 12345600 units. Leading zeros do not count
    // towards the size limit.
    const ParseCase cases[] = {
        {"1,234.56", true, 12345600},
        {"-12.3", true, -123000},
        {"  7 ", true, 70000},
        {"+5", true, 50000},
        {"0.0001", true, 1},
        {".5", true, 5000},
        {"5.", true, 50000},
        {"1234567,890.00", false, 0},
        {"1,234,567", true, 12345670000LL},
        {"999,999,999,999.99", true, 9999999999999900LL},
        {"9999999999999.99", false, 0}, // a trillion yuan and more is never one amount
        {"00000000000000012", true, 120000},
        {"abc", false, 0},
        {"1e5", false, 0},
        {"12.3.4", false, 0},
        {"12345678901234", false, 0},
        {"1.23456", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"1,23", false, 0},
        {",123", false, 0},
        {"1,2345", false, 0},
        {"1 000", false, 0},
        {"--1", false, 0},
        {"１２", false, 0},
    };
    for (const ParseCase &c : cases) {
        const auto m = Money::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(m.has_value(), c.ok) << c.text;
        // A refused text gives an empty optional, which must not be read.
        if (m && c.ok) {
            EXPECT_EQ(m->units(), c.units) << c.text;
        }
    }
}

TEST(Money, FormatsRoundingHalfAwayFromZero)
{
    struct Case { long long units; const char *plain; const char *grouped; const char *shortest; };
    // Two decimals round at 50 units: 50 gives 0.01 and 49 gives 0.00. A negative amount that
    // rounds to zero loses its minus sign, while the shortest form keeps all four decimals and so
    // shows -0.0049.
    const Case cases[] = {
        {0, "0.00", "0.00", "0"},
        {12345600, "1234.56", "1,234.56", "1234.56"},
        {-12345000, "-1234.50", "-1,234.50", "-1234.5"},
        {1234567890000LL, "123456789.00", "123,456,789.00", "123456789"},
        {50, "0.01", "0.01", "0.005"},
        {49, "0.00", "0.00", "0.0049"},
        {-50, "-0.01", "-0.01", "-0.005"},
        {-49, "0.00", "0.00", "-0.0049"},
        {1000000, "100.00", "100.00", "100"},
    };
    for (const Case &c : cases) {
        const Money m = Money::fromUnits(c.units);
        EXPECT_EQ(m.toString(), QString::fromLatin1(c.plain)) << c.units;
        EXPECT_EQ(m.toGroupedString(), QString::fromLatin1(c.grouped)) << c.units;
        EXPECT_EQ(m.toPlainString(), QString::fromLatin1(c.shortest)) << c.units;
    }
}

TEST(Money, ArithmeticIsExact)
{
    Money sum;
    // Each 0.1 is 1000 units, so seven make exactly 7000.
    for (int i = 0; i < 7; ++i)
        sum += Money::parse(QStringLiteral("0.1")).value();
    EXPECT_EQ(sum, Money::parse(QStringLiteral("0.7")).value());
    EXPECT_EQ(Money::fromDb(QVariant()), Money());
    // A database value is read as units, not yuan.
    EXPECT_EQ(Money::fromDb(QVariant(QStringLiteral("12345"))).units(), 12345);
}

TEST(Money, ArithmeticNeverWraps)
{
    const Money top = Money::fromUnits(INT64_MAX);
    const Money bottom = Money::fromUnits(INT64_MIN);
    EXPECT_THROW(top + Money::fromUnits(1), MoneyOverflow);
    EXPECT_THROW(bottom - Money::fromUnits(1), MoneyOverflow);
    // The lowest 64-bit value has no positive counterpart, so negation and abs must throw.
    EXPECT_THROW(-bottom, MoneyOverflow);
    EXPECT_THROW(bottom.abs(), MoneyOverflow);
    EXPECT_THROW(top * 2, MoneyOverflow);
    Money sum = top;
    EXPECT_THROW(sum += top, MoneyOverflow);
    EXPECT_EQ(sum, top) << "a refused sum leaves the value alone";
    EXPECT_EQ(top - top, Money());
    EXPECT_TRUE(Money::parse(QStringLiteral("-999999999999.99"))->isWithinAmountLimit());
    // A trillion yuan is the first amount outside the limit; one fen less is inside.
    EXPECT_FALSE(Money::fromYuan(1'000'000'000'000LL).isWithinAmountLimit());
}

// Balances may pass what one amount can be typed as: read "d.dddd" exactly.
static Money amountOf(const char *text)
{
    const QString t = QString::fromLatin1(text);
    const int dot = t.indexOf(u'.');
    const QString whole = dot < 0 ? t : t.left(dot);
    // Padding on the right turns the decimals into units: "05" becomes 0500, which is 500 units.
    const QString frac = (dot < 0 ? QString() : t.mid(dot + 1)).leftJustified(4, u'0');
    // The sign is taken from the text because "-0" converts to plain 0. So -0.004 gives 0 - 40 =
    // -40 units.
    const long long units = whole.toLongLong() * Money::kScale + (t.startsWith(u'-') ? -1 : 1) * frac.toLongLong();
    return Money::fromUnits(units);
}

TEST(MoneyToChinese, WritesCapitalNumerals)
{
    struct Case { const char *amount; const char *text; };
    // Digits are read in groups of four, and a gap of zeros is written as a single 零: 10010 is 壹万,
    // then 零壹拾.
    const Case cases[] = {
        {"0", "零元整"},
        {"100", "壹佰元整"},
        {"10010", "壹万零壹拾元整"},
        {"100000001", "壹亿零壹元整"},
        {"1.05", "壹元零伍分整"},
        {"0.5", "伍角整"},
        {"-12.3", "负壹拾贰元叁角整"},
        {"1000000", "壹佰万元整"},
        {"1000000000000", "壹万亿元整"},
        {"9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整"},
        {"100010000", "壹亿零壹万元整"},
        {"1001.1", "壹仟零壹元壹角整"},
        {"0.05", "零伍分整"},
        {"20.5", "贰拾元伍角整"},
        // an amount that shows as 0.00 reads as zero, not a bare "整"
        {"0.004", "零元整"},
        {"-0.004", "零元整"},
        {"0.005", "零壹分整"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MoneyToChinese(amountOf(c.amount)), QString::fromUtf8(c.text))
            << c.amount;
}
