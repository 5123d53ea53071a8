/*
 * Drives the look-up windows (identity card, mobile number, postcode, calendar) through their
 * widgets and compares the texts and rows they show. The TEST_P cases run once per engine against
 * a fresh set's reference tables, while the plain TEST cases need no database. Keys sent with
 * QTest pass through a box's input filter, whereas setText puts the whole text in at once, as a
 * paste would, so each test picks the one it needs.
 */
#include "support/TestDb.h"

#include "accountsets/BoxAnswerer.h"
#include "app/CommandRegistry.h"
#include "data/MenuCatalogue.h"
#include "framework/ListModel.h"
#include "utilities/ui/CalendarWindow.h"
#include "utilities/ui/IdCardDialog.h"
#include "utilities/ui/MobileLookupDialog.h"
#include "utilities/ui/PostCodeDialog.h"
#include "utilities/ui/PostCodeImportDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryFile>
#include <QTest>

namespace {

class LookupWindowsTest : public DbTest {};

// Callers click the result without checking it, so the name has to match a button's object name in
// the window.
QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QString::fromLatin1(name));
}

// The old number splits into region 110105, birth date 800101 and serial 123, whose odd last digit
// means male. The new one writes the year as 1980 and adds a check digit: the weighted sum is 136,
// 136 mod 11 is 4, and 4 stands for 8.
TEST_P(LookupWindowsTest, IdCardWindowReportsOrRefuses)
{
    IdCardDialog w(*db);
    QTest::keyClicks(w.numberBox(), QStringLiteral("1101a05800-101123"));
    EXPECT_EQ(w.numberBox()->text(), QStringLiteral("110105800101123")); // keys other than digits are dropped
    button(&w, "btnSearch")->click();
    EXPECT_EQ(w.resultText(), QStringLiteral("查身份证 ：110105800101123\n原户籍地 ：北京市朝阳区\n出生年月 ：1980年01月01日\n"
                                             "新身份证 ：110105198001011238\n性    别 ：男"));

    // Pasted text is refused with the message, the text selected, the result cleared.
    BoxAnswerer boxes;
    // Five characters and ten digits make 15, the length of a valid old number, so a length check
    // alone would let this through.
    w.numberBox()->setText(QStringLiteral("身份证号码1101051980"));
    button(&w, "btnSearch")->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("对不起，你输入或者粘贴进来的身份证号码无效，请检查！")));
    EXPECT_TRUE(w.numberBox()->hasSelectedText());
    EXPECT_TRUE(w.resultText().isEmpty());
}

TEST_P(LookupWindowsTest, MobileWindowNamesTheRangeOrSaysUnknown)
{
    MobileLookupDialog w(*db);
    EXPECT_GT(w.model()->rowCount(), 50000);
    QTest::keyClicks(w.numberBox(), QStringLiteral("1380013800a0"));
    EXPECT_EQ(w.numberBox()->text(), QStringLiteral("13800138000"));
    QTest::keyClick(w.numberBox(), Qt::Key_Return);
    EXPECT_EQ(w.areaText(), QStringLiteral("所属地区：北京市"));
    EXPECT_EQ(w.cityText(), QStringLiteral("城市：北京市"));
    EXPECT_EQ(w.typeText(), QStringLiteral("电话卡类型：中国移动"));
    const QModelIndex current = w.grid()->currentIndex();
    ASSERT_TRUE(current.isValid());
    // The ranges are kept as seven-digit prefixes: 13800138000 is looked up as 1380013, which must
    // lie between the current row's two ends.
    EXPECT_LE(w.model()->value(current.row(), QStringLiteral("beginno")).toLongLong(), 1380013);
    EXPECT_GE(w.model()->value(current.row(), QStringLiteral("endno")).toLongLong(), 1380013);

    w.numberBox()->setText(QStringLiteral("10000000000")); // no range starts with 100
    button(&w, "btnSearch")->click();
    EXPECT_EQ(w.areaText(), QStringLiteral("所属地区：未知地区"));
    EXPECT_EQ(w.cityText(), QStringLiteral("城市：未知城市"));
    EXPECT_EQ(w.typeText(), QStringLiteral("电话卡类型：手机卡类型未知"));

    // A wrong length leaves the last answer standing.
    w.numberBox()->setText(QStringLiteral("1380013800"));
    // One digit short, but its prefix 1380013 is a known one: had the look-up run, the label would
    // name 北京市 again.
    button(&w, "btnSearch")->click();
    EXPECT_EQ(w.areaText(), QStringLiteral("所属地区：未知地区"));
}

