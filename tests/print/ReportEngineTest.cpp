/*
 * Follows a template from its text form to finished pages: parsing, filling its tags from
 * PrintSources, paging with running totals, and PDF output. Tag tests read the body back as plain
 * text through Render. Paging tests write a PDF and read it with PdfPages, so they need the
 * pdftotext program. Long reports are laid out both in pieces and as one document, and the pages
 * compared. Amounts are in database units, 10000 to the yuan.
 */
#include "PrintFixtures.h"
#include "support/TestDb.h"

#include "core/Money.h"
#include "print/LongTable.h"
#include "print/PageBreaks.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPageRanges>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <numeric>

namespace {

// Settings go in front of the body marker, so each one has to end with its own newline; otherwise
// [[body]] would not start a line.
QByteArray Tpl(const QString &body, const QString &settings = QString())
{
    return (QStringLiteral("KOVREL-TEMPLATE 1\n") + settings + QStringLiteral("[[body]]\n") + body + u'\n').toUtf8();
}

// Runs both stages, parse and prepare, and hands the same error object to each. A failure comes
// back as text, so a comparison in the caller fails and shows which stage gave up.
QString Render(const QByteArray &content, const PrintSources &sources, TemplateError *error = nullptr)
{
    const auto tmpl = ReportTemplate::parse(content, error);
    if (!tmpl)
        return QStringLiteral("<parse failed>");
    const auto report = PreparedReport::prepare(*tmpl, sources, error);
    if (!report)
        return QStringLiteral("<prepare failed>");
    QTextDocument doc;
    doc.setHtml(report->bodyHtml());
    return doc.toPlainText().trimmed();
}

TEST(ReportTemplate, SerializeParseRoundTripKeepsEverything)
{
    ReportTemplate t;
    t.pageSize = QStringLiteral("241x140");
    t.orientation = QPageLayout::Landscape;
    t.marginsMm = QMarginsF(5, 6, 7, 8.5);
    t.rowsPerPage = 22;
    t.header = QStringLiteral("<p>{{title}}</p>");
    // The empty line in the middle has to survive, as the sections are stored as lines of one
    // text.
    t.body = QStringLiteral("line 1\n\nline 3 {{#RMDBDataSet1}}x{{/RMDBDataSet1}}");
    t.footer = QStringLiteral("第 {{page}} 页");
    const QByteArray bytes = t.serialize();
    const auto back = ReportTemplate::parse(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pageSize, t.pageSize);
    EXPECT_EQ(back->orientation, t.orientation);
    EXPECT_EQ(back->marginsMm, t.marginsMm);
    EXPECT_EQ(back->rowsPerPage, 22);
    EXPECT_EQ(back->header, t.header);
    EXPECT_EQ(back->body, t.body);
    EXPECT_EQ(back->footer, t.footer);
    // Writing the parsed template again gives the same bytes, so opening and saving does not
    // change a template.
    EXPECT_EQ(back->serialize(), bytes);
    const QSizeF mm = back->pageLayout().fullRect(QPageLayout::Millimeter).size();
    // The paper size is read as width by height in millimetres, and landscape does not turn 241 by
    // 140 around again. The tolerance leaves room for rounding to other units.
    EXPECT_NEAR(mm.width(), 241, 0.5);
    EXPECT_NEAR(mm.height(), 140, 0.5);
}

TEST(ReportTemplate, FaultsAreReportedWithTheirLine)
{
    // Lines count from 1 for the KOVREL-TEMPLATE line. 0 stands for a fault that belongs to no
    // single line, such as a file of another kind or a missing [[body]].
    struct Case {
        QByteArray content;
        int line;
        const char *contains;
    } cases[] = {
        {"PK\x03\x04 not a template", 0, "不是打印模板"},
        {"", 0, "不是打印模板"},
        {"KOVREL-TEMPLATE 9\n[[body]]\n", 1, "版本"},
        {"KOVREL-TEMPLATE 1\npage: A9\n[[body]]\n", 2, "纸张"},
        {"KOVREL-TEMPLATE 1\nmargins: 1 2 3\n[[body]]\n", 2, "页边距"},
        {"KOVREL-TEMPLATE 1\npage: A4\n", 0, "[[body]]"},
        {"KOVREL-TEMPLATE 1\n[[body]]\nx\n[[sidebar]]\n", 4, "sidebar"},
    };
    for (const Case &c : cases) {
        TemplateError e;
        EXPECT_FALSE(ReportTemplate::parse(c.content, &e)) << c.content.constData();
        EXPECT_EQ(e.line, c.line) << c.content.constData();
        EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.contains))) << e.message.toStdString();
    }
}

