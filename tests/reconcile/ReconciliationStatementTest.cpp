/*
 * Checks the bank reconciliation statement for the fixture's account: its figures at two cut-off
 * dates, the hints it gives when the sides differ, the cut-off it offers, the right that migration
 * adds for it, and its printed and exported forms. SetUp() builds the fixture rows for each test,
 * and statement() computes from the database at the time of the call, so a test can change rows
 * and ask again. The fault cases rely on that, with a rollback between one change and the next.
 */
#include "support/TestDb.h"

#include "ReconciliationFixture.h"
#include "data/Rights.h"
#include "data/SchemaMigration.h"
#include "data/SheetReader.h"
#include "framework/ListModel.h"
#include "print/PrintJob.h"
#include "reconcile/ReconciliationStatement.h"
#include "reconcile/ReconciliationStatementOutput.h"

#include <functional>

namespace {
using K = OutstandingKind;

// Renders items as short text so that a whole list compares at once, in order: 600.00 on 03-26,
// ticked after the cut-off, becomes "03-26 600.00*".
QStringList amountsOf(const QList<OutstandingItem> &items)
{
    QStringList out;
    for (const OutstandingItem &i : items)
        out << i.date.toString(QStringLiteral("MM-dd")) + u' ' + i.amount.toString() + (i.tickedLate ? QStringLiteral("*") : QString());
    return out;
}
} // namespace

class ReconciliationStatementTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        f = ReconciliationFixture::Build(*db);
    }
    ReconciliationStatement statement(QDate cutoff = ReconciliationFixture::Cutoff())
    {
        return ReconciliationStatementService(*db).statement(f.account, cutoff);
    }
    ReconciliationFixture f;
};
KOVREL_ENGINES(ReconciliationStatementTest);

TEST_P(ReconciliationStatementTest, EveryKindOfOutstandingItemBringsBothSidesToOneBalance)
{
    const ReconciliationStatement s = statement();
    // Journal: 10,000 + 5,000 - 1,200 + 600 + 3,000 - 800 = 16,600; the 04-01 payment lies after
    // the cut-off. Statement: 10,000 + 5,000 - 1,200 + 600 + 260 - 35 = 14,625; the 04-02 credit
    // lies after it.
    EXPECT_EQ(s.journalBalance, M("16600"));
    EXPECT_EQ(s.statementBalance, M("14625"));
    EXPECT_EQ(s.subtotal(K::BankReceived), M("860"));
    EXPECT_EQ(s.subtotal(K::BankPaid), M("35"));
    EXPECT_EQ(s.subtotal(K::BooksReceived), M("3600"));
    EXPECT_EQ(s.subtotal(K::BooksPaid), M("800"));
    // Each side takes up what only the other has booked: 16,600 + 860 - 35 and 14,625 + 3,600 -
    // 800 both give 17,425.
    EXPECT_EQ(s.booksAdjusted(), M("17425"));
    EXPECT_EQ(s.bankAdjusted(), M("17425"));
    EXPECT_TRUE(s.agrees());
    EXPECT_TRUE(s.hints.isEmpty());
    // A pair made after the cut-off of rows both dated before it was whole
    // at the cut-off; one whose bank line is dated after it is not; rows
    // ticked by hand after the cut-off were still open then (marked *).
    EXPECT_EQ(amountsOf(s.itemsOf(K::BankReceived)), (QStringList{"03-15 260.00", "03-26 600.00*"}));
    EXPECT_EQ(amountsOf(s.itemsOf(K::BankPaid)), (QStringList{"03-31 35.00"}));
    // The 3,000 receipt belongs to a pair but carries the mark too, as its tick is dated 04-03. It
    // is open at the cut-off because its bank line is dated 04-02.
    EXPECT_EQ(amountsOf(s.itemsOf(K::BooksReceived)), (QStringList{"03-25 600.00*", "03-28 3000.00*"}));
    EXPECT_EQ(amountsOf(s.itemsOf(K::BooksPaid)), (QStringList{"03-30 800.00"}));
    EXPECT_EQ(s.accountNo, QStringLiteral("6222020200112233"));

    // At the end of April everything but the cheque and the two bank items is
    // through, and the April payment is outstanding.
    const ReconciliationStatement april = statement(QDate(2024, 4, 30));
    // By now the journal has paid out another 100 and the statement has gained 3,000. Interest and
    // fee are still open: 16,500 + 260 - 35 = 16,725, and 17,625 - 800 - 100 gives the same.
    EXPECT_EQ(april.journalBalance, M("16500"));
    EXPECT_EQ(april.statementBalance, M("17625"));
    EXPECT_EQ(amountsOf(april.itemsOf(K::BooksReceived)), QStringList());
    EXPECT_EQ(amountsOf(april.itemsOf(K::BooksPaid)), (QStringList{"03-30 800.00", "04-01 100.00"}));
    EXPECT_EQ(april.booksAdjusted(), M("16725"));
    EXPECT_TRUE(april.agrees());

    // The list of every account shows the same figures; an account with
    // nothing shows its openings, and agrees when they are equal.
    const QString empty = NewId(*db, QStringLiteral("BankInfo"));
    db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_money, account_money) "
                            "VALUES (?, '建行', '1', '1', ?, ?)"),
             {empty, QVariant::fromValue(M("300")), QVariant::fromValue(M("300"))});
    ListModel m(*db);
    m.setQuery(ReconciliationStatementService(*db).summaryQuery(ReconciliationFixture::Cutoff()));
    // Exactly two accounts are listed, so 1 - row below is the index of the other one whatever the
    // sort order.
    ASSERT_EQ(m.rowCount(), 2);
    const int row = m.rowOfKey(f.account);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Money::fromDb(m.value(row, QStringLiteral("books_adjusted"))), M("17425"));
    EXPECT_EQ(Money::fromDb(m.value(row, QStringLiteral("bank_adjusted"))), M("17425"));
    EXPECT_EQ(Money::fromDb(m.value(row, QStringLiteral("bank_received"))), M("860"));
    EXPECT_EQ(m.value(row, QStringLiteral("agreement")).toString(), QStringLiteral("相符"));
    EXPECT_EQ(Money::fromDb(m.value(1 - row, QStringLiteral("bank_adjusted"))), M("300"));
    EXPECT_EQ(m.value(1 - row, QStringLiteral("agreement")).toString(), QStringLiteral("相符"));
}

