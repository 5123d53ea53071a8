/*
 * Follows the account book from stored vouchers to printed pages: BookService turns them into
 * lines, a brought-forward balance and print parameters, and the cash and bank windows lay these
 * out as a report. The tests save vouchers through the fixture and trace the amounts from opening
 * balances of 1000 for cash and 5000 for bank. The order of the save calls matters, because
 * vouchers of the same moment are placed by it. Messages collect in notices, so a test that
 * compares the whole list clears it first.
 */
#include "JournalFixture.h"

#include "funds/BookService.h"
#include "funds/JournalQuery.h"
#include "funds/ui/AccountTree.h"
#include "funds/ui/BankBookWindow.h"
#include "funds/ui/CashBookWindow.h"
#include "print/ReportEngine.h"
#include "print/ui/PrintPreview.h"

#include <QPrinterInfo>
#include <QFileInfo>
#include <QTreeWidget>

class BookTest : public JournalFixture {};
KOVREL_ENGINES(BookTest);

TEST_P(BookTest, LinesRunOldestFirstAndAnEmptyRangeGivesOneEmptyLine)
{
    const Voucher a = save(cash, at(2024, 3, 5, 9), M("200"));
    const Voucher b = save(cash, at(2024, 3, 5, 9), Money(), M("50")); // the same moment: saved later, placed first
    BookService books(*db);
    const PrintTable march = books.lines(cash, MonthRange(2024, 3));
    ASSERT_EQ(march.rows.size(), 2);
    // Worked from the opening 1000: b pays out 50 and leaves 950, then a brings in 200 and leaves
    // 1150. Placing a first would give 1200 and 1150.
    EXPECT_EQ(Money::fromDb(march.value(0, QStringLiteral("end_money"))), M("950")) << "the balance order";
    EXPECT_EQ(Money::fromDb(march.value(1, QStringLiteral("end_money"))), M("1150"));
    EXPECT_EQ(march.value(0, QStringLiteral("voucher_no")).toString(), b.voucherNo);
    EXPECT_EQ(march.value(1, QStringLiteral("mday")).toInt(), 5);
    EXPECT_EQ(march.value(1, QStringLiteral("io_type")).toString(), QStringLiteral("借"));
    VoucherService(*db).audit(a.id);
    EXPECT_EQ(books.lines(cash, std::nullopt).value(1, QStringLiteral("state")).toString(), QStringLiteral("√"));

    // No voucher falls in April, yet the table has a row with zero amounts and an empty summary,
    // so code that reads row 0 needs no special case.
    const PrintTable april = books.lines(cash, MonthRange(2024, 4));
    ASSERT_EQ(april.rows.size(), 1);
    EXPECT_TRUE(Money::fromDb(april.value(0, QStringLiteral("in_money"))).isZero());
    EXPECT_TRUE(Money::fromDb(april.value(0, QStringLiteral("out_money"))).isZero());
    EXPECT_TRUE(april.value(0, QStringLiteral("summary")).toString().isEmpty());

    // The empty month still prints its page: the line and the balance brought in.
    CashBookWindow w(*db);
    w.showAccount(cash, MonthRange(2024, 4));
    ASSERT_TRUE(w.report()) << notices.join(u'\n').toStdString();
    EXPECT_EQ(w.pageCount(), 1);
    const QString html = w.report()->bodyHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("上月结转"))) << html.toStdString();
    // The 1150 is the balance of the last March voucher, carried into a month that has none of its
    // own.
    EXPECT_TRUE(html.contains(QStringLiteral("1,150.00")));
    EXPECT_TRUE(html.contains(QStringLiteral("本月合计")));
    EXPECT_FALSE(html.contains(QStringLiteral("color:#c00000")));

    // A red reversal is marked for the template, which prints it red.
    save(cash, at(2024, 5, 6, 9), M("-200"));
    EXPECT_EQ(books.lines(cash, MonthRange(2024, 5)).value(0, QStringLiteral("red")).toString(), QStringLiteral("1"));
    w.showAccount(cash, MonthRange(2024, 5));
    ASSERT_TRUE(w.report());
    EXPECT_TRUE(w.report()->bodyHtml().contains(QStringLiteral("color:#c00000")));
}