TEST(ReportEngine, TagFaultsPointAtTheTemplateLine)
{
    struct Case {
        QByteArray content;
        int line;
    } cases[] = {
        {"KOVREL-TEMPLATE 1\npage: A4\n[[body]]\n<p>ok</p>\n{{#RMDBDataSet1}}\n{{summary}}\n", 5},
        {"KOVREL-TEMPLATE 1\n[[body]]\nok\n{{/RMDBDataSet1}}\n", 4},
        {"KOVREL-TEMPLATE 1\n[[header]]\n<p>\n{{title</p>\n[[body]]\nx\n", 4},
        {"KOVREL-TEMPLATE 1\n[[body]]\nx\n[[footer]]\n第 {{page}} 页 {{#a}}\n", 5},
    };
    for (const Case &c : cases) {
        const auto tmpl = ReportTemplate::parse(c.content);
        ASSERT_TRUE(tmpl) << c.content.constData();
        TemplateError e;
        // The sources are empty, so the faults have to be found from the tags alone and not while
        // going through data.
        EXPECT_EQ(PreparedReport::prepare(*tmpl, {}, &e), nullptr) << c.content.constData();
        EXPECT_EQ(e.line, c.line) << c.content.constData() << " " << e.text().toStdString();
    }
}

// The ending of a tag picks the form of the value: -1234567.8 comes out as -1234567.80 plain and
// as -1,234,567.80 with _fmt, while _nz leaves a zero blank. A section such as state_2 shows if
// the field equals 2, and the ^ form shows if the field is empty.
TEST(ReportEngine, FieldFormsForMoneyDatesCodesAndBlanks)
{
    PrintSources src;
    src.main = PrintTable::record({{"amount", PrintFieldKind::Money}, {"zero", PrintFieldKind::Money},
                                   {"moment", PrintFieldKind::DateTime}, {"state"}, {"blank"}, {"markup"}},
                                  {M("-1234567.8").toDb(), qint64(0), QStringLiteral("2024-02-29 13:05:00"),
                                   QStringLiteral("2"), QString(), QStringLiteral("<b>x</b> & y")});
    // The field is not declared as a DateTime, and _date still has to cut the time off.
    src.params = PrintTable::record({{"beginDate"}}, {QStringLiteral("2024-01-01 00:00:00")});
    const QString out = Render(
        Tpl("{{#RMDBDataSet1}}[{{amount}}|{{amount_fmt}}|{{amount_cn}}|{{zero}}|{{zero_nz}}|{{moment}}|{{moment_date}}|"
            "{{#state_2}}已审核{{/state_2}}{{#state_1}}WRONG{{/state_1}}|{{^blank}}空{{/blank}}|{{markup}}|{{RecNO}}]"
            "{{/RMDBDataSet1}}{{RMDBDataSet2.beginDate_date}}"),
        src);
    // The markup value appears with its tags as text, because values are escaped before they go
    // into the HTML.
    EXPECT_EQ(out, QStringLiteral("[-1234567.80|-1,234,567.80|负壹佰贰拾叁万肆仟伍佰陆拾柒元捌角整|0.00||2024-02-29 13:05:00|"
                                  "2024-02-29|已审核|空|<b>x</b> & y|1]2024-01-01"));
}

TEST(ReportEngine, ThreeSourceVariantMovesParametersToTheThirdSource)
{
    PrintSources src;
    src.main = JournalRows(1);
    // Setting the second source is what moves the parameters: without it they answer to
    // RMDBDataSet2, with it to RMDBDataSet3. The company record keeps its own name, RMDataParam.
    src.second = PrintTable::record({{"ci_id"}}, {QStringLiteral("L1")});
    src.params = PrintTable::record({{"Handleuser"}}, {QStringLiteral("张三")});
    src.company = PrintTable::record({{"licence_name"}}, {QStringLiteral("测试单位")});
    EXPECT_EQ(Render(Tpl("{{RMDBDataSet2.ci_id}} {{RMDBDataSet3.Handleuser}} {{RMDataParam.licence_name}}"), src),
              QStringLiteral("L1 张三 测试单位"));
}

