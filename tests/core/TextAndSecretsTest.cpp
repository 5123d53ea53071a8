/*
 * Tests four small helpers that need no database: cutting a field out of delimited text, stamping
 * a name with a moment, reversible password encryption and one-way password hashing. The cipher is
 * checked by round trips and by one value worked out by hand. Its default key is state shared by
 * the calls that pass no key, so the test that changes it also puts it back.
 */
#include "core/PasswordCipher.h"
#include "core/PasswordHash.h"
#include "core/TextFields.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(GetDelimitedField, CutsAtEveryDelimiter)
{
    struct Case { const char *text; int index; const char *delim; const char *expected; };
    // Indexes count from 0. An empty field, an index past the end and a negative index give the
    // default, but with an empty delimiter index 1 gives an empty string instead.
    const Case cases[] = {
        {"a,b,c", 0, ",", "a"},
        {"a,b,c", 2, ",", "c"},
        {"a,b,c", 3, ",", "dflt"},
        {"a,,c", 1, ",", "dflt"},
        {"a::b::c", 1, "::", "b"},
        {"abc", 0, "", "abc"},
        {"abc", 1, "", ""},
        {"", 0, ",", "dflt"},
        {"a,b", -1, ",", "dflt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetDelimitedField(QString::fromLatin1(c.text), c.index, QString::fromLatin1(c.delim),
                                    QStringLiteral("dflt")),
                  QString::fromLatin1(c.expected))
            << c.text << " " << c.index;
}

TEST(TimeStampName, PrefixesTheMoment)
{
    // Each part is padded to its full width, so 9:07:02 becomes 090702 and stamped names sort by
    // time.
    EXPECT_EQ(TimeStampName(QStringLiteral("zandb.zbk"), QDateTime(QDate(2008, 3, 5), QTime(9, 7, 2))),
              QStringLiteral("20080305090702zandb.zbk"));
}

TEST(PasswordCipher, RoundTripsEveryCharacterAndVaries)
{
    QString all;
    for (int c = 1; c <= 255; ++c)
        all += QChar(c);
    const QString texts[] = {all, QStringLiteral("a"), QStringLiteral("sa"), QStringLiteral("密码Pass!"), QString(QChar(255)).repeated(40)};
    for (const QString &t : texts) {
        for (const QString &key : {QString(), QStringLiteral("k"), QStringLiteral("另一个密钥")}) {
            const QString enc = EncryptPassword(t, key);
            EXPECT_EQ(DecryptPassword(enc, key), t);
            // Two hex digits hold the random start and two more hold each UTF-8 byte. Forty
            // characters of code 255 take 80 bytes, hence 162 digits.
            EXPECT_EQ(enc.size(), 2 + 2 * t.toUtf8().size());
            EXPECT_EQ(enc, enc.toUpper());
        }
    }
    EXPECT_EQ(EncryptPassword(QString()), QString());
    EXPECT_EQ(DecryptPassword(QString()), QString());
    // The random start makes repeated encryptions differ.
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i)
        seen.insert(EncryptPassword(QStringLiteral("secret")));
    // Two random starts may coincide, so the test asks for more than one distinct result, not for
    // twenty.
    EXPECT_GT(seen.size(), 1);
}

TEST(PasswordCipher, DecipherKnownValueWithFactoryKey)
{
    // a = 0x10; 's' (115): (16+115)%255 ^ 'Q'(81) = 131^81 = 210 (D2);
    // 'a' (97): (210+97)%255 = 52 ^ 'w'(119) = 67 (43)
    EXPECT_EQ(DecryptPassword(QStringLiteral("10D243")), QStringLiteral("sa"));
    SetDefaultCipherKey(QStringLiteral("other"));
    EXPECT_NE(DecryptPassword(QStringLiteral("10D243")), QStringLiteral("sa"));
    // Setting an empty key brings the built-in one back; without this, later calls that pass no
    // key would use the changed one.
    SetDefaultCipherKey(QString());
    EXPECT_EQ(DefaultCipherKey(), QStringLiteral("QworTinsel"));
}

TEST(PasswordHash, VerifiesOnlyTheRightPassword)
{
    // An empty password still gets a full hash, which a single blank does not match.
    const QString emptyHash = HashPassword(QString());
    EXPECT_TRUE(emptyHash.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(VerifyPassword(QString(), emptyHash));
    EXPECT_FALSE(VerifyPassword(QStringLiteral(" "), emptyHash));

    const QString h = HashPassword(QStringLiteral("出纳Pass1"));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("出纳Pass1"), h));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("出纳pass1"), h));
    EXPECT_NE(HashPassword(QStringLiteral("出纳Pass1")), h); // salted
    // A missing or malformed hash gives false and does not throw, even when the password is empty
    // too.
    EXPECT_FALSE(VerifyPassword(QString(), QString()));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("x"), QStringLiteral("not a hash")));
}