TEST_P(BookTest, BroughtForwardIsTheStoredBalanceOfTheLastVoucherBeforeTheRange)
{
    save(bank, at(2023, 11, 30, 9), M("300"));
    const Voucher lastBefore = save(bank, at(2024, 2, 29, 23, 59), Money(), M("120.5"));
    save(bank, at(2024, 3, 1, 0, 0), M("1"));
    // A stored balance is what the book carries, even one a repair has not reached yet.
    db->exec(QStringLiteral("UPDATE charge_inout SET end_money = ? WHERE id = ?"), {M("4321").toDb(), lastBefore.id});

    BookService books(*db);
    // Added up from the opening, February would end at 5000 + 300 - 120.50 = 5179.50. Getting 4321
    // proves that end_money is read as stored and not recalculated.
    const BroughtForward month = books.broughtForward(bank, MonthRange(2024, 3));
    EXPECT_EQ(month.balance, M("4321"));
    EXPECT_EQ(month.direction, QStringLiteral("借"));
    EXPECT_EQ(month.label, QStringLiteral("上月结转"));
    // The last voucher before 1 January 2024 is the November one: 5000 + 300 = 5300. The
    // overwritten February balance lies inside the year and plays no part.
    const BroughtForward year = books.broughtForward(bank, YearRange(2024));
    EXPECT_EQ(year.label, QStringLiteral("上年结转"));
    EXPECT_EQ(year.balance, M("5300"));
    // Nothing precedes 2008, so the balance falls back to the account's opening amount and the
    // label changes with it. A missing range gives the same pair.
    const BroughtForward first = books.broughtForward(bank, YearRange(2008));
    EXPECT_EQ(first.label, QStringLiteral("期初余额")) << "the account opened in that year";
    EXPECT_EQ(first.balance, M("5000"));
    const BroughtForward whole = books.broughtForward(bank, std::nullopt);
    EXPECT_EQ(std::pair(whole.label, whole.balance), std::pair(QStringLiteral("期初余额"), M("5000")));

    const PrintTable params = books.params(QStringLiteral("测试单位"), QStringLiteral("测试帐套"), {bank, MonthRange(2024, 3)});
    EXPECT_EQ(Money::fromDb(params.value(0, QStringLiteral("brought_forward"))), M("4321"));
    EXPECT_EQ(params.value(0, QStringLiteral("beginDate")).toString(), QStringLiteral("2024-03-01 00:00:00"));
    // endDate is midnight at the start of the last day. It names that day for the page; as an
    // upper time bound it would cut off the vouchers of 31 March.
    EXPECT_EQ(params.value(0, QStringLiteral("endDate")).toString(), QStringLiteral("2024-03-31 00:00:00"));
    EXPECT_EQ(params.value(0, QStringLiteral("bank_name")).toString(), QStringLiteral("工行基本户"));

    BankBookWindow w(*db);
    w.showAccount(bank, MonthRange(2024, 3));
    ASSERT_TRUE(w.report());
    EXPECT_TRUE(w.report()->bodyHtml().contains(QStringLiteral("4,321.00")));
    EXPECT_TRUE(w.report()->bodyHtml().contains(QStringLiteral("银行存款日记账")));
}

