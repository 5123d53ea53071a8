#include "PrintFixtures.h"

#include <gtest/gtest.h>

#include <QImage>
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

// A day's sums per row, as the journal summary lists them: its columns take
// their widths from the texts, and the widest ones come late, past the first
// pages.
PrintTable DayRows(int n, bool)
{
    PrintTable t;
    t.addField(QStringLiteral("inout_date"), PrintFieldKind::Date);
    for (const char *f : {"begin_money", "in_money", "out_money", "end_money"})
        t.addField(QString::fromLatin1(f), PrintFieldKind::Money);
    t.addField(QStringLiteral("io_type"));
    t.addField(QStringLiteral("in_num"), PrintFieldKind::Number);
    t.addField(QStringLiteral("out_num"), PrintFieldKind::Number);
    qint64 balance = 0;
    for (int r = 0; r < n; ++r) {
        const qint64 in = r == n * 2 / 3 ? 987654321000LL : (r % 5) * 10000LL, out = r % 3 ? 10000LL : 0;
        QVariantList row(t.fields.size());
        row[0] = QDate(2024, 1, 1).addDays(r);
        row[1] = balance;
        balance += in - out;
        row[2] = in;
        row[3] = out;
        row[4] = balance;
        row[5] = balance > 0 ? QStringLiteral("借") : QStringLiteral("平");
        row[6] = r == n - 3 ? 123456 : r % 5;
        row[7] = r % 3 ? 1 : 0;
        t.rows.append(row);
    }
    return t;
}

// Acceptance drafts: free columns again, the longest bank and remark late.
PrintTable DraftRows(int n, bool)
{
    PrintTable t;
    for (const char *f : {"state", "bill_no", "hold_user", "create_user", "accept_bank", "receive_user",
                          "register_user", "summary"})
        t.addField(QString::fromLatin1(f));
    for (const char *f : {"create_date", "expire_date", "register_date"})
        t.addField(QString::fromLatin1(f), PrintFieldKind::DateTime);
    t.addField(QStringLiteral("create_money"), PrintFieldKind::Money);
    for (int r = 0; r < n; ++r) {
        QVariantList row(t.fields.size());
        row[t.fieldIndex("state")] = r % 4 ? QStringLiteral("在手") : QStringLiteral("已贴现");
        row[t.fieldIndex("bill_no")] = QStringLiteral("3130%1").arg(r, 4, 10, QLatin1Char('0'));
        row[t.fieldIndex("hold_user")] = QStringLiteral("华东商贸");
        row[t.fieldIndex("create_user")] = QStringLiteral("出票单位%1").arg(r);
        row[t.fieldIndex("accept_bank")] = r == n - 5 ? QStringLiteral("工商银行上海分行营业部") : QStringLiteral("工商银行");
        row[t.fieldIndex("receive_user")] = QStringLiteral("本公司");
        row[t.fieldIndex("register_user")] = QStringLiteral("张三");
        row[t.fieldIndex("summary")] = r == n - 7 ? QStringLiteral("背书转让给供应商抵付货款") : QStringLiteral("货款");
        row[t.fieldIndex("create_date")] = QStringLiteral("2024-03-01 00:00:00");
        row[t.fieldIndex("expire_date")] = QStringLiteral("2024-09-01 00:00:00");
        row[t.fieldIndex("register_date")] = QStringLiteral("2024-03-05 00:00:00");
        row[t.fieldIndex("create_money")] = (r + 1) * 1000000LL;
        t.rows.append(row);
    }
    return t;
}

// The share of pixels that differ plainly between two pictures of a page.
double DifferingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1;
    qint64 differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differ += std::abs(qGray(p) - qGray(q)) > 96;
        }
    return double(differ) / (double(a.width()) * a.height());
}

struct Case {
    const char *group;
    int rows;
    bool wrap;
    PrintTable (*make)(int, bool) = HardRows;
    bool freeColumns = false;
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
    src.main = GetParam().make(GetParam().rows, GetParam().wrap);
    src.params = PrintTable::record({{"bank_name"}, {"beginDate"}, {"endDate"}, {"sParam1"}, {"sParam2"}, {"state"}},
                                    {QStringLiteral("基本户"), QStringLiteral("2024-03-01 00:00:00"),
                                     QStringLiteral("2024-03-31 00:00:00"), QStringLiteral("全部"), QString(),
                                     QStringLiteral("全部")});
    src.company = PrintTable::record({{"licence_name"}}, {QStringLiteral("测试单位")});
    const ReportTemplate tmpl = SystemTemplateOf(QString::fromLatin1(GetParam().group));
    QList<QStringList> texts;
    QList<QList<QImage>> pictures;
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
        if (GetParam().freeColumns)
            pictures.append(report->images(48));
    }
    ASSERT_GT(texts[1].size(), 3);
    ASSERT_EQ(texts[0].size(), texts[1].size());
    for (int p = 0; p < texts[0].size(); ++p)
        EXPECT_EQ(texts[0][p].toStdString(), texts[1][p].toStdString()) << "page " << p + 1;
    // Columns that take their widths from the texts must come out as wide
    // as the whole table laid out at once makes them: a column of the wrong
    // width moves the texts of the columns after it (several in a hundred
    // pixels differ then; under one when the widths agree).
    if (GetParam().freeColumns) {
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        for (int p = 0; p < pictures[0].size(); ++p)
            EXPECT_LT(DifferingShare(pictures[0][p], pictures[1][p]), 0.01) << "page " << p + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, BandsTest,
                         ::testing::Values(Case{"TFrm_CashList", 150, false}, Case{"TFrm_BankList", 150, false},
                                           Case{"TFrm_Book_Bank3", 120, true}, Case{"TFrm_Book_Cash3", 120, true},
                                           Case{"TFrm_Stat_DayList", 200, false, DayRows, true},
                                           Case{"TFrm_DraftList", 150, false, DraftRows, true}),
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
