/*
 * Tests the paged list model over charge_inout and the export of such a list to an xlsx workbook.
 * The fixture fills the table with amounts computed from the row number, so sums, sort order and
 * exported cells can be worked out by hand. The model needs its columns and then a query; after
 * that rows are read by position and found again by key. Exported files are opened as zip archives
 * and their XML is read back into a map of cells, which checks the file without a spreadsheet
 * program.
 */
#include "support/TestDb.h"

#include "framework/BackgroundTask.h"
#include "framework/ExcelExport.h"
#include "framework/ListModel.h"
#include "framework/ui/XlsxFile.h"

#include <minizip/unzip.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

class ListModelTest : public DbTest {
protected:
    // n vouchers with amounts that sum exactly: in = i yuan and 1 fen, out = 3 * i units.
    void fill(int n)
    {
        // One transaction covers all batches, so the rows are committed once and not per
        // statement.
        Transaction tx(*db);
        // A row binds five values, so a full batch binds 500, which keeps a statement's parameter
        // count bounded however large n is.
        const int batch = 100;
        for (int start = 1; start <= n; start += batch) {
            QStringList marks;
            QVariantList values;
            for (int i = start; i < start + batch && i <= n; ++i) {
                marks << "(?, 'B1', ?, ?, ?, ?)";
                // The padded number makes text order equal to number order. Row 1 becomes
                // C00000001, dated 2009-01-02, with summary s1 and 10100 units in, which is 1.01;
                // 10000 units make one yuan. Dates repeat after 365 rows and summaries after 97.
                values << QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0')) << QDate(2009, 1, 1).addDays(i % 365).startOfDay()
                       << QStringLiteral("s%1").arg(i % 97) << QVariant::fromValue(Money::fromUnits(i * 10000 + 100))
                       << QVariant::fromValue(Money::fromUnits(3 * i));
            }
            db->exec("INSERT INTO charge_inout (id, bank_id, inout_date, summary, in_money, out_money) VALUES " + marks.join(','),
                     values);
        }
        tx.commit();
    }
    QList<ListColumn> columns()
    {
        // The tests address these by position: 0 number, 1 date, 2 summary, 3 receipts, 4
        // payments.
        return {ListColumn::recNo(), ListColumn::of(ColumnKind::Date, "inout_date", "日期"),
                ListColumn::text("summary", "摘要"), ListColumn::money("in_money", "收入"),
                ListColumn::ledger("out_money", "支出")};
    }
    // The condition is appended as it stands, so it has to begin with a space and the word WHERE.
    ListQuery query(const QString &where = {})
    {
        ListQuery q;
        q.sql = QStringLiteral("SELECT ci.id AS id, ci.inout_date AS inout_date, ci.summary AS summary, "
                               "ci.in_money AS in_money, ci.out_money AS out_money FROM charge_inout ci") + where;
        q.orderBy = QStringLiteral("inout_date");
        return q;
    }
};

TEST_P(ListModelTest, LargeListOpensLazilyWithExactFooterSums)
{
    // Fewer rows on the server engine, where filling takes part in the test's running time as
    // well.
    const int n = isPg() ? 20000 : 200000;
    QElapsedTimer t;
    t.start();
    fill(n);
    qInfo("fill %lld ms", t.restart());
    ListModel m(*db);
    m.setColumns(columns());
    m.setQuery(query());
    ASSERT_EQ(m.rowCount(), n);
    const qlonglong inSum = db->scalar("SELECT " + db->sumMoney("in_money") + " FROM charge_inout").toLongLong();
    EXPECT_EQ(m.footerSum("in_money").units(), inSum);
    // The sum in closed form: the yuan add up to n(n+1)/2 and each row has one fen more. For n =
    // 20000 that is 2,000,102,000,000 units, beyond 32 bits, hence the wide types.
    EXPECT_EQ(m.footerSum("in_money").units(), qlonglong(n) * (n + 1) / 2 * 10000 + 100LL * n);
    EXPECT_EQ(m.footerText(3), Money::fromUnits(inSum).toGroupedString());
    EXPECT_EQ(m.footerText(1), QString());

    // Walking the whole list keeps a bounded number of pages.
    QSet<QString> seen;
    // Reads every 37th row, which touches pages across the whole list without reading each row.
    for (int r = 0; r < n; r += 37)
        seen.insert(m.keyAt(r));
    EXPECT_EQ(m.keyAt(n - 1).isEmpty(), false);
    EXPECT_LE(m.cachedPages(), ListModel::kMaxPages);
    // Rounds n / 37 up, because row 0 counts too: 20000 rows give 541 visits. Dates repeat in the
    // sort order, so a smaller set would mean that one row came up at two positions.
    EXPECT_EQ(seen.size(), (n + 36) / 37); // no row twice: pages do not overlap
    EXPECT_EQ(m.data(m.index(n - 1, 0)).toString(), QString::number(n));
    qInfo("walk %lld ms", t.restart());
}

