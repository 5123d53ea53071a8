/*
 * Checks how PinyinInitials turns mixed Chinese, ASCII, full-width, Greek and numbered-sign text
 * into Latin letters and digits. The table tests pass rows of input, option bits, length limit and
 * expected output to expectCases, which makes one call per row. The last test builds its input
 * from GBK byte pairs through iconv and asks for one letter per character.
 */
#include "core/PinyinInitials.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

struct Case
{
    const char *text; // UTF-8
    int options;
    int maxLength;
    const char *expected;
};

void expectCases(std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        // The trace lasts until the end of the iteration, so a failed comparison names the row
        // that caused it.
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" options " << c.options << " max "
                                        << c.maxLength);
        EXPECT_EQ(PinyinInitials(QString::fromUtf8(c.text), c.options, c.maxLength).toStdString(),
                  c.expected);
    }
}

} // namespace

TEST(PinyinInitials, ChineseAndAscii)
{
    expectCases({
        {"中国Abc", 0, 255, "ZGABC"},
        {"现金", 0, 255, "XJ"},
        {"银行", 0, 255, "YX"}, // one reading per character: the most common, xing
        {"现金 2024-01, 收款!", 0, 255, "XJ202401SK"},
        {"绿女", 1, 255, "LVNV"},
        {"中国", 1, 255, "ZHONGGUO"},
        {"庄", 1, 255, "ZHUANG"},
        {"郎", 0, 255, "L"}, // compatibility ideograph in GBK's last rows
        {"", 0, 255, ""},
    });
}

TEST(PinyinInitials, OptionBits)
{
    // Bit 1 spells whole readings, bit 2 writes ? for a character without a reading and bit 4
    // keeps blanks and punctuation. With 7 they combine: 中 gives ZHONG, 〇 gives ? and the blank
    // stays. Negative options give an empty result; -8 has its three low bits clear, so reading
    // those bits alone would not be enough.
    expectCases({
        {"中〇国", 0, 255, "ZG"},
        {"中〇国", 2, 255, "Z?G"},
        {"a-b c.", 0, 255, "ABC"},
        {"a-b c.", 4, 255, "A-B C."},
        {"€", 4, 255, "€"}, // the one single byte above ASCII
        {"中〇 x", 7, 255, "ZHONG? X"},
        {"中国", -1, 255, ""},
        {"中国", -8, 255, ""},
    });
}

TEST(PinyinInitials, MaxLength)
{
    // The limit counts output characters, not hanzi, and may cut inside a reading: ZHONGGUO at 4
    // becomes ZHON.
    expectCases({
        {"中华人民共和国", 0, 3, "ZHR"},
        {"中国", 1, 4, "ZHON"},
        {"中国", 0, 2, "ZG"},
        {"中国", 0, 0, ""},
        {"中国", 0, -1, ""},
    });
}

TEST(PinyinInitials, FullWidthAscii)
{
    expectCases({
        {"ＡＢ１ｃ", 0, 255, "AB1C"},
        {"（Ａ）！", 0, 255, "A"},
        {"（Ａ）！", 4, 255, "(A)!"},
        {"（Ａ）", 2, 255, "A"}, // punctuation is not a missing reading
    });
}

TEST(PinyinInitials, NumberedListSigns)
{
    // The result is the decimal value, whatever the style of the sign, so one sign can give two
    // digits.
    expectCases({
        {"ⅰ", 0, 255, "1"},  {"ⅹ", 0, 255, "10"}, {"⒈", 0, 255, "1"},  {"⒛", 0, 255, "20"},
        {"⑴", 0, 255, "1"},  {"⒇", 0, 255, "20"}, {"①", 0, 255, "1"},  {"⑩", 0, 255, "10"},
        {"㈠", 0, 255, "1"},  {"㈩", 0, 255, "10"}, {"Ⅰ", 0, 255, "1"},  {"Ⅻ", 0, 255, "12"},
        {"第③条", 1, 255, "DI3TIAO"},
    });
}

TEST(PinyinInitials, Greek)
{
    // Greek letters give their whole transcription even without bit 1: Θ is TH and Ψ is PS.
    expectCases({
        {"ΑΒΓΔ", 0, 255, "ABGD"},
        {"αβγδ", 0, 255, "ABGD"},
        {"ΘΦΧΨΩ", 0, 255, "THPHKHPSO"},
        {"ηθψω", 1, 255, "ETHPSO"},
    });
}

TEST(PinyinInitials, OutsideGbk)
{
    // The emoji takes two UTF-16 units in a QString but must give a single ?.
    expectCases({
        {"中😀国", 0, 255, "ZG"},
        {"中😀国", 2, 255, "Z?G"},
        {"中😀国", 4, 255, "ZG"},
        {"한", 2, 255, "?"},
    });
}

// Guards against a truncated or shifted table: every GB2312 hanzi reads.
TEST(PinyinInitials, EveryGb2312HanziHasAReading)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // 72 lead bytes times 94 trail bytes, less the 5 skipped below, makes 6763 characters.
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail >= 0xFA)
                continue; // unassigned in GB2312
            char in[2] = {char(lead), char(trail)};
            char out[8];
            char *inPtr = in, *outPtr = out;
            // iconv moves the pointers and lowers the counts, so they are set afresh for each
            // character.
            size_t inLeft = 2, outLeft = sizeof out;
            ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), size_t(-1));
            const QString ch = QString::fromUtf8(out, outPtr - out);
            // Option 2 makes a missing reading show up as ?, which fails the letter check and
            // appears in the message.
            const QString initial = PinyinInitials(ch, 2);
            EXPECT_TRUE(initial.size() == 1 && initial[0] >= u'A' && initial[0] <= u'Z')
                << std::hex << lead << trail << " -> " << initial.toStdString();
        }
    }
    iconv_close(cd);
}
