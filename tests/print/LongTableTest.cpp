/*
 * Feeds small HTML bodies to SplitLongTable and checks the parts it cuts them into, the pieces
 * built from those parts, and the bodies it declines to cut. The helpers build a table with
 * percentage widths on the table tag and the head cells; the refused cases depart from that shape
 * or put something around it that stands in the way. The second argument acts as a threshold on
 * the number of rows.
 */
#include "print/LongTable.h"

#include <gtest/gtest.h>

namespace {

const QString kHead = QStringLiteral("<thead><tr><th width=\"40%\">摘要</th><th width=\"60%\">金额</th></tr></thead>");

// Rows count from 1, so rows(5) ends with 第5行 and 5.00. An empty end leaves out the closing tag,
// which HTML allows since the next row start ends the row.
QString rows(int n, const QString &end = QStringLiteral("</tr>"))
{
    QString html;
    for (int i = 1; i <= n; ++i)
        html += QStringLiteral("<tr><td>第%1行</td><td>%1.00</td>%2").arg(i).arg(end);
    return html;
}

// The opening tag can be swapped, since its width attribute is one of the things that decide
// whether the table may be cut.
QString table(const QString &inner, const QString &open = QStringLiteral("<table width=\"100%\">"))
{
    return open + inner + QStringLiteral("</table>");
}

TEST(LongTable, CutsTheLongestTopLevelTableIntoRowsAndPieces)
{
    // Holds a top-level table of its own with one row, so the splitter has to pick the longest
    // table, not the first, and leave this one in `before` untouched.
    const QString before = QStringLiteral("<style>td { color: red }</style><p>单位：测试</p>")
                           + table(QStringLiteral("<tr><td width=\"50%\">甲</td><td width=\"50%\">乙</td></tr>"));
    const QString after = QStringLiteral("<p>合计</p>");
    const auto t = SplitLongTable(before + table(kHead + rows(5)) + after, 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->before, before);
    EXPECT_EQ(t->open, QStringLiteral("<table width=\"100%\">"));
    EXPECT_EQ(t->head, kHead);
    ASSERT_EQ(t->rows.size(), 5);
    EXPECT_EQ(t->rows[4], QStringLiteral("<tr><td>第5行</td><td>5.00</td></tr>"));
    EXPECT_EQ(t->after, after);
    // Just the style element is taken from `before`; the paragraph and the small table must not be
    // repeated on later pieces.
    EXPECT_EQ(t->styles, QStringLiteral("<style>td { color: red }</style>"));

    // The first piece has what came before, the last what comes after, and
    // every piece the head; pieces without `before` keep its style sheet.
    EXPECT_EQ(t->piece(0, 2), before + t->open + kHead + t->rows[0] + t->rows[1] + "</table>");
    // The range is half-open: piece(2, 4) holds rows[2] and rows[3], and the next piece starts at
    // 4.
    EXPECT_EQ(t->piece(2, 4), t->styles + t->open + kHead + t->rows[2] + t->rows[3] + "</table>");
    EXPECT_EQ(t->piece(4, 5), t->styles + t->open + kHead + t->rows[4] + "</table>" + after);
}

// Row limits have to be found from the tags that follow when end tags are missing. The last case
// has three plain rows and one whose cell holds a table with two more; the inner ones belong to
// their cell, so the count is 4, not 6.
TEST(LongTable, ReadsLeftOutEndTagsRowGroupsAndTablesInCells)
{
    struct Case {
        const char *what;
        QString html;
        int rows;
    } cases[] = {
        {"row groups, rows without end tags", table(kHead + "<tbody>" + rows(4, QString()) + "</tbody>"), 4},
        {"head without end tag",
         table("<thead><tr><th width=\"1\">a</th><th width=\"1\">b</th><tbody>" + rows(4) + "</tbody>"), 4},
        {"a table inside a cell",
         table(kHead + rows(3) + "<tr><td><table><tr><td>x</td></tr><tr><td>y</td></tr></table></td><td>1</td></tr>"), 4},
    };
    for (const Case &c : cases) {
        const auto t = SplitLongTable(c.html, 2);
        ASSERT_TRUE(t) << c.what;
        EXPECT_EQ(t->rows.size(), c.rows) << c.what;
    }
}

// A cut must not alter the look of the table. A cell spanning two rows could lose the row it
// reaches into, and widths taken from the text would differ between pieces, as each piece sees its
// own rows and not the others.
TEST(LongTable, LeavesBodiesWholeWhenCuttingCouldChangeThem)
{
    struct Case {
        const char *what;
        QString html;
    } cases[] = {
        {"too few rows", table(kHead + rows(2))},
        {"inside another element", "<div style=\"font-size:8pt\">" + table(kHead + rows(5)) + "</div>"},
        {"a comment", "<!-- x -->" + table(kHead + rows(5))},
        {"rows spanning rows", table(kHead + rows(4) + "<tr><td rowspan=\"2\">a</td><td>b</td></tr>")},
        {"a caption", table("<caption>标题</caption>" + kHead + rows(5))},
        {"widths from the text", table("<thead><tr><th>a</th><th>b</th></tr></thead>" + rows(5))},
        {"a table as wide as its text", table(kHead + rows(5), QStringLiteral("<table border=\"1\">"))},
        {"no head to carry the widths to every piece",
         table("<tr><td width=\"30%\">a</td><td width=\"70%\">b</td></tr>" + rows(5))},
        {"a cell over two columns in the first row",
         table("<thead><tr><th width=\"100%\" colspan=\"2\">a</th></tr></thead>" + rows(5))},
        {"an unclosed table", "<table width=\"100%\">" + kHead + rows(5)},
    };
    // With a threshold of 3, the first case fails on its two rows. The others have at least five,
    // so there the refusal has to come from the feature named in the case.
    for (const Case &c : cases)
        EXPECT_FALSE(SplitLongTable(c.html, 3)) << c.what;
}

} // namespace
