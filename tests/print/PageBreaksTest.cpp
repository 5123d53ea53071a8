/*
 * Checks that SplitAtPageBreaks cuts an HTML body at its forced page breaks, and that it hands the
 * body back as one unchanged piece where a cut would alter the pages. The page helper builds one
 * div per page, and the tests compare the pieces with text put together from it.
 */
#include "print/PageBreaks.h"

#include <gtest/gtest.h>

namespace {

const QString kBreak = QStringLiteral("page-break-before:always;");

// Without a break the style attribute is still there but empty, so both forms differ by kBreak
// alone.
QString page(int n, bool breakBefore)
{
    return QStringLiteral("<div style=\"%1\"><table><tr><td>第%2页</td></tr></table><p>尾</p></div>")
        .arg(breakBefore ? kBreak : QString())
        .arg(n);
}

TEST(PageBreaks, CutsBeforeAndAfterTopLevelBreaksAndTakesTheBreakOut)
{
    // The style sheet stands once in the body but has to lead each piece, since a piece is laid
    // out without the others.
    const QString style = QStringLiteral("<style>td { font-size: 9pt }</style>");
    const QString body = style + page(1, false) + page(2, true) + page(3, true);
    const QStringList pieces = SplitAtPageBreaks(body);
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0], style + page(1, false));
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(pieces[i].startsWith(style + QStringLiteral("<div style=\""))) << i;
        EXPECT_FALSE(pieces[i].contains(QStringLiteral("page-break"))) << i;
        EXPECT_TRUE(pieces[i].contains(QStringLiteral("第%1页").arg(i + 1))) << i;
    }
    // The cut text is the body's own, break aside: no character lost or moved.
    QString joined = pieces[0];
    for (int i = 1; i < 3; ++i)
        joined += pieces[i].mid(style.size());
    // The repeated style sheet is skipped in the later pieces. The break text is gone from them,
    // yet the lengths agree, so it has to be overwritten with as many characters and not deleted.
    EXPECT_EQ(joined.size(), body.size());

    // After-breaks cut behind their element; one at the very end leaves no empty page.
    const QString after = QStringLiteral("<p>甲</p><div style=\"page-break-after: always\">乙</div><p>丙</p>"
                                         "<div style=\"PAGE-BREAK-AFTER:ALWAYS\">丁</div>  ");
    const QStringList cut = SplitAtPageBreaks(after);
    // The break behind 丁 has nothing but blanks after it, so there are two pieces and not three.
    // Letter case and the blank after the colon make no difference.
    ASSERT_EQ(cut.size(), 2);
    EXPECT_TRUE(cut[0].endsWith(QStringLiteral("乙</div>")));
    EXPECT_FALSE(cut[1].contains(QStringLiteral("ALWAYS")));
}

TEST(PageBreaks, LeavesBodiesWholeWhereACutWouldChangeThem)
{
    struct Case {
        const char *what;
        QString html;
    } cases[] = {
        {"a break on the first element keeps its empty page", page(1, true) + page(2, false)},
        {"a break inside another element", "<div>" + page(1, false) + page(2, true) + "</div>"},
        {"a comment", "<!-- x -->" + page(1, false) + page(2, true)},
        {"an element left open", "<div>" + page(1, false) + "<div style=\"" + kBreak + "\">x"},
        {"no breaks", page(1, false) + page(2, false)},
    };
    for (const Case &c : cases) {
        const QStringList pieces = SplitAtPageBreaks(c.html);
        // One piece equal to the input, character for character, is how the function says that it
        // did not cut.
        ASSERT_EQ(pieces.size(), 1) << c.what;
        EXPECT_EQ(pieces[0], c.html) << c.what;
    }
}

} // namespace