TEST(ReportEngine, PagesCarryTheRunningTotalsForward)
{
    PrintSources src;
    src.main = JournalRows(5);
    const QString out = Render(
        Tpl("{{#pages}}<p>P{{pageNo}}:{{#hasCarry}}承前页 {{carry.in_money}} {{carry.out_money}} {{prev.end_money}};{{/hasCarry}}"
            "{{#rows}}{{RecNO}},{{/rows}}{{#fill}}_{{/fill}}"
            "{{#hasNext}}过次页 {{total.in_money}} {{total.out_money}} {{lastRow.end_money}}{{/hasNext}}"
            "{{#last}}合计 {{total.in_money}}{{/last}}</p>{{/pages}}",
            "rows-per-page: 2\n"),
        src);
    // in: 1, 0, 3, 0, 5; out: 0, 1, 0, 1, 0; balance 1, 0, 3, 2, 7.
    EXPECT_EQ(out, QStringLiteral("P1:1,2,过次页 1.00 1.00 0.00\n"
                                  "P2:承前页 1.00 1.00 0.00;3,4,过次页 4.00 2.00 2.00\n"
                                  "P3:承前页 4.00 2.00 2.00;5,_合计 9.00"));
}

TEST(ReportEngine, ThreePageJournalRepeatsItsHeaderAndSumsOnTheLastPage)
{
    QTemporaryDir dir;
    PrintSources src;
    src.main = JournalRows(70);
    src.params = PrintTable::record({{"beginDate"}, {"endDate"}, {"sParam1"}, {"sParam2"}},
                                    {QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("2024-03-31 00:00:00"),
                                     QString(), QString()});
    src.company = PrintTable::record({{"licence_name"}}, {QStringLiteral("测试单位")});
    src.title = QStringLiteral("现金日记账明细打印");
    const auto report = PreparedReport::prepare(SystemTemplateOf("TFrm_CashList"), src);
    ASSERT_TRUE(report);
    const QString pdf = dir.filePath("journal.pdf");
    ASSERT_TRUE(report->writePdf(pdf));
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 3) << pages.join("\n----\n").toStdString();
    // pageCount is worked out by the report itself, so it is held against the pages found in the
    // file.
    ASSERT_EQ(report->pageCount(), 3);
    // in: 1 + 3 + … + 69 = 1225 yuan; out: 35 yuan.
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(FoldPdfText(QStringLiteral("贷方（支出）")))) << "page " << p + 1;
        EXPECT_TRUE(pages[p].contains(FoldPdfText(QStringLiteral("第%1页共3页").arg(p + 1)))) << "page " << p + 1;
        // Compared with p == 2 so that the sum has to be on the last page and must be missing from
        // the first two.
        EXPECT_EQ(pages[p].contains(FoldPdfText(QStringLiteral("1,225.00"))), p == 2) << "page " << p + 1;
    }
    EXPECT_TRUE(pages[2].contains(FoldPdfText(QStringLiteral("共70笔"))));
    // With the spacing dropped, the next column follows directly. Its first characters keep 摘要1
    // from also matching 摘要10 to 摘要19.
    EXPECT_TRUE(pages[0].contains(FoldPdfText(QStringLiteral("摘要1销售"))));
    EXPECT_TRUE(pages[2].contains(FoldPdfText(QStringLiteral("摘要70"))));

    // Pages 2 to 3 chosen in a print dialog: only those are painted.
    const QString part = dir.filePath("part.pdf");
    {
        // The inner block destroys the writer, and with it the open file, before the PDF is read
        // below.
        QPdfWriter writer(part);
        writer.setPageLayout(report->pageLayout());
        QPageRanges chosen;
        chosen.addRange(2, 3);
        writer.setPageRanges(chosen);
        // paint returns how many pages it painted, here the two chosen and not the report's three.
        EXPECT_EQ(report->paint(writer), 2);
    }
    const QStringList partPages = PdfPages(part);
    ASSERT_EQ(partPages.size(), 2);
    // A chosen page keeps its number and the full count: the first sheet of this printout still
    // says page 2 of 3.
    EXPECT_TRUE(partPages[0].contains(FoldPdfText(QStringLiteral("第2页共3页"))));
}