TEST_P(ListModelTest, AKeyThatRepeatsPagesByPositionWithTheSameCountAndSums)
{
    fill(700);
    // The footer must take a missing amount as nothing and not lose the whole sum. The expected
    // value is read after this change.
    db->exec("UPDATE charge_inout SET in_money = NULL WHERE id = 'C00000005'");
    const qlonglong inSum = db->scalar("SELECT " + db->sumMoney("in_money") + " FROM charge_inout").toLongLong();
    ListModel m(*db);
    m.setColumns(columns());
    // The same model is given both keys in turn, so switching the query must also drop the pages
    // of the previous one.
    for (const char *key : {"id", "summary"}) { // unique; 97 texts over 700 rows
        ListQuery q = query();
        q.keyField = QString::fromLatin1(key);
        m.setQuery(q);
        ASSERT_EQ(m.rowCount(), 700) << key;
        EXPECT_EQ(m.footerSum("in_money").units(), inSum) << key;
        QSet<QString> ids;
        // Reads the id column and not keyAt(), which would give the repeating summary in the
        // second round.
        for (int r = 0; r < m.rowCount(); ++r)
            ids.insert(m.value(r, "id").toString());
        EXPECT_EQ(ids.size(), 700) << key; // every row once, across pages
    }
}

TEST_P(ListModelTest, TitleSortOrdersByTheColumnButNotByRecNoOrIcons)
{
    fill(30);
    ListModel m(*db);
    QList<ListColumn> cols = columns();
    // Uses the summary field again but as an icon, and becomes column 5 after the five standard
    // ones.
    ListColumn icon = ListColumn::of(ColumnKind::Icon, "summary", "状态");
    cols << icon;
    m.setColumns(cols);
    m.setQuery(query());
    const QString firstByDate = m.keyAt(0);

    // Row 1 has the earliest date, so a descending sort that took effect here would be likely to
    // move it from the top.
    m.sort(0, Qt::DescendingOrder); // "序号"
    EXPECT_EQ(m.keyAt(0), firstByDate);
    m.sort(5, Qt::DescendingOrder); // icon column
    EXPECT_EQ(m.keyAt(0), firstByDate);

    m.sort(3, Qt::DescendingOrder);
    EXPECT_EQ(m.keyAt(0), QStringLiteral("C00000030"));
    EXPECT_EQ(m.data(m.index(0, 3)).toString(), QStringLiteral("30.01"));
    m.sort(3, Qt::AscendingOrder);
    EXPECT_EQ(m.keyAt(0), QStringLiteral("C00000001"));
    // The number column counts positions in the current order and does not belong to the record.
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("1"));
    // after a re-query the row is found again by its key in the current order
    m.requery();
    // Rows count from zero, so the last of 30 in ascending order is 29. An unknown key gives -1.
    EXPECT_EQ(m.rowOfKey("C00000030"), 29);
    EXPECT_EQ(m.rowOfKey("nope"), -1);
}