TEST_P(ReconciliationStatementTest, AStatementThatDoesNotAgreeSaysWhy)
{
    struct Fault {
        const char *what;
        std::function<void()> make;
        Money difference; // books minus bank
        const char *hint;
    };
    const QVariantList account{f.account};
    // How the differences arise from 17,425 on both sides: the lowered balance puts the bank at
    // 17,325; the ticked interest drops out of the books' additions, leaving 17,165; the voucher
    // ticked on 03-29 drops out of the bank's additions, leaving 16,825; without its opening the
    // statement stands at 4,625 and the adjusted bank side at 7,425.
    const Fault faults[] = {
        {"a wrong stored statement balance",
         [&] { db->exec(QStringLiteral("UPDATE check_bank SET end_money = end_money - ? WHERE id = ?"),
                        {QVariant::fromValue(M("100")), f.fee}); },
         M("100"), "对账单的余额记录有误"},
        {"a one-sided tick",
         [&] { db->exec(QStringLiteral("UPDATE check_bank SET check_state = '1', check_date = ? WHERE id = ?"),
                        {QDate(2024, 3, 31).startOfDay(), f.interest}); },
         M("-260"), "只勾对了一方"},
        {"one side of a pair ticked before the cut-off, the other after",
         [&] { db->exec(QStringLiteral("UPDATE charge_inout SET check_date = ? WHERE id = ?"),
                        {QDate(2024, 3, 29).startOfDay(), f.lateVoucher}); },
         M("600"), "在截止日之后才勾对"},
        {"no statement opening balance",
         [&] {
             db->exec(QStringLiteral("UPDATE bankinfo SET account_money = NULL WHERE id = ?"), account);
             // The lines store running balances that already include the opening, so they have to
             // be recalculated once it is cleared; otherwise end_money would still contain the
             // 10,000.
             RecalcBalancesFrom(*db, Ledger::StatementLines, f.account, QDate(2024, 1, 1).startOfDay());
         },
         M("10000"), "没有录入银行对账单期初余额"},
    };
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.what);
        // Never committed, so its destructor undoes the change at the end of each pass, also when
        // the ASSERT below leaves the test early.
        Transaction tx(*db);
        fault.make();
        const ReconciliationStatement s = statement();
        EXPECT_FALSE(s.agrees());
        EXPECT_EQ(s.difference(), fault.difference);
        // Exactly one hint: a fault must not bring up the explanation of another. The check also
        // guards first(), which needs a non-empty list.
        ASSERT_EQ(s.hints.size(), 1) << s.hints.join(u'\n').toStdString();
        EXPECT_TRUE(s.hints.first().contains(QString::fromUtf8(fault.hint))) << s.hints.first().toStdString();
        // rolled back: the next fault starts from the fixture
    }
    EXPECT_TRUE(statement().agrees());
}