TEST_P(LookupWindowsTest, PostCodeWindowSearchesAndTheImportIsDataMaintenance)
{
    PostCodeDialog w(*db);
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("btnImport")), nullptr) << "a look-up only reads";
    const MenuCommand *import = FindMenuCommandByTag(113);
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->caption, QStringLiteral("导入邮政编码"));
    EXPECT_EQ(import->parent, QStringLiteral("N4")) << "under 系统管理 with the other data maintenance";
    EXPECT_TRUE(import->restricted) << "held by right";
    const int all = w.model()->rowCount();
    EXPECT_GT(all, 30);
    EXPECT_FALSE(w.codeBox()->isEnabled());

    w.regionBox()->setText(QStringLiteral("广东"));
    button(&w, "btnSearch")->click();
    // Counted before the import below, which adds another 广东省 row.
    EXPECT_EQ(w.model()->rowCount(), 7);

    // Typing a code narrows the list from the code's start at once.
    w.byCode()->setChecked(true);
    EXPECT_FALSE(w.regionBox()->isEnabled());
    QTest::keyClicks(w.codeBox(), QStringLiteral("51"));
    for (int r = 0; r < w.model()->rowCount(); ++r)
        EXPECT_TRUE(w.model()->value(r, QStringLiteral("postcode")).toString().startsWith(QStringLiteral("51")));
    // No code starts with 00, though many contain it, as 510000 does. Typing therefore finds
    // nothing, while the button finds rows for the same text.
    w.codeBox()->setText(QStringLiteral("00"));
    EXPECT_EQ(w.model()->rowCount(), 0);
    button(&w, "btnSearch")->click(); // the button searches anywhere in the code
    EXPECT_GT(w.model()->rowCount(), 10);

    QTemporaryFile csv;
    ASSERT_TRUE(csv.open());
    csv.write(QStringLiteral("区号,省名,县市名,邮政编码\n0758,广东省,肇庆市,526000\n").toUtf8());
    csv.close();
    ImportPostCodeFile(&w, *db, csv.fileName(), false);
    // The box still held 00; changing its text runs the search again and brings up the imported
    // row.
    w.codeBox()->setText(QStringLiteral("526"));
    ASSERT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(w.model()->value(0, QStringLiteral("county")).toString(), QStringLiteral("肇庆市"));

    // A bad file writes nothing.
    BoxAnswerer boxes;
    ASSERT_TRUE(csv.open());
    // Reopening keeps the file's name and contents, so the first import's rows have to be cut off.
    csv.resize(0);
    // There is no heading line this time, and the second row lacks its county. The first row is
    // good, yet 524 must find nothing afterwards: one bad row holds back the whole file.
    csv.write("0759,广东省,湛江市,524000\n0760,广东省,,528400\n");
    csv.close();
    ImportPostCodeFile(&w, *db, csv.fileName(), false);
    EXPECT_TRUE(boxes.saw(QStringLiteral("第2行")));
    w.codeBox()->setText(QStringLiteral("524"));
    EXPECT_EQ(w.model()->rowCount(), 0);
}

// A suite name other than the fixture's, since gtest doesn't let TEST and TEST_P share one.
TEST(LookupWindows, CalendarShowsTheLunarDay)
{
    CalendarWindow w;
    // The first day of the lunar year 甲辰, so one date covers the weekday, the lunar date and the
    // festival.
    w.calendar()->setSelectedDate(QDate(2024, 2, 10));
    EXPECT_TRUE(w.dayText().contains(QStringLiteral("2024年2月10日 星期六")));
    EXPECT_TRUE(w.dayText().contains(QStringLiteral("农历甲辰年（龙年）正月初一")));
    EXPECT_TRUE(w.dayText().contains(QStringLiteral("春节")));
    w.show();
    w.grab(); // paints every cell
}

TEST(LookupWindows, MenuTagsAreRegistered)
{
    CommandRegistry r;
    RegisterCommands(r);
    for (int tag : {85, 86, 87, 88, 113})
        EXPECT_TRUE(r.contains(tag)) << tag;
}

KOVREL_ENGINES(LookupWindowsTest);

} // namespace