TEST_P(BookTest, WindowShowsTheCoverPagesFindsTextAndExports)
{
    // One voucher a day. With 22 lines a page, days 1 to 22 fill page 1 and days 23 to 30 go to
    // page 2, which therefore holds the one different summary, that of day 27.
    for (int d = 1; d <= 30; ++d)
        save(cash, at(2024, 3, d, 10), M("1"), Money(), d == 27 ? QStringLiteral("购买打印纸") : QStringLiteral("零星收入"));
    CashBookWindow w(*db);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("现金账簿"));
    EXPECT_TRUE(w.selection().isCover()) << "nothing selected: the cover";
    ASSERT_TRUE(w.report());
    EXPECT_EQ(w.report()->title(), QStringLiteral("现金账簿封面"));
    EXPECT_TRUE(w.report()->bodyHtml().contains(QStringLiteral("测试单位")));
    EXPECT_TRUE(w.tvAccount->topLevelItem(0)->child(0)->isExpanded()) << "the tree opens fully expanded";

    // The account node: every voucher, oldest first, on pages of 22 lines.
    w.showAccount(cash);
    EXPECT_EQ(w.lines().rows.size(), 30);
    EXPECT_EQ(w.pageCount(), 2);
    // findText returns the number of the page with the match, counted from 1, and moves the window
    // there; 0 means no match.
    EXPECT_EQ(w.findText(QStringLiteral("打印纸")), 2);
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_EQ(w.findText(QStringLiteral("没有这行")), 0);
    w.firstPage();
    w.nextPage();
    EXPECT_EQ(w.currentPage(), 2);
    w.lastPage();
    w.nextPage();
    EXPECT_EQ(w.currentPage(), 2);

    w.toggleNavigation();
    EXPECT_TRUE(w.pnlNavigation->isHidden());
    // The caption names what the next click will do, so it reads "show" while the panel is hidden.
    EXPECT_EQ(w.tbNavigation->text(), QStringLiteral("显示导航"));
    w.toggleNavigation();
    EXPECT_EQ(w.tbNavigation->text(), QStringLiteral("隐藏导航"));

    const QString file = dir.filePath(QStringLiteral("book.xlsx"));
    w.BtnExportClick(file);
    EXPECT_GT(QFileInfo(file).size(), 0);

    int printed = 0;
    // Takes the place of the printing step, so the button can be tested without a device. It notes
    // the page count it was handed and reports success.
    w.printReport = [&](const PreparedReport &r, QWidget *) {
        printed = r.pageCount();
        return true;
    };
    w.BtnPrintClick();
    EXPECT_EQ(printed, 2);

    // The book goes to PDF without a printer; printing without one says so.
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    w.BtnPdfClick(pdf);
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
    // Skipped where a printer exists, since the call could then really print. The notices are
    // cleared first because the list is compared whole.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        notices.clear();
        EXPECT_FALSE(PrintReport(*w.report(), false, &w));
        EXPECT_EQ(notices, QStringList{QStringLiteral("2:没有可用的打印机，无法打印。请先安装打印机，或导出PDF文件。")});
    }

    // Without a pages template the notice names the template.
    db->exec(QStringLiteral("DELETE FROM reportinfo WHERE UPPER(class_name) = 'TFRM_BOOK_CASH3'"));
    notices.clear();
    w.showAccount(cash, MonthRange(2024, 3));
    // The report shown before must not linger when preparing the new one fails.
    EXPECT_FALSE(w.report());
    EXPECT_EQ(notices, QStringList{QStringLiteral("1:没有设置现金账本报表模板，请设置报表后再执行打印操作！")});
}

TEST_P(BookTest, JournalRowsComeOneAtATimeInTheBalanceOrderWithinTheRange)
{
    save(cash, at(2008, 3, 1, 9), M("100"), Money(), QStringLiteral("三月"));
    const Voucher later = save(cash, at(2008, 3, 31, 23, 59), Money(), M("30"), QStringLiteral("月末"));
    const Voucher sameMoment = save(cash, at(2008, 3, 31, 23, 59), M("5"), Money(), QStringLiteral("同刻"));
    save(cash, at(2008, 4, 1), M("1"), Money(), QStringLiteral("四月"));
    save(bank, at(2008, 3, 15), M("9"));

    QStringList seen;
    QList<Money> balances;
    // The April voucher stands exactly on the upper bound, so it would appear if that bound were
    // inclusive.
    ForEachJournalRow(*db, cash, at(2008, 3, 1), at(2008, 4, 1), [&](const JournalRow &r) {
        seen << r.summary;
        balances << r.endMoney;
        EXPECT_EQ(r.endMoney, stored(r.id));
    });
    // The later save at one moment comes first; April is outside [from, to).
    EXPECT_EQ(seen, (QStringList{QStringLiteral("三月"), QStringLiteral("同刻"), QStringLiteral("月末")}));
    // 1000 + 100 = 1100, then + 5 = 1105, then - 30 = 1075.
    EXPECT_EQ(balances, (QList<Money>{M("1100"), M("1105"), M("1075")}));
    EXPECT_NE(later.id, sameMoment.id);

    int all = 0;
    // Null times leave both ends open, which adds the April voucher to the three of March. The
    // bank voucher still stays out.
    ForEachJournalRow(*db, cash, QDateTime(), QDateTime(), [&](const JournalRow &r) {
        ++all;
        EXPECT_EQ(r.inoutDate.date().year(), 2008);
    });
    EXPECT_EQ(all, 4);
}
