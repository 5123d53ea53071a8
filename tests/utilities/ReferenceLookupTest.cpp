/*
 * Tests the reference tables (identity card regions, mobile ranges, postcodes) from the shipped
 * data through look-up to import. Tests that need exact answers first empty a table and insert a
 * few rows of their own, which is possible because the fixture gives each test a fresh copy of the
 * set; the others work on the shipped rows. The CSV parser is tested on bytes alone, and its rows
 * feed ImportPostCodes in the last test.
 */
#include "support/TestDb.h"

#include "utilities/IdCardCheck.h"
#include "utilities/PostCodeImport.h"
#include "utilities/ReferenceData.h"
#include "utilities/ReferenceLookup.h"

#include <QStringEncoder>

namespace {

class ReferenceTest : public DbTest {
protected:
    // A table name cannot be a bound parameter, so it is put into the SQL text; callers pass
    // literals.
    int count(const char *table) { return db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(); }

    // Runs a search with the query's own ORDER BY, so the expected lists below check the order as
    // well.
    QStringList postcodes(PostCodeSearch search, const QString &text)
    {
        const ListQuery q = PostCodeQuery(search, text);
        QSqlQuery rows = db->exec(q.sql + QStringLiteral(" ORDER BY ") + q.orderBy, q.params);
        QStringList out;
        while (rows.next())
            out << rows.value(QStringLiteral("postcode")).toString();
        return out;
    }
};

TEST_P(ReferenceTest, NewSetCarriesTheShippedTables)
{
    EXPECT_EQ(count("idcard"), ShippedReferenceRows(QStringLiteral("idcard")).size());
    EXPECT_EQ(count("mobile"), ShippedReferenceRows(QStringLiteral("mobile")).size());
    EXPECT_EQ(count("postcode"), ShippedReferenceRows(QStringLiteral("postcode")).size());
    EXPECT_GT(count("idcard"), 3000);
    EXPECT_GT(count("mobile"), 50000);

    // Real data end to end: a 15-digit number, its region and its new form.
    const IdCardInfo info = CheckIdCard(QStringLiteral("110105800101123"));
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(IdCardRegion(*db, info.regionCode()), QStringLiteral("北京市朝阳区"));
    const MobileLocation m = LookupMobile(*db, QStringLiteral("13800138000"));
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.area, QStringLiteral("北京市"));
    EXPECT_EQ(m.areaNo, QStringLiteral("010"));
    EXPECT_EQ(m.type, QStringLiteral("中国移动"));

    // Loading again replaces rather than doubles.
    LoadReferenceData(*db);
    EXPECT_EQ(count("postcode"), ShippedReferenceRows(QStringLiteral("postcode")).size());
}

TEST_P(ReferenceTest, RegionFallsBackFromCountyToPrefectureToProvince)
{
    // With four known rows each step of the fallback can be seen: 320199 is not there, but 320100
    // is and gives 南京市; 329901 misses both itself and 329900 and ends at 320000. 330106 gets only
    // as far as the blank name of 330000, and 32 is too short to hold a code.
    db->exec("DELETE FROM idcard");
    db->exec("INSERT INTO idcard (bm, dq) VALUES ('320000', '江苏省'), ('320100', '江苏省南京市'), "
             "('320102', '江苏省南京市玄武区'), ('330000', '  ')");
    const std::pair<const char *, const char *> cases[] = {
        {"320102", "江苏省南京市玄武区"},
        {"320199", "江苏省南京市"},
        {"329901", "江苏省"},
        {"330106", ""}, // a blank name counts as none
        {"990101", ""},
        {"32", ""},
    };
    for (const auto &[code, region] : cases)
        EXPECT_EQ(IdCardRegion(*db, QString::fromLatin1(code)), QString::fromUtf8(region)) << code;
}

TEST_P(ReferenceTest, MobileNumbersCheckedThenFoundByNumericRange)
{
    // The texts with a wrong character are 11 characters long, inner spaces included, so a length
    // test alone would let them pass. Spaces around a number are dropped before it is measured.
    const std::pair<const char *, MobileError> checks[] = {
        {"13800138000", MobileError::None}, {" 13800138000 ", MobileError::None},
        {"1380013800", MobileError::Length}, {"138001380000", MobileError::Length}, {"", MobileError::Length},
        {"1380013800a", MobileError::Characters}, {"138 0013 80", MobileError::Characters},
    };
    for (const auto &[typed, error] : checks)
        EXPECT_EQ(CheckMobileNumber(QString::fromLatin1(typed)), error) << typed;

    db->exec("DELETE FROM mobile");
    db->exec("INSERT INTO mobile (beginno, endno, area, city, areano, type) VALUES "
             "(1380000, 1380999, '北京市', '北京市', '010', '中国移动'), "
             "(1381000, 1381499, '广东省', '深圳市', '0755', '中国移动'), "
             "(1390000, 1399999, '上海市', '上海市', '021', '中国移动')");
    // The first seven digits are compared, and both ends of a range belong to it: 13809999999
    // gives 1380999, the last of the first range, while 13815000000 gives 1381500, one past
    // 1381499, and finds nothing.
    const std::pair<const char *, const char *> cases[] = {
        {"13800000000", "北京市"}, {"13809999999", "北京市"}, {"13810000000", "深圳市"},
        {"13814999999", "深圳市"}, {"13815000000", ""}, {"13999999999", "上海市"}, {"13700000000", ""},
    };
    for (const auto &[number, city] : cases) {
        const MobileLocation m = LookupMobile(*db, QString::fromLatin1(number));
        EXPECT_EQ(m.found, *city != 0) << number;
        EXPECT_EQ(m.city, QString::fromUtf8(city)) << number;
    }
}