TEST_P(ListModelTest, CellsFormatByKind)
{
    // One minute before midnight, a negative amount and a zero: the date must neither show its
    // time nor slip to the next day.
    db->exec("INSERT INTO charge_inout (id, inout_date, summary, in_money, out_money) VALUES (?, ?, ?, ?, ?)",
             {"X1", QDateTime(QDate(2009, 12, 31), QTime(23, 59)), "s", QVariant::fromValue(M("-1234.5")), QVariant::fromValue(M("0"))});
    db->exec("INSERT INTO charge_inout (id, inout_date, summary) VALUES ('X2', NULL, NULL)");
    ListModel m(*db);
    m.setColumns(columns());
    m.setQuery(query(" WHERE ci.id = 'X1' OR ci.id = 'X2'"));
    m.sort(2, Qt::AscendingOrder); // orders by summary; nulls differ by engine, find X1
    const int r = m.rowOfKey("X1");
    ASSERT_GE(r, 0);
    EXPECT_EQ(m.data(m.index(r, 1)).toString(), QStringLiteral("2009-12-31"));
    EXPECT_EQ(m.data(m.index(r, 3)).toString(), QStringLiteral("-1,234.50"));
    EXPECT_EQ(m.data(m.index(r, 3), ListModel::MoneyRole).value<Money>(), M("-1234.5"));
    // The query returns two rows, so 1 - r is the other one, X2, whose missing amount is shown as
    // empty text and not as zero.
    EXPECT_EQ(m.data(m.index(1 - r, 3)).toString(), QString());
}

// The cells of the first sheet: row -> column letter -> (type, text).
struct Cell {
    // The t attribute of the cell, or "n" where it is absent, since a cell without a type is a
    // number.
    QString type;
    QString text;
};
using Sheet = QMap<int, QMap<QString, Cell>>;

// Returns the unpacked bytes of one entry, or an empty array if the archive or the entry cannot be
// opened.
QByteArray readZipEntry(const QString &file, const char *entry)
{
    unzFile z = unzOpen(QFile::encodeName(file).constData());
    if (!z)
        return {};
    QByteArray out;
    if (unzLocateFile(z, entry, 0) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
        char buf[8192];
        int n;
        // Zero marks the end of the entry and a negative value an error; both end the loop.
        while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0)
            out.append(buf, n);
        unzCloseCurrentFile(z);
    }
    unzClose(z);
    return out;
}

