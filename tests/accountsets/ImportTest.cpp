/*
 * Checks the customer import from spreadsheet file to database rows. The reader tests write small
 * files into a temporary folder, read them back and expect the same header and rows from xlsx and
 * CSV. The import tests skip files: they build a sheet in memory, hand it to the import together
 * with a database that already holds one customer and one salesperson, and then count rows with
 * SQL. A last test reads the shipped templates and runs the same sheet check that guards an
 * import.
 */
#include "support/TestDb.h"

#include "data/CustomerImport.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <xlsxwriter.h>

namespace {
// A workbook as a spreadsheet program writes it: shared strings, numbers,
// a gap row and a second sheet that must not be read.
QString writeWorkbook(const QString &file, const QList<QStringList> &rows)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "客户");
    // An empty row list makes the inner loop run zero times, so that row number stays without
    // cells and becomes the gap row.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString v = rows[r][c];
            bool number = false;
            // Text that parses as a number is stored as a numeric cell, so the phone 13800138000
            // reaches the reader as a number and must come back as the same digits, not in
            // exponent form.
            const double d = v.toDouble(&number);
            if (v.isEmpty())
                continue;
            if (number)
                worksheet_write_number(ws, r, c, d, nullptr);
            else
                worksheet_write_string(ws, r, c, v.toUtf8().constData(), nullptr);
        }
    lxw_worksheet *other = workbook_add_worksheet(wb, "其他");
    worksheet_write_string(other, 0, 0, "不该读到", nullptr);
    // Closing is what writes the file to disk and frees the workbook, so it has to come before the
    // path is handed to a reader.
    workbook_close(wb);
    return file;
}

Sheet read(const QString &file)
{
    Sheet s;
    QString why;
    // EXPECT is used because ASSERT macros need a function returning void. After a failed read the
    // caller still gets the sheet as it stands.
    EXPECT_TRUE(ReadFirstSheet(file, s, &why)) << why.toStdString();
    return s;
}
} // namespace