TEST_P(ReconciliationStatementTest, TheCutoffOfferedIsTheEndOfTheLastClosedPeriod)
{
    ReconciliationStatementService s(*db);
    EXPECT_EQ(s.defaultCutoff(f.account), QDate(2024, 3, 31)); // current period April, March closed
    db->exec(QStringLiteral("UPDATE bankinfo SET account_month = 3 WHERE id = ?"), {f.account});
    EXPECT_EQ(s.defaultCutoff(f.account), db->ServerNow().date()); // begun in March, nothing closed yet
    EXPECT_THROW(s.statement(QStringLiteral("nope"), QDate(2024, 3, 31)), DbError);
}

TEST_P(ReconciliationStatementTest, ASetMadeBeforeTheStatementGetsItsRightForTheAdministrator)
{
    const QString object = db->scalar(QStringLiteral("SELECT id FROM secuobject WHERE objectname = 'N47'")).toString();
    ASSERT_FALSE(object.isEmpty());
    // Puts the set back to a state without the right: first the grants that carry the object's id,
    // then the object itself. The clerk added below is the user who must not receive it.
    db->exec(QStringLiteral("DELETE FROM secuuser WHERE object_id = ?"), {object});
    db->exec(QStringLiteral("DELETE FROM secuobject WHERE id = ?"), {object});
    db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, type) VALUES ('u1', 'clerk', '职员', '1')"));
    EXPECT_EQ(MigrateAccountSet(*db), MigrationResult::Migrated);
    EXPECT_TRUE(HasRightByName(*db, adminId(), QStringLiteral("N47")));
    EXPECT_FALSE(HasRightByName(*db, QStringLiteral("u1"), QStringLiteral("N47")));
    // The first run adds the object once, and a second run finds nothing left to do.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM secuobject WHERE objectname = 'N47'")).toInt(), 1);
    EXPECT_EQ(MigrateAccountSet(*db), MigrationResult::UpToDate);
}

TEST_P(ReconciliationStatementTest, PrintedAndExportedAsTheFormLaysItOut)
{
    const ReconciliationStatement s = statement();
    PrintSources sources;
    sources.main = ReconciliationPrintRows(s);
    sources.params = ReconciliationPrintParams(s, QStringLiteral("张出纳"));
    const PrintJob job = PrepareByTemplate(*db, kReconciliationTemplateGroup, sources);
    ASSERT_EQ(job.status, PrintJob::Status::Ready) << job.message().toStdString();
    const QString html = job.report->bodyHtml();
    for (const char *text : {"银行存款余额调节表", "6222020200112233", "2024-03-31", "加：银行已收企业未收", "减：企业已付银行未付",
                             "结息", "ZP102", "16,600.00", "14,625.00", "17,425.00", "张出纳"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(html.contains(QStringLiteral("调节后余额不符")));
    EXPECT_EQ(job.report->pageCount(), 1);

    const QString file = dir.filePath(QStringLiteral("调节表.xlsx"));
    ASSERT_EQ(ExportReconciliationToXlsx(file, s, QStringLiteral("示例公司"), QStringLiteral("张出纳")), QString());
    QList<QStringList> rows;
    ASSERT_TRUE(ReadSheetRows(file, rows));
    // Title rows, then the form: balances, the added group with its items
    // side by side, the taken group, the adjusted balances.
    ASSERT_GE(rows.size(), 13);
    // Columns 0 to 3 are the books' side and 4 to 7 the bank's, label first and amount last. From
    // row 6 on come the balances, the added heading, two item rows, the taken heading, one item
    // row and the adjusted balances, which therefore stand in row 12.
    EXPECT_EQ(rows[6].mid(0, 8), (QStringList{"企业银行存款日记账余额", "", "", "16600", "银行对账单余额", "", "", "14625"}));
    EXPECT_EQ(rows[7].value(0), QStringLiteral("加：银行已收企业未收"));
    EXPECT_EQ(rows[8].value(0).trimmed(), QStringLiteral("结息"));
    EXPECT_EQ(rows[8].value(4).trimmed(), QStringLiteral("收到押金"));
    EXPECT_EQ(rows[12].mid(0, 8), (QStringList{"调节后余额", "", "", "17425", "调节后余额", "", "", "17425"}));
}
