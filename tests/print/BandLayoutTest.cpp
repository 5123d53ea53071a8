#include "PrintFixtures.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <numeric>

namespace {

// Journal rows with what makes bands hard: red reversals, markup
// characters in the texts, blank cells, the book's fields (month, day,
// audit mark) and, when asked, texts that wrap onto several lines.
PrintTable HardRows(int n, bool wrap = true)
{
    PrintTable t = JournalRows(n);
    for (const char *f : {"mmonth", "mday", "state", "red"})
        t.addField(QString::fromLatin1(f));
    const int summary = t.fieldIndex("summary"), client = t.fieldIndex("client_name");
    for (int r = 0; r < n; ++r) {
        QVariantList &row = t.rows[r];
        row.resize(t.fields.size());
        row[t.fieldIndex("mmonth")] = QStringLiteral("3");
        row[t.fieldIndex("mday")] = QString::number(1 + r % 28);
        row[t.fieldIndex("state")] = r % 3 ? QStringLiteral("√") : QString();
        if (wrap && r % 29 == 5)
            row[summary] = QStringLiteral("长摘要%1：收到客户货款并代扣手续费，余款转入基本户，附银行回单两张，另附对账单").arg(r + 1);
        if (r % 11 == 3) {
            row[t.fieldIndex("red")] = QStringLiteral("1");
            row[summary] = QStringLiteral("冲销%1 <错> & “正”").arg(r + 1);
        }
        row[client] = r % 7 ? (wrap ? QStringLiteral("华东商贸有限公司") : QStringLiteral("华东商贸")) : QString();
    }
    return t;
}

struct Case {
    const char *group;
    int rows;
    bool wrap;
};

class BandsTest : public ::testing::TestWithParam<Case> {};

// The band layout is judged by the rich-text layout of the whole body at
// once: every page must read the same, from the column heads and the
// carried-forward rows to the page numbers in the footer. (A journal row of
// several lines at a page's foot is where the two part: the rich-text
// layout splits it over two pages, bands move it whole; see below.)
TEST_P(BandsTest, EveryPageReadsAsTheRichTextLayoutReadsIt)
{
    QTemporaryDir dir;
    PrintSources src;
    src.main = HardRows(GetParam().rows, GetParam().wrap);
    src.params = PrintTable::record({{"bank_name"}, {"beginDate"}, {"endDate"}, {"sParam1"}, {"sParam2"}},
                                    {QStringLiteral("基本户"), QStringLiteral("2024-03-01 00:00:00"),
                                     QStringLiteral("2024-03-31 00:00:00"), QStringLiteral("全部"), QString()});
    src.company = PrintTable::record({{"licence_name"}}, {QStringLiteral("测试单位")});
    const ReportTemplate tmpl = SystemTemplateOf(QString::fromLatin1(GetParam().group));
    QList<QStringList> texts;
    for (bool bands : {true, false}) {
        const auto report = PreparedReport::prepare(tmpl, src);
        ASSERT_TRUE(report);
        report->setBands(bands);
        if (bands)
            ASSERT_TRUE(report->laidOutAsBands());
        const QString pdf = dir.filePath(bands ? QStringLiteral("bands.pdf") : QStringLiteral("rich.pdf"));
        ASSERT_TRUE(report->writePdf(pdf));
        texts.append(PdfPages(pdf));
        EXPECT_EQ(report->pageCount(), texts.last().size());
    }
    ASSERT_GT(texts[1].size(), 3);
    ASSERT_EQ(texts[0].size(), texts[1].size());
    for (int p = 0; p < texts[0].size(); ++p)
        EXPECT_EQ(texts[0][p].toStdString(), texts[1][p].toStdString()) << "page " << p + 1;
}

INSTANTIATE_TEST_SUITE_P(Templates, BandsTest,
                         ::testing::Values(Case{"TFrm_CashList", 150, false}, Case{"TFrm_BankList", 150, false},
                                           Case{"TFrm_Book_Bank3", 120, true}, Case{"TFrm_Book_Cash3", 120, true}),
                         [](const auto &info) { return std::string(info.param.group); });

// A journal row that wraps stays whole on one page: every row once, in
// order, each long summary's first and last line on the same page, and the
// pages numbered to their count.
TEST(Bands, RowsOfSeveralLinesStayWholeOnOnePage)
{
    QTemporaryDir dir;
    PrintSources src;
    src.main = HardRows(200);
    const auto report = PreparedReport::prepare(SystemTemplateOf("TFrm_CashList"), src);
    ASSERT_TRUE(report && report->laidOutAsBands());
    const QString pdf = dir.filePath("journal.pdf");
    ASSERT_TRUE(report->writePdf(pdf));
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(report->pageCount(), pages.size());
    static const QRegularExpression rowNo(QStringLiteral("^(\\d+)基本"), QRegularExpression::MultilineOption);
    QList<int> seen;
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(FoldPdfText(QStringLiteral("第%1页共%2页").arg(p + 1).arg(pages.size()))));
        for (auto it = rowNo.globalMatch(pages[p]); it.hasNext();)
            seen.append(it.next().captured(1).toInt());
        for (int r = 5; r < 200; r += 29)
            if (pages[p].contains(QStringLiteral("长摘要%1：").arg(r + 1)))
                EXPECT_TRUE(pages[p].contains(QStringLiteral("另附对账单"))) << "row " << r + 1;
    }
    QList<int> all(200);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(seen, all);
}

// Red reversals keep their colour, which bands take from the markup rather
// than from the layout they were measured on.
TEST(Bands, RedReversalsPrintRed)
{
    PrintSources src;
    src.main = HardRows(60);
    const auto report = PreparedReport::prepare(SystemTemplateOf("TFrm_Book_Bank3"), src);
    ASSERT_TRUE(report && report->laidOutAsBands());
    auto redPixels = [](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.red() > 150 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    };
    // Page 2 holds two red reversals; the rich-text layout paints as much red.
    const QImage page = report->pageImage(1, 100);
    EXPECT_GT(redPixels(page), 50);
    report->setBands(false);
    const int rich = redPixels(report->pageImage(1, 100));
    EXPECT_NEAR(redPixels(page), rich, rich / 5 + 10);
}

} // namespace