TEST_P(ReferenceTest, PostCodeSearches)
{
    db->exec("DELETE FROM postcode");
    db->exec("INSERT INTO postcode (areano, province, county, postcode) VALUES "
             "('020', '广东省', '广州市', '510000'), ('0755', '广东省', '深圳市', '518000'), "
             "('0571', '浙江省', '杭州市', '310000'), ('0574', '浙江省', '宁波市', '315000'), "
             "('010', '北京市', '北京市', '100000'), ('0999', '测试省', 'O''Brien_50%', '105100')");
    EXPECT_EQ(postcodes(PostCodeSearch::Region, QStringLiteral("广东")), (QStringList{"510000", "518000"}));
    EXPECT_EQ(postcodes(PostCodeSearch::Region, QStringLiteral("宁波")), QStringList{"315000"});
    // 105100 holds 51 in the middle, so it tells the search anywhere from the search at the start.
    EXPECT_EQ(postcodes(PostCodeSearch::CodeContains, QStringLiteral("51")), (QStringList{"105100", "510000", "518000"}));
    EXPECT_EQ(postcodes(PostCodeSearch::CodeStartsWith, QStringLiteral("51")), (QStringList{"510000", "518000"}));
    EXPECT_EQ(postcodes(PostCodeSearch::CodeStartsWith, QStringLiteral(" ")).size(), 6);
    // Typed text is matched literally: quotes, % and _ are plain characters.
    EXPECT_EQ(postcodes(PostCodeSearch::Region, QStringLiteral("O'Brien")), QStringList{"105100"});
    EXPECT_EQ(postcodes(PostCodeSearch::Region, QStringLiteral("' OR '1'='1")), QStringList{});
    EXPECT_EQ(postcodes(PostCodeSearch::Region, QStringLiteral("50%")), QStringList{"105100"});
    // As a wildcard, % would match all six rows and _ would match each code; taken literally, % is
    // found in O'Brien_50% only and _ in no code.
    EXPECT_EQ(postcodes(PostCodeSearch::Region, QStringLiteral("%")), QStringList{"105100"});
    EXPECT_EQ(postcodes(PostCodeSearch::CodeContains, QStringLiteral("_")), QStringList{});
}

TEST(PostCodeCsv, ReadsWhatSpreadsheetsWrite)
{
    // The header and the blank line give no row, so 石家庄 is rows[1]. Spreadsheets drop leading
    // zeros from numbers, hence 311 has to come back as 0311 and 50000 as 050000. The quoted comma
    // stays in the county, and the last line is split at its tabs.
    const QByteArray utf8 = QStringLiteral("\uFEFF区号,省名,县市名,邮政编码\r\n"
                                           "010,北京市,北京市,100000\r\n"
                                           "\r\n"
                                           "311,河北省,\"石家庄市,长安区\",50000\r\n"
                                           "0571\t浙江省\t杭州市\t310000\n").toUtf8();
    const PostCodeFile f = ParsePostCodeCsv(utf8);
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    ASSERT_EQ(f.rows.size(), 3);
    EXPECT_EQ(f.rows[1].areaNo, QStringLiteral("0311"));
    EXPECT_EQ(f.rows[1].county, QStringLiteral("石家庄市,长安区"));
    EXPECT_EQ(f.rows[1].postCode, QStringLiteral("050000"));
    EXPECT_EQ(f.rows[2].province, QStringLiteral("浙江省"));

    // No encoding is passed in, so the parser has to recognise these bytes by itself.
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    const QByteArray local = gb(QStringLiteral("020,广东省,广州市,510000\n"));
    const PostCodeFile g = ParsePostCodeCsv(local);
    ASSERT_EQ(g.rows.size(), 1);
    EXPECT_EQ(g.rows[0].county, QStringLiteral("广州市"));

    const std::pair<const char *, const char *> bad[] = {
        {"010,北京市,北京市,100000\n020,广东省,广州市,51000X\n", "第2行"},
        {"010,北京市,北京市,100000\n020,广东省,,510000\n", "第2行"},
        {"010,北京市,北京市,100000\n\n020,广东省\n", "第3行"},
        {"a,b,c,d\n", "没有"},
        {"", "没有"},
    };
    for (const auto &[text, message] : bad) {
        const PostCodeFile r = ParsePostCodeCsv(QByteArray(text));
        EXPECT_TRUE(r.rows.isEmpty()) << text;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(message))) << r.error.toStdString();
    }
}

TEST_P(ReferenceTest, ImportReplacesRowsOfTheSameCounty)
{
    const int before = count("postcode");
    const PostCodeFile f = ParsePostCodeCsv(QStringLiteral("020,广东省,广州市,510000\n"
                                                           "020,广东省,广州市,510100\n"
                                                           "0758,广东省,肇庆市,526000\n").toUtf8());
    ASSERT_TRUE(f.error.isEmpty());
    // Three rows go in and the table grows by two: 广州 goes from one to two, 肇庆 from none to one.
    // The old 广州 row has to go before either new one is written; clearing the county before each
    // row would lose 510000.
    EXPECT_EQ(ImportPostCodes(*db, f.rows), 3);
    // 广州 was shipped (one row, now two); 肇庆 is new.
    EXPECT_EQ(count("postcode"), before + 2);
    EXPECT_EQ(postcodes(PostCodeSearch::Region, QStringLiteral("广州")), (QStringList{"510000", "510100"}));
    EXPECT_EQ(postcodes(PostCodeSearch::CodeStartsWith, QStringLiteral("526")), QStringList{"526000"});
}

KOVREL_ENGINES(ReferenceTest);

} // namespace