TEST(SheetReaderTest, ReadsXlsxAndCsvAlike)
{
    QTemporaryDir dir;
    const QList<QStringList> rows{
        {QStringLiteral("客户名称"), QStringLiteral("手机"), QStringLiteral("地址")},
        {QStringLiteral("甲公司"), QStringLiteral("13800138000"), QStringLiteral("北京,海淀")},
        {},
        {QStringLiteral("乙公司"), QString(), QStringLiteral("上海")},
    };
    const Sheet x = read(writeWorkbook(dir.filePath(QStringLiteral("a.xlsx")), rows));
    EXPECT_EQ(x.header, rows[0]);
    // Three rows follow the header and the gap row is dropped, which leaves two. This is an ASSERT
    // because the next lines index both.
    ASSERT_EQ(x.rows.size(), 2);
    EXPECT_EQ(x.rows[0], rows[1]);
    // The missing phone sits between two filled cells and must come back as an empty string, or
    // the address would slide into the phone column.
    EXPECT_EQ(x.rows[1], rows[3]);

    // The same rows as CSV saved on a Chinese desktop (GB18030, CRLF, quotes).
    const QString csv = QStringLiteral("客户名称,手机,地址\r\n甲公司,13800138000,\"北京,海淀\"\r\n,,\r\n乙公司,,上海\r\n");
    QFile f(dir.filePath(QStringLiteral("a.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringEncoder gb("GB18030");
    f.write(gb.encode(csv));
    // Closing flushes the buffered bytes before the file is opened again for reading.
    f.close();
    const Sheet c = read(dir.filePath(QStringLiteral("a.csv")));
    EXPECT_EQ(c.header, x.header);
    EXPECT_EQ(c.rows, x.rows);

    // Covers a doubled quote inside a quoted field, a line break inside quotes that must not end
    // the row, and a last row without a line end.
    EXPECT_EQ(ParseCsv(QStringLiteral("a,\"b \"\"q\"\"\nline\"\nc")),
              (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b \"q\"\nline")}, {QStringLiteral("c")}}));

    // Files that are not what they claim are refused with a reason.
    for (const char *name : {"junk.xls", "junk.xlsx", "missing.xls"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // The missing file is left uncreated, so the loop covers both wrong content and an absent
        // file.
        if (QByteArray(name) != "missing.xls") {
            QFile j(path);
            j.open(QIODevice::WriteOnly);
            j.write("this is no spreadsheet");
        }
        Sheet s;
        QString why;
        EXPECT_FALSE(ReadFirstSheet(path, s, &why)) << name;
        EXPECT_FALSE(why.isEmpty()) << name;
    }
}

class ImportTest : public DbTest {
protected:
    // Five rows, one for each case: a name already in the database, a new name with the known
    // salesperson, the same name padded with spaces, a name of blanks, and a new name with an
    // unknown salesperson. The counts in the tests follow from this mix, so changing a row changes
    // them.
    Sheet sheet()
    {
        Sheet s;
        s.header = {QStringLiteral("客户名称"), QStringLiteral("联系电话"), QStringLiteral("业务员")};
        s.rows = {{QStringLiteral("甲公司"), QStringLiteral("010-1"), QString()},
                  {QStringLiteral("乙公司"), QStringLiteral("010-2"), QStringLiteral("张三")},
                  {QStringLiteral(" 乙公司 "), QString(), QStringLiteral("张三")},
                  {QStringLiteral("  "), QString(), QString()},
                  {QStringLiteral("丙公司"), QString(), QStringLiteral("李四")}};
        return s;
    }
    void SetUp() override
    {
        // The base class has to run first, because the inserts below already use db.
        DbTest::SetUp();
        db->exec(QStringLiteral("INSERT INTO clientinfo (id, type, client_name) VALUES ('X1', '2', '甲公司')"));
        db->exec(QStringLiteral("INSERT INTO userinfo (id, user_name, isvalid) VALUES ('Z3', '张三', '1')"));
    }
    // The SQL compares the name exactly, so the padded row is counted under 乙公司 only if the import
    // stored it trimmed.
    int customers(const char *name)
    {
        return db->scalar(QStringLiteral("SELECT count(*) FROM clientinfo WHERE client_name = ?"), {QString::fromUtf8(name)}).toInt();
    }
};
KOVREL_ENGINES(ImportTest);

TEST_P(ImportTest, SkippingDuplicatesLeavesOutExistingAndRepeatedNames)
{
    int last = 0;
    const ImportSummary s = ImportCustomers(*db, sheet(), DuplicateRule::Skip, [&](int done) { last = done; });
    // 乙公司 and 丙公司 are added. The existing 甲公司, the padded repeat of 乙公司 and the blank name make up
    // the three skipped, and progress ends at 5 because skipped rows count as done too.
    EXPECT_EQ(s.added, 2);
    EXPECT_EQ(s.skipped, 3);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(customers("甲公司"), 1);
    EXPECT_EQ(customers("乙公司"), 1);
    EXPECT_EQ(customers("丙公司"), 1);
    // The known salesperson is used, the new one created once.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT busiuser_id FROM clientinfo WHERE client_name = '乙公司'")).toString(),
              QStringLiteral("Z3"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM userinfo WHERE user_name = '李四'")).toInt(), 1);
    // The search code holds the pinyin initials of the name: bing, gong, si gives bgs.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT client_pym FROM clientinfo WHERE client_name = '丙公司'")).toString(),
              QStringLiteral("bgs"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT telephone FROM clientinfo WHERE client_name = '乙公司'")).toString(),
              QStringLiteral("010-2"));
}

TEST_P(ImportTest, ImportingDuplicatesAddsThemAsNewRows)
{
    const ImportSummary s = ImportCustomers(*db, sheet(), DuplicateRule::Import);
    // Even under this rule the row with the blank name is left out, so four of the five rows go
    // in. With the customer from SetUp that makes the five distinct ids checked below.
    EXPECT_EQ(s.added, 4);
    EXPECT_EQ(customers("甲公司"), 2);
    EXPECT_EQ(customers("乙公司"), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(DISTINCT id) FROM clientinfo")).toInt(), 5);
}

TEST_P(ImportTest, SheetsWithoutNamesAreRefused)
{
    Sheet empty;
    empty.header = {QStringLiteral("客户名称")};
    EXPECT_EQ(CheckCustomerSheet(empty), QStringLiteral("您选择的Excel文件没有需要导入的数据！"));
    Sheet noName;
    noName.header = {QStringLiteral("名称")};
    noName.rows = {{QStringLiteral("甲")}};
    EXPECT_TRUE(CheckCustomerSheet(noName).startsWith(QStringLiteral("没有在Excel文件中找到“客户名称”列")));
    // The import itself also refuses a sheet without the name column, so a caller that forgets the
    // check gets an exception.
    EXPECT_THROW(ImportCustomers(*db, noName, DuplicateRule::Import), DbError);
    // An empty string from the check means the sheet can be imported.
    EXPECT_EQ(CheckCustomerSheet(sheet()), QString());
}

TEST(SheetReaderTest, ShippedTemplatesAreImportable)
{
    const QString fixtures = qEnvironmentVariable("TEST_FIXTURES");
    if (fixtures.isEmpty())
        GTEST_SKIP() << "TEST_FIXTURES not set";
    for (const char *suffix : {".xlsx", ".csv"}) {
        // The templates are found relative to the fixtures folder, two levels up and then under
        // resources. Moving either folder breaks this path.
        const Sheet s = read(QDir::cleanPath(fixtures + QStringLiteral("/../../resources/templates/import/客户资料导入模板") +
                                             QLatin1String(suffix)));
        EXPECT_EQ(CheckCustomerSheet(s), QString()) << suffix;
        EXPECT_EQ(s.header.size(), 7) << suffix;
    }
}