// The page texts of the report as laid out in pieces and, with a comment
// that keeps the body whole, as one document; each report's page count must
// match its printout.
std::pair<QStringList, QStringList> PiecedAndWhole(const ReportTemplate &pieced, const PrintSources &src)
{
    QTemporaryDir dir;
    ReportTemplate whole = pieced;
    // Both the table splitter and the page break splitter leave a body with a comment whole, so
    // this works for journals and for books.
    whole.body = QStringLiteral("<!-- one document -->") + whole.body;
    QList<QStringList> texts;
    for (const ReportTemplate &t : {pieced, whole}) {
        const auto report = PreparedReport::prepare(t, src);
        const QString pdf = dir.filePath(QStringLiteral("r%1.pdf").arg(texts.size()));
        texts.append(report && report->writePdf(pdf) ? PdfPages(pdf) : QStringList());
        // A report that could not be prepared gives -1, which no list size equals, so the failure
        // is recorded here and the caller gets an empty list.
        EXPECT_EQ(report ? report->pageCount() : -1, texts.last().size());
    }
    return {texts[0], texts[1]};
}

// A long journal is laid out a few pages at a time. Its pages must come out
// as the whole table laid out at once would: every row once and in order,
// the column heads on each page, rows that wrap, the same breaks (the whole
// document may drift by a fraction of a pixel over many pages and move one
// row late on). A comment keeps the second report in one document.
TEST(ReportEngine, LongJournalPagesAsOneDocumentWould)
{
    PrintSources src;
    src.main = JournalRows(400);
    const int summary = src.main.fieldIndex("summary");
    // Rows 1, 38, 75 and so on up to 371 get a summary long enough to wrap, so the rows differ in
    // height and pages cannot be found by counting rows.
    for (int r = 0; r < src.main.rows.size(); r += 37)
        src.main.rows[r][summary] = QStringLiteral("长摘要%1：收到客户货款并代扣手续费，余款转入基本户，附银行回单两张").arg(r + 1);
    src.params = PrintTable::record({{"beginDate"}, {"endDate"}, {"sParam1"}, {"sParam2"}},
                                    {QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("2024-03-31 00:00:00"),
                                     QString(), QString()});
    src.company = PrintTable::record({{"licence_name"}}, {QStringLiteral("测试单位")});
    const ReportTemplate pieced = SystemTemplateOf("TFrm_CashList");
    // Makes sure that this body is one that gets cut. Otherwise both reports would be laid out as
    // one document and the comparison would prove nothing.
    ASSERT_TRUE(SplitLongTable(PreparedReport::prepare(pieced, src)->bodyHtml(), 2));
    const auto [pages, whole] = PiecedAndWhole(pieced, src);
    ASSERT_GT(whole.size(), 10);
    // Guards the loop below, which reads the first five pages of both lists by index.
    ASSERT_GE(pages.size(), 5);
    EXPECT_LE(std::abs(int(pages.size() - whole.size())), 1);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(pages[p].toStdString(), whole[p].toStdString()) << "page " << p + 1;

    // Finds the row number at the start of a line when the bank name follows it. The further lines
    // of a wrapped row do not begin that way, so each row is counted once.
    static const QRegularExpression rowNo(QStringLiteral("^(\\d+)基本"), QRegularExpression::MultilineOption);
    QList<int> seen;
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(FoldPdfText(QStringLiteral("贷方（支出）")))) << "page " << p + 1;
        EXPECT_TRUE(pages[p].contains(FoldPdfText(QStringLiteral("第%1页共%2页").arg(p + 1).arg(pages.size()))));
        for (auto it = rowNo.globalMatch(pages[p]); it.hasNext();)
            seen.append(it.next().captured(1).toInt());
    }
    QList<int> all(400);
    std::iota(all.begin(), all.end(), 1);
    // Compares the numbers read with 1 to 400 in order, which catches a row that was lost, printed
    // twice or moved at the joint between two pieces.
    EXPECT_EQ(seen, all);
    EXPECT_TRUE(pages.last().contains(FoldPdfText(QStringLiteral("共400笔"))));
}

