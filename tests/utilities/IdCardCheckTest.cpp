/*
 * Checks how an identity number is read, converted and reported, without a database. A table runs
 * typed text through CheckIdCard and compares the error and, for accepted numbers, the
 * 18-character form, birth text and sex. A second test works out the check character
 * independently, and the last compares the finished report lines and an error text.
 */
#include "utilities/IdCardCheck.h"

#include <gtest/gtest.h>

namespace {

// For a refused number only error is compared, so its last three fields are left blank.
struct Case {
    const char *typed;
    IdCardError error;
    const char *number18; // when accepted
    const char *birth;
    bool male;
};

TEST(IdCardCheck, TableOfNumbers)
{
    // A 15-digit number gains 19 after its sixth digit and a check character at the end: 110105
    // 800101 123 becomes 110105 19800101 123 8. The digit before the check character gives the
    // sex, odd for male: 3 in 110105198001011238, 2 in 11010519491231002X. The full-width row is
    // 15 characters long, so its length is in order and it has to be refused by its characters,
    // though Unicode classes them as digits too.
    const Case cases[] = {
        // 15 digits become 18 with the computed check character.
        {"110105800101123", IdCardError::None, "110105198001011238", "1980年01月01日", true},
        {"  110105800101123 ", IdCardError::None, "110105198001011238", "1980年01月01日", true},
        {"11010519491231002X", IdCardError::None, "11010519491231002X", "1949年12月31日", false},
        {"11010519491231002x", IdCardError::None, "11010519491231002X", "1949年12月31日", false},
        // A wrong check character is shown unchanged.
        {"110105194912310021", IdCardError::None, "110105194912310021", "1949年12月31日", false},
        {"11010519801301123", IdCardError::Length, "", "", false},
        {"1101051980010112", IdCardError::Length, "", "", false},
        {"", IdCardError::Length, "", "", false},
        {"110105198013011238", IdCardError::Month, "", "", false},
        {"110105198000011238", IdCardError::Month, "", "", false},
        {"110105198001321238", IdCardError::Day, "", "", false},
        {"110105198002301238", IdCardError::Day, "", "", false},
        {"110105800230123", IdCardError::Day, "", "", false},
        {"110105200002291238", IdCardError::None, "110105200002291238", "2000年02月29日", true},
        // X only in the last place; letters anywhere else, even where the
        // month is read, are refused before any date is read.
        {"1101051949X231002X", IdCardError::Characters, "", "", false},
        {"11010580010112X", IdCardError::Characters, "", "", false},
        {"abcdefghijklmnopqr", IdCardError::Characters, "", "", false},
        {"11010519800101123Y", IdCardError::Characters, "", "", false},
        {"1101051980-1011238", IdCardError::Characters, "", "", false},
        {"１１０１０５８００１０１１２３", IdCardError::Characters, "", "", false}, // full-width digits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const IdCardInfo info = CheckIdCard(QString::fromUtf8(c.typed));
        EXPECT_EQ(info.error, c.error);
        if (c.error != IdCardError::None)
            continue;
        EXPECT_EQ(info.number18, QString::fromUtf8(c.number18));
        EXPECT_EQ(info.birthText, QString::fromUtf8(c.birth));
        EXPECT_EQ(info.male, c.male);
    }
}

TEST(IdCardCheck, CheckCharacterFollowsMod11)
{

    // With the weights below, the 17 digits of the first number sum to 167, remainder 2 modulo 11;
    // X counts as 10 and brings that to 12, remainder 1. Seventeen zeros sum to 0, so their check
    // character is 1.
    EXPECT_EQ(IdCardCheckChar(u"11010519491231002"), u'X');
    EXPECT_EQ(IdCardCheckChar(u"11010519800101123"), u'8');
    EXPECT_EQ(IdCardCheckChar(u"00000000000000000"), u'1');
    // Every 18-character number made from a 15-digit one checks out against
    // the weighted sum rule.
    const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    for (int seq = 0; seq < 1000; seq += 37) {
        const IdCardInfo info = CheckIdCard(QStringLiteral("440301750615%1").arg(seq, 3, 10, QLatin1Char('0')));
        ASSERT_TRUE(info.ok());
        int sum = 0;
        for (int i = 0; i < 17; ++i)
            sum += info.number18[i].digitValue() * weights[i];
        // digitValue() gives -1 for X, so its value of 10 is put in by hand.
        const int last = info.number18[17] == u'X' ? 10 : info.number18[17].digitValue();
        EXPECT_EQ((sum + last) % 11, 1) << info.number18.toStdString();
    }
}

TEST(IdCardCheck, ReportLines)
{
    const IdCardInfo info = CheckIdCard(QStringLiteral("110105800101123"));
    EXPECT_EQ(IdCardReport(info, QStringLiteral("北京市朝阳区")),
              (QStringList{QStringLiteral("查身份证 ：110105800101123"), QStringLiteral("原户籍地 ：北京市朝阳区"),
                           QStringLiteral("出生年月 ：1980年01月01日"), QStringLiteral("新身份证 ：110105198001011238"),
                           QStringLiteral("性    别 ：男")}));
    // No region found: no region line.
    EXPECT_EQ(IdCardReport(CheckIdCard(QStringLiteral("99010519491231002X")), QString()).size(), 4);
    EXPECT_EQ(IdCardErrorText(IdCardError::Characters), QStringLiteral("对不起，你输入或者粘贴进来的身份证号码无效，请检查！"));
}

} // namespace