// Reads the shared strings first, because the cells of the sheet refer to them by index.
Sheet readSheet(const QString &file)
{
    QStringList shared;
    QXmlStreamReader ss(readZipEntry(file, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t")
            shared << ss.readElementText();
    Sheet sheet;
    QXmlStreamReader x(readZipEntry(file, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == u"c") {
            // The value arrives in a child element later on, so the address and type of the cell
            // are kept until then.
            ref = x.attributes().value("r").toString();
            type = x.attributes().value("t").toString();
        } else if (x.name() == u"v" || x.name() == u"t") {
            QString text = x.readElementText();
            if (type == u"s")
                text = shared.value(text.toInt());
            // Splits the address at its first digit: D12 gives column D and row 12.
            const int split = int(ref.indexOf(QRegularExpression("[0-9]")));
            sheet[ref.mid(split).toInt()][ref.left(split)] = Cell{type.isEmpty() ? QStringLiteral("n") : type, text};
        }
    }
    return sheet;
}

TEST_P(ListModelTest, ExportWritesTitlesAndNumbers)
{
    QTemporaryDir out;
    fill(3);
    ListModel m(*db);
    m.setColumns(columns());

    // A list without rows must still produce a workbook with its title row.
    m.setQuery(query(" WHERE 1 = 0"));
    const QString empty = out.filePath("empty.xlsx");
    ASSERT_EQ(ExportListToXlsx(empty, m, {0, 1, 2, 3}), QString());
    Sheet s = readSheet(empty);
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[1]["A"].text, QStringLiteral("序号"));
    EXPECT_EQ(s[1]["D"].text, QStringLiteral("收入"));

    m.setQuery(query());
    const QString full = out.filePath("full.xlsx");
    // The numbers pick model columns in the order wanted, so receipts land in C and the date in D.
    // An empty text returned means success.
    ASSERT_EQ(ExportListToXlsx(full, m, {0, 2, 3, 1}), QString());
    s = readSheet(full);
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[1]["C"].text, QStringLiteral("收入"));
    EXPECT_EQ(s[2]["A"].type, QStringLiteral("n"));
    EXPECT_EQ(s[2]["C"].type, QStringLiteral("n")); // money is a number, not text
    EXPECT_DOUBLE_EQ(s[2]["C"].text.toDouble(), 1.01);
    EXPECT_EQ(s[2]["D"].type, QStringLiteral("n")); // dates are serial numbers with a date format
    // Days are counted from 1899-12-30, so 2009-01-02, the date of the first row, is stored as
    // 39815.
    EXPECT_DOUBLE_EQ(s[2]["D"].text.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2009, 1, 2)));
    EXPECT_NE(s[2]["B"].type, QStringLiteral("n"));

    // A path that cannot be written comes back as an error text.
    EXPECT_NE(ExportListToXlsx(out.filePath("no/such/dir/x.xlsx"), m, {0}), QString());

    // A state drawn as a picture goes out as its words, not its code.
    db->exec("UPDATE charge_inout SET state = CASE WHEN id = 'C00000001' THEN '2' ELSE '1' END");
    ListColumn state = ListColumn::of(ColumnKind::Icon, "state", "状态");
    state.iconTips = {{"1", "未审核"}, {"2", "已审核"}};
    m.setColumns({ListColumn::text("summary", "摘要"), state});
    ListQuery q = query();
    // The state column can only be shown if the query selects the field, so it is added to the
    // text here.
    q.sql.replace("ci.summary AS summary", "ci.summary AS summary, ci.state AS state");
    m.setQuery(q);
    ASSERT_EQ(ExportListToXlsx(full, m, {0, 1}), QString());
    s = readSheet(full);
    QStringList states;
    for (int r = 2; r <= 4; ++r)
        states << s[r]["B"].text;
    // Only the set of words matters here, one reviewed and two not, so the check does not depend
    // on row order.
    states.sort();
    EXPECT_EQ(states, (QStringList{"已审核", "未审核", "未审核"}));
}

TEST_P(ListModelTest, ABackgroundExportKeepsTheListsOrderAndPutsTheFileInPlaceWhole)
{
    QTemporaryDir out;
    fill(600); // more than two pages
    ListModel m(*db);
    m.setColumns(columns());
    m.setQuery(query());
    m.sort(3, Qt::DescendingOrder); // by receipt, largest first
    const QString path = out.filePath("list.xlsx");
    { // an older workbook of the same name is replaced
        // The inner scope closes this file before the export has to replace it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const std::optional<QString> error = ExportListInBackground(nullptr, *db, m, {0, 3}, path);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, QString());
    // The temporary file next to the target must not stay behind.
    EXPECT_FALSE(QFile::exists(path + ".part"));
    Sheet s = readSheet(path);
    // One title row and 600 records; the first and last amounts show the descending order across
    // page borders.
    ASSERT_EQ(s.size(), 601);
    EXPECT_DOUBLE_EQ(s[2]["B"].text.toDouble(), 600.01);
    EXPECT_DOUBLE_EQ(s[601]["B"].text.toDouble(), 1.01);

    // Called off, the writer stops between rows.
    BackgroundTask stopper(*db, [](Database &, TaskProgress &) {});
    // The task is never started. It only supplies a progress object that is already cancelled, and
    // the export runs on this thread with it.
    TaskProgress &p = stopper.progress();
    stopper.cancel();
    EXPECT_THROW(ExportListToXlsx(out.filePath("stopped.xlsx"), m, {0, 3}, QStringLiteral("Sheet1"), &p), TaskCancelled);
}

KOVREL_ENGINES(ListModelTest);

} // namespace