// A book is laid out one forced page at a time; the pages are those of the
// whole book laid out at once.
TEST(ReportEngine, BookPagesAsOneDocumentWould)
{
    PrintSources src;
    src.main = JournalRows(100);
    src.params = PrintTable::record({{"bank_name"}, {"beginDate"}, {"endDate"}},
                                    {QStringLiteral("基本户"), QStringLiteral("2024-03-01 00:00:00"),
                                     QStringLiteral("2024-03-31 00:00:00")});
    const ReportTemplate pieced = SystemTemplateOf("TFrm_Book_Bank3");
    // The page count below divides by this value, and a book is cut into pages by it, so zero
    // would make the test meaningless.
    ASSERT_GT(pieced.rowsPerPage, 0);
    const auto [pages, whole] = PiecedAndWhole(pieced, src);
    // Rounds up, so a part-filled last page counts too: with 30 rows a page, for example, (100 +
    // 29) / 30 gives 4.
    ASSERT_EQ(pages.size(), (100 + pieced.rowsPerPage - 1) / pieced.rowsPerPage);
    // One piece for each page shows that the book was in fact cut at every forced break and not
    // laid out whole.
    EXPECT_EQ(SplitAtPageBreaks(PreparedReport::prepare(pieced, src)->bodyHtml()).size(), pages.size());
    ASSERT_EQ(pages.size(), whole.size());
    // Each page starts afresh at a forced break, so no drift builds up and all pages can be
    // compared, unlike the long journal.
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_EQ(pages[p].toStdString(), whole[p].toStdString()) << "page " << p + 1;
}

TEST(ReportEngine, VoucherPrintsItsAmountInChineseCapitals)
{
    QTemporaryDir dir;
    PrintSources src;
    PrintTable voucher = JournalRows(1);
    voucher.single = true;
    // Takes the place of the 1 yuan from JournalRows. The amount has zeros in several places:
    // those between 壹万 and 壹拾 shrink to a single 零, and the missing tenth gives another before 伍分.
    voucher.rows[0][voucher.fieldIndex("in_money")] = M("10010.05").toDb();
    src.main = voucher;
    src.params = PrintTable::record({{"BankName"}, {"Handleuser"}, {"Busiuser"}, {"Deptuser"}},
                                    {QStringLiteral("基本户"), QStringLiteral("王会计"), QStringLiteral("李四"),
                                     QStringLiteral("财务部")});
    src.company = PrintTable::record({{"licence_name"}}, {QStringLiteral("测试单位")});
    const auto report = PreparedReport::prepare(SystemTemplateOf("TFrm_ChargeInfo"), src);
    ASSERT_TRUE(report);
    const QString pdf = dir.filePath("voucher.pdf");
    ASSERT_TRUE(report->writePdf(pdf));
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString &text = pages[0];
    EXPECT_TRUE(text.contains(FoldPdfText(QStringLiteral("壹万零壹拾元零伍分")))) << text.toStdString();
    EXPECT_TRUE(text.contains(FoldPdfText(QStringLiteral("收款凭证"))));
    EXPECT_TRUE(text.contains(FoldPdfText(QStringLiteral("￥10,010.05"))));
    EXPECT_TRUE(text.contains(FoldPdfText(QStringLiteral("王会计"))));
    const QSizeF mm = report->pageLayout().fullRect(QPageLayout::Millimeter).size();
    EXPECT_GT(mm.width(), mm.height()); // A5 landscape
}

TEST(ReportEngine, DocumentsLoadNothingFromOutside)
{
    QTemporaryDir dir;
    // A real, readable image, so that its absence later comes from the document declining to load
    // it and not from a missing file.
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString file = dir.filePath("red.png");
    ASSERT_TRUE(img.save(file));
    const QString url = QUrl::fromLocalFile(file).toString();
    // Tries three ways in at once: a style import, an image tag and a background in a style
    // attribute.
    auto doc = NewReportDocument(QStringLiteral("<style>@import url(%1);</style><img src=\"%1\" width=40 height=40>"
                                                "<p style=\"background-image:url(%1)\">x</p>").arg(url),
                                 400);
    doc->size(); // lays out
    EXPECT_FALSE(doc->resource(QTextDocument::ImageResource, QUrl(url)).isValid());

    // And nothing of it reaches the page: no red pixel.
    PrintSources src;
    // Takes the same file through the normal route of parse, prepare and paint, since the check
    // above covers the document alone.
    const auto report = PreparedReport::prepare(*ReportTemplate::parse(Tpl(QStringLiteral("<img src=\"%1\">").arg(url))), src);
    ASSERT_TRUE(report);
    // value(0) gives a null image if there are no pages, and the assertion stops the test before
    // an empty page could pass as one without red.
    const QImage page = report->images(50).value(0);
    ASSERT_FALSE(page.isNull());
    bool red = false;
    // Stops at the first pure red pixel. The picture is one solid colour, so its inside would stay
    // pure red even if it were scaled.
    for (int y = 0; y < page.height() && !red; ++y)
        for (int x = 0; x < page.width() && !red; ++x)
            red = page.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_FALSE(red);
}

} // namespace
