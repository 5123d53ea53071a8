/*
 * Tests statement import below the user interface: files are read into lines by
 * StatementImportService, compared with what the account already holds, and written to check_bank
 * with running balances. Many tests go through importFile, which runs the steps in order from
 * format detection to writing; others call single steps to look at errors, warnings, previews or a
 * cancelled run. Afterwards rows() shows what was stored and expectBalancesRight checks the
 * balance chain. SetUp opens one account with 1,000.00, and expected balances start from that
 * figure unless a test changes account_money.
 */
#include "support/ChangeLogRows.h"
#include "support/TestDb.h"

#include "StatementFixtures.h"

#include "data/Identifiers.h"
#include "data/SchemaMigration.h"
#include "funds/RunningBalance.h"
#include "reconcile/StatementImportService.h"
#include "reconcile/StatementService.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <barrier>
#include <thread>

class StatementImportTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        op = adminId();
        bank = addBank(QStringLiteral("工行基本户"));
    }

    // Passing "0" for isBank makes a cash account, which import refuses. The opening balance is
    // 1,000.00 in both cases.
    QString addBank(const QString &name, const char *isBank = "1")
    {
        const QString id = NewId(*db, QStringLiteral("BankInfo"));
        db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_date, account_money) "
                                "VALUES (?, ?, ?, '1', ?, ?)"),
                 {id, name, QString::fromLatin1(isBank), QDate(2024, 1, 1), QVariant::fromValue(M("1000"))});
        return id;
    }

    // Reads the file with the account's columns and imports it.
    StatementImportResult importFile(const QString &file, const QString &account)
    {
        StatementImportService s(*db);
        SheetRows rows;
        // Just a sheet needs its rows beforehand, because the columns are guessed from its titles.
        // For OFX and CAMT files rows stays empty.
        if (DetectStatementFormat(file) == StatementFormat::Sheet)
            StatementImportService::readSheetRows(file, rows, nullptr);
        // A file that could not be read properly is still handed on: import refuses it and returns
        // a result that is not ok, so callers check one result for both steps.
        const StatementFile f = s.read(file, account, s.columnsFor(account, rows));
        return s.import(account, op, f, QStringLiteral("网上银行"));
    }

    int lineCount(const QString &account)
    {
        return db->scalar(QStringLiteral("SELECT count(*) FROM check_bank WHERE bank_id = ?"), {account}).toInt();
    }

    void expectBalancesRight(const QString &account)
    {
        // An empty result means that the stored balances agree; otherwise it carries a line with
        // its stored and its expected balance for the message.
        const auto bad = VerifyBalances(*db, Ledger::StatementLines, account);
        EXPECT_FALSE(bad) << "stored balance of " << bad->id.toStdString() << " is " << bad->stored.toString().toStdString()
                          << ", should be " << bad->expected.toString().toStdString();
    }

    // in and out follow the columns in_money and out_money, which run against intuition: 12,000.00
    // received from a customer stands in out and raises end, while 5,000.00 paid stands in in and
    // lowers it.
    struct Row {
        QString date, summary, number, client, payType, transId;
        Money in, out, end;
    };
    QList<Row> rows(const QString &account)
    {
        QList<Row> out;
        // This is the order of the balance chain. Within a day the higher id comes first, so an
        // import has to give a day's first line the highest id. In the CAMT file the 500.00
        // payment of 03-06 precedes the 15.00 fee, giving 5,500.00 and then 5,485.00.
        QSqlQuery q = db->exec(QStringLiteral("SELECT inout_date, summary, invoice_no, client_name, pay_type, trans_id, in_money, "
                                              "out_money, end_money FROM check_bank WHERE bank_id = ? ORDER BY inout_date, id DESC"),
                               {account});
        while (q.next())
            out << Row{Database::toDateTime(q.value(0)).date().toString(Qt::ISODate), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), Money::fromDb(q.value(6)),
                       Money::fromDb(q.value(7)), Money::fromDb(q.value(8))};
        return out;
    }

    // op is the admin's id, passed as the acting user; bank is the id of the account made in
    // SetUp.
    QString op, bank;
};
KOVREL_ENGINES(StatementImportTest);

// Three imports of one file: into bank, into a second account whose opening balance fits, and into
// bank again. The change log is read after the first and the last, so moving an import changes the
// expected entries.
TEST_P(StatementImportTest, TheSameGbkCsvTwiceAddsNothing)
{
    // 甲公司 is one partner; 乙公司（上海） is none.
    const QString partner = NewId(*db, QStringLiteral("ClientInfo"));
    // Stored so that the counterparty name in the file can be matched to a partner's id.
    db->exec(QStringLiteral("INSERT INTO clientinfo (id, type, client_name) VALUES (?, '1', '甲公司')"), {partner});
    const QString file = StatementFixture("bank_march_gbk.csv");
    SheetRows sheet;
    QString why;
    ASSERT_TRUE(StatementImportService::readSheetRows(file, sheet, &why)) << why.toStdString();
    // The bank's title rows are found and the columns read from their titles
    // (对方户名 is the counterparty, not 对方账号).
    const StatementColumns guessed = StatementImportService(*db).columnsFor(bank, sheet);
    // headerRows includes the title row itself, so it is also the 0-based index of the first line
    // of data: four rows, 0 to 3, are skipped.
    EXPECT_EQ(guessed.headerRows, 4);
    EXPECT_EQ(guessed.date, 0);
    EXPECT_EQ(guessed.summary, 1);
    EXPECT_EQ(guessed.settlementNo, 2);
    EXPECT_EQ(guessed.debit, 3);
    EXPECT_EQ(guessed.credit, 4);
    EXPECT_EQ(guessed.balance, 5);
    EXPECT_EQ(guessed.counterparty, 6);

    const StatementImportResult first = importFile(file, bank);
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_EQ(first.added, 5); // the two equal charges of 03-02 both land
    EXPECT_EQ(first.duplicates, 0);
    const QList<Row> r = rows(bank);
    ASSERT_EQ(r.size(), 5);
    // Received money is the bank's credit and adds to the money held.
    EXPECT_EQ(r[0].date, QStringLiteral("2024-03-01"));
    EXPECT_EQ(r[0].out, M("12000"));
    EXPECT_EQ(r[0].in, Money());
    // The opening 1,000.00 plus 12,000.00 received.
    EXPECT_EQ(r[0].end, M("13000"));
    EXPECT_EQ(r[0].number, QStringLiteral("0001"));
    EXPECT_EQ(r[0].client, QStringLiteral("甲公司"));
    EXPECT_EQ(r[0].payType, QStringLiteral("网上银行"));
    EXPECT_EQ(r[3].date, QStringLiteral("2024-03-05"));
    EXPECT_EQ(r[3].in, M("5000"));
    EXPECT_EQ(r[3].client, QStringLiteral("乙公司（上海）"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM check_bank WHERE client_id = ? AND client_name = '甲公司'"), {partner}).toInt(), 1);
    // Other lines keep the counterparty as plain text without an id, so an unknown name is neither
    // lost nor turned into a partner.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM check_bank WHERE client_id IS NOT NULL AND client_id <> ''")).toInt(), 1);
    EXPECT_EQ(r[4].out, M("3.25"));
    expectBalancesRight(bank);
    // The change log holds one row for the file: its lines and their sums.
    const std::vector<LoggedChange> logged = ChangesSince(*db, 0);
    // One entry in the whole log shows that the five lines are not logged singly and that the SQL
    // of the set-up is not logged at all.
    ASSERT_EQ(KindsOf(logged), QStringLiteral("check_bank imported"));
    EXPECT_EQ(logged[0].after.value(QStringLiteral("lines")).toInt(), 5);
    Money in, out;
    for (const Row &line : r) {
        in += line.in;
        out += line.out;
    }
    EXPECT_EQ(logged[0].after.value(QStringLiteral("in_money")).toString(), in.toPlainString());
    EXPECT_EQ(logged[0].after.value(QStringLiteral("out_money")).toString(), out.toPlainString());
    // The file's own balances start from 10,000.00, the account's statement
    // from 1,000.00: the lines are in, and the difference is named.
    EXPECT_EQ(first.balanceWarning,
              QStringLiteral("第 5 行（2024-03-01）文件中的余额为 22,000.00，导入后对账单余额为 13,000.00。\n"
                             "请检查该账户的对账单期初余额和此前录入的对账单。"));
    const QString agreeing = addBank(QStringLiteral("农行"));
    // With the opening balance the file starts from, the same lines must give no warning.
    db->exec(QStringLiteral("UPDATE bankinfo SET account_money = ? WHERE id = ?"), {QVariant::fromValue(M("10000")), agreeing});
    const StatementImportResult matched = importFile(file, agreeing);
    EXPECT_EQ(matched.added, 5);
    EXPECT_EQ(matched.balanceWarning, QString());

    const StatementImportResult again = importFile(file, bank);
    ASSERT_TRUE(again.ok()) << again.error.toStdString();
    EXPECT_EQ(again.added, 0);
    // The two equal charges are both recognised, so equal lines are matched by how many are held
    // and not folded into one.
    EXPECT_EQ(again.duplicates, 5);
    EXPECT_EQ(lineCount(bank), 5);
    // The two entries belong to the first import into bank and the one into 农行; the repeat leaves
    // none.
    EXPECT_EQ(KindsOf(ChangesSince(*db, 0)), QStringLiteral("check_bank imported, check_bank imported"))
        << "a file that adds nothing logs nothing";
}

TEST_P(StatementImportTest, ACamtFileWithAWrongClosingBalanceIsRefusedAndWritesNothing)
{
    StatementImportService s(*db);
    // A CAMT file names its own fields, so empty columns are enough.
    const StatementFile wrong = s.read(StatementFixture("camt053_wrong_closing.xml"), bank, {});
    EXPECT_FALSE(wrong.ok());
    // The message has to give both figures, 15.00 apart, so that the user can see what does not
    // add up.
    EXPECT_TRUE(wrong.error.contains(QStringLiteral("14,500.00"))) << wrong.error.toStdString();
    EXPECT_TRUE(wrong.error.contains(QStringLiteral("14,485.00"))) << wrong.error.toStdString();
    // Import does not rely on its caller having looked at ok(): a refused file is turned away here
    // as well.
    EXPECT_FALSE(s.import(bank, op, wrong, QString()).ok());
    EXPECT_EQ(lineCount(bank), 0);

    // The right file: booked entries only, with the bank's references.
    const StatementImportResult ok = importFile(StatementFixture("camt053_march.xml"), bank);
    ASSERT_TRUE(ok.ok()) << ok.error.toStdString();
    EXPECT_EQ(ok.added, 3);
    const QList<Row> r = rows(bank);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].transId, QStringLiteral("ACSR-240304-0001"));
    EXPECT_EQ(r[0].summary, QStringLiteral("货款 INV-77"));
    EXPECT_EQ(r[0].client, QStringLiteral("甲公司"));
    EXPECT_EQ(r[0].number, QStringLiteral("E2E-77"));
    // Two entries of one day keep the file's order in the balance chain.
    EXPECT_EQ(r[1].transId, QStringLiteral("ACSR-240306-0002"));
    EXPECT_EQ(r[1].number, QStringLiteral("10203040"));
    // 1,000.00 + 5,000.00 - 500.00 = 5,500.00; the fee of the same day then brings it to 5,485.00.
    EXPECT_EQ(r[1].end, M("1000") + M("5000") - M("500"));
    EXPECT_EQ(r[2].summary, QStringLiteral("手续费"));
    EXPECT_EQ(r[2].end, M("5485"));
    expectBalancesRight(bank);
    // Reading the same file again finds its lines already held.
    EXPECT_EQ(importFile(StatementFixture("camt053_march.xml"), bank).added, 0);
}

TEST_P(StatementImportTest, OfxLinesLandWithTheirIdsInBothForms)
{
    const StatementImportResult r = importFile(StatementFixture("ofx_march_sgml.ofx"), bank);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.added, 3);
    const QList<Row> got = rows(bank);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].transId, QStringLiteral("2024030400017"));
    EXPECT_EQ(got[0].out, M("5000"));
    EXPECT_EQ(got[0].client, QStringLiteral("Jia Trading & Co"));
    EXPECT_EQ(got[0].summary, QStringLiteral("Payment for goods"));
    EXPECT_EQ(got[1].transId, QStringLiteral("2024030600021"));
    EXPECT_EQ(got[1].in, M("500"));
    EXPECT_EQ(got[1].number, QStringLiteral("10203040"));
    EXPECT_EQ(got[1].client, QStringLiteral("Yi Materials"));
    EXPECT_EQ(got[2].summary, QStringLiteral("Service charge")); // no memo: the name
    expectBalancesRight(bank);

    // The same statement in the XML form of OFX 2 reads alike.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<?OFX OFXHEADER="200" VERSION="211" SECURITY="NONE" OLDFILEUID="NONE" NEWFILEUID="NONE"?>
<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>CNY</CURDEF><BANKTRANLIST>
<STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20240304</DTPOSTED><TRNAMT>5000.00</TRNAMT><FITID>2024030400017</FITID>
<NAME>Jia Trading &amp; Co</NAME><MEMO>Payment for goods</MEMO></STMTTRN>
<STMTTRN><TRNTYPE>CHECK</TRNTYPE><DTPOSTED>20240306</DTPOSTED><TRNAMT>-500.00</TRNAMT><FITID>2024030600021</FITID>
<CHECKNUM>10203040</CHECKNUM><PAYEE><NAME>Yi Materials</NAME></PAYEE><MEMO>Materials</MEMO></STMTTRN>
<STMTTRN><TRNTYPE>SRVCHG</TRNTYPE><DTPOSTED>20240306</DTPOSTED><TRNAMT>-15,00</TRNAMT><FITID>2024030600022</FITID>
<NAME>Service charge</NAME></STMTTRN>
</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>)";
    // Parses the bytes alone, without service or account, so nothing is compared with the database
    // until MarkDuplicateLines is called.
    StatementFile two = ParseOfx(xml);
    ASSERT_TRUE(two.ok()) << two.error.toStdString();
    ASSERT_EQ(two.lines.size(), 3);
    // This name sits inside a PAYEE element, whereas the other two entries have NAME directly.
    EXPECT_EQ(two.lines[1].counterparty, QStringLiteral("Yi Materials"));
    // Written as -15,00 in the text above: the comma is taken as the decimal sign and the minus
    // makes it a bank debit.
    EXPECT_EQ(two.lines[2].bankDebit, M("15"));
    // Sets the duplicate flag on the lines in place. They carry the same FITID values as the lines
    // imported from the SGML form, so all three must be found.
    MarkDuplicateLines(*db, bank, two.lines);
    // all_of is true for an empty list; the size check above keeps this from passing on nothing.
    EXPECT_TRUE(std::all_of(two.lines.begin(), two.lines.end(), [](const ImportedLine &l) { return l.duplicate; }));
}

TEST_P(StatementImportTest, ImportedLinesJoinTypedLinesWithBalancesRightAndFindTheirTypedTwins)
{
    StatementService typed(*db);
    // ASSERT_TRUE needs a function without a return value, which this lambda is. A failed save
    // therefore leaves the lambda, not the test; the counts further down would then differ.
    auto type = [&](QDate d, Money in, Money out, const QString &summary, const QString &number = QString()) {
        StatementLine l = typed.newLine(op, bank);
        l.inoutDate = d.startOfDay();
        l.summary = summary;
        l.payType = QStringLiteral("转账支票");
        l.invoiceNo = number;
        l.inMoney = in;
        l.outMoney = out;
        ASSERT_TRUE(typed.save(l).ok());
    };
    // Typed by hand before the file came: one line of the file itself and two others.
    type(QDate(2024, 3, 6), M("500"), Money(), QStringLiteral("Materials"), QStringLiteral("10203040"));
    type(QDate(2024, 3, 1), M("100"), Money(), QStringLiteral("取现"));
    // Dated after the file's lines, so the import has to go in between and move this balance on.
    type(QDate(2024, 3, 30), Money(), M("20"), QStringLiteral("存款"));

    const StatementImportResult r = importFile(StatementFixture("ofx_march_sgml.ofx"), bank);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.duplicates, 1);
    EXPECT_EQ(lineCount(bank), 5);
    // In date order: 1,000.00 - 100.00 + 5,000.00 - 500.00 - 15.00 + 20.00 = 5,405.00 on the last
    // line. Had the import just appended its lines, the balance typed for 03-30 would be stale.
    expectBalancesRight(bank);

    // Another account is untouched, and a cash account takes no statement.
    const QString cash = addBank(QStringLiteral("现金"), "0");
    StatementImportService s(*db);
    const StatementFile f = s.read(StatementFixture("ofx_march_sgml.ofx"), cash, {});
    // The refusal depends on the account, not on the file, which the bank account above has just
    // taken.
    EXPECT_FALSE(s.import(cash, op, f, QString()).ok());
    EXPECT_EQ(lineCount(cash), 0);
}

TEST_P(StatementImportTest, TheColumnsOfABankAreRememberedPerAccount)
{
    StatementImportService s(*db);
    // Three titles only, while the columns below go up to 7: a guess from this sheet could not
    // produce them, so they must have been remembered.
    const QList<QStringList> sheet{{QStringLiteral("记账日"), QStringLiteral("收支"), QStringLiteral("说明")}};
    EXPECT_FALSE(s.hasRememberedColumns(bank));
    StatementColumns c;
    c.headerRows = 3;
    c.date = 2;
    c.amount = 5;
    c.positiveIsCredit = false;
    c.summary = 0;
    c.counterparty = 7;
    c.transactionId = 1;
    c.dateFormat = QStringLiteral("dd/MM/yyyy");
    c.payType = QStringLiteral("电汇;加急=100%"); // separators inside a value survive
    c.dateTitle = QStringLiteral("记账日");
    s.rememberColumns(bank, c);

    // A new service object, so the columns have to come from the database and not from memory held
    // by the first.
    StatementImportService later(*db);
    ASSERT_TRUE(later.hasRememberedColumns(bank));
    const StatementColumns back = later.columnsFor(bank, sheet);
    // The text form covers the whole set of columns at once; the checks after it single out fields
    // where a loss would matter.
    EXPECT_EQ(back.toText(), c.toText());
    EXPECT_EQ(back.payType, c.payType);
    EXPECT_EQ(back.dateFormat, c.dateFormat);
    EXPECT_FALSE(back.positiveIsCredit);
    EXPECT_EQ(back.amount, 5);
    // Another account of the set has its own (none yet).
    EXPECT_FALSE(later.hasRememberedColumns(addBank(QStringLiteral("建行"))));

    // Next month's file has one more line above the titles: the title row is found again.
    SheetRows read;
    ASSERT_TRUE(StatementImportService::readSheetRows(StatementFixture("bank_march_gbk.csv"), read, nullptr));
    const QList<QStringList> march = read.toList();
    // No account has this id, so nothing is remembered and the result is a pure guess from the
    // titles.
    StatementColumns set = s.columnsFor(QStringLiteral("none"), march);
    // -1 means no column. Guessing would give 1 for this file, so getting -1 back shows that the
    // remembered choice wins.
    set.summary = -1;
    // The rows go along this time; in the first call dateTitle was filled in by hand instead.
    s.rememberColumns(bank, set, march);
    QList<QStringList> april = march;
    april.prepend({QStringLiteral("打印时间：2024-05-01")});
    // later was made, and had already looked up this account, before these columns were saved. It
    // must still see them, so a lookup may not answer from an earlier one.
    const StatementColumns found = later.columnsFor(bank, april);
    // One more row on top moves the title row down, from 4 header rows to 5, though 4 was saved.
    EXPECT_EQ(found.headerRows, 5);
    EXPECT_EQ(found.summary, -1);
    // Finding 5 for April did not overwrite what was saved: March still gives 4.
    EXPECT_EQ(later.columnsFor(bank, march).headerRows, 4);
}

TEST_P(StatementImportTest, AnXlsxWithDayNumbersAndASignedAmountImports)
{
    const QString file = dir.filePath(QStringLiteral("statement.xlsx"));
    WriteStatementWorkbook(file);
    StatementImportService s(*db);
    SheetRows sheet;
    ASSERT_TRUE(StatementImportService::readSheetRows(file, sheet, nullptr));
    StatementColumns c = s.columnsFor(bank, sheet);
    // The sheet's title row and the row of column titles.
    EXPECT_EQ(c.headerRows, 2);
    EXPECT_EQ(c.amount, 1); // one signed column
    EXPECT_EQ(c.transactionId, 4);
    const StatementFile f = s.readSheet(sheet, bank, c);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    ASSERT_EQ(f.lines.size(), 3);
    // Listed newest first in the workbook; read in date order.
    EXPECT_EQ(f.lines[0].date, QDate(2024, 3, 1));
    EXPECT_EQ(f.lines[0].bankCredit, M("1234.56"));
    EXPECT_EQ(f.lines[2].date, QDate(2024, 3, 9));
    // The cell holds -0.1 as a binary double, which cannot represent it exactly, yet the amount
    // must equal the decimal 0.1.
    EXPECT_EQ(f.lines[2].bankDebit, M("0.1"));
    // The workbook counts its balances from 0 and the account from 1,000.00; such a difference may
    // be reported but does not stop the import.
    const StatementImportResult r = s.import(bank, op, f, QStringLiteral("其他"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.added, 3);
    expectBalancesRight(bank);
}

TEST_P(StatementImportTest, AnOlderSetGetsTheTransactionIdColumnAndItsIndex)
{
    // The index goes first because SQLite refuses to drop a column that an index still uses.
    db->exec(QStringLiteral("DROP INDEX ix_check_bank_trans"));
    db->exec(QStringLiteral("ALTER TABLE check_bank DROP COLUMN trans_id"));
    // Sets the stored version back, so that MigrateAccountSet takes this for an older set and has
    // work to do.
    SetDatabaseVersion(*db, 20261214);
    EXPECT_EQ(MigrateAccountSet(*db), MigrationResult::Migrated);
    EXPECT_TRUE(TableColumns(*db, QStringLiteral("check_bank")).contains(QStringLiteral("trans_id")));
    // Each engine lists its indexes in its own catalog, so the query differs while the count
    // expected is the same.
    const QString indexQuery = isPg() ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = ?")
                                      : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
    EXPECT_EQ(db->scalar(indexQuery, {QStringLiteral("ix_check_bank_trans")}).toInt(), 1);
    // A real import shows that the restored column can be written, not just that it exists.
    EXPECT_EQ(importFile(StatementFixture("ofx_march_sgml.ofx"), bank).added, 3);
}

TEST_P(StatementImportTest, AFailureMidFileLeavesNothingOfIt)
{
    // The database refuses the second line of the file.
    if (isPg()) {
        // PostgreSQL needs a function for the trigger to call, and the condition sits inside it;
        // SQLite takes both in one statement.
        db->exec(QStringLiteral("CREATE FUNCTION refuse_boom() RETURNS trigger AS $$ BEGIN "
                                "IF NEW.summary = 'boom' THEN RAISE EXCEPTION 'boom'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        db->exec(QStringLiteral("CREATE TRIGGER refuse_boom BEFORE INSERT ON check_bank FOR EACH ROW EXECUTE FUNCTION refuse_boom()"));
    } else {
        // ABORT undoes the failing statement but leaves the transaction open, so lines written
        // before it vanish only if the import rolls back itself.
        db->exec(QStringLiteral("CREATE TRIGGER refuse_boom BEFORE INSERT ON check_bank WHEN NEW.summary = 'boom' "
                                "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    }
    // Three lines are put in first, so the test can tell a rollback of this import from a loss of
    // older lines.
    ASSERT_EQ(importFile(StatementFixture("camt053_march.xml"), bank).added, 3);
    StatementColumns c;
    // No header rows: the sheet below begins with data at once.
    c.headerRows = 0;
    c.date = 0;
    c.amount = 1;
    c.summary = 2;
    const QList<QStringList> sheet{{QStringLiteral("2024-03-02"), QStringLiteral("10"), QStringLiteral("ok")},
                                   {QStringLiteral("2024-03-03"), QStringLiteral("-20"), QStringLiteral("boom")},
                                   {QStringLiteral("2024-03-04"), QStringLiteral("30"), QStringLiteral("ok")}};
    StatementImportService s(*db);
    const StatementFile f = s.readSheet(sheet, bank, c);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    // A database failure comes out as an exception and not as a result with an error text, so
    // callers must be ready for both.
    EXPECT_THROW(s.import(bank, op, f, QString()), DbError);
    // Back to the three CAMT lines: neither of the two acceptable lines around the refused one may
    // stay.
    EXPECT_EQ(lineCount(bank), 3);
    expectBalancesRight(bank);
}

TEST_P(StatementImportTest, ACutOfxIsRefusedAndOneShortOfItsClosingBalanceIsFlagged)
{
    StatementImportService s(*db);
    const StatementFile cut = s.read(StatementFixture("ofx_truncated.ofx"), bank, {});
    EXPECT_FALSE(cut.ok());
    EXPECT_TRUE(cut.error.contains(QStringLiteral("OFX文件不完整：<STMTTRN> 没有结束标记"))) << cut.error.toStdString();
    EXPECT_FALSE(s.import(bank, op, cut, QString()).ok());
    EXPECT_EQ(lineCount(bank), 0);

    // LEDGERBAL continues the account's statement: 10,000.00 before the first line.
    db->exec(QStringLiteral("UPDATE bankinfo SET account_money = ? WHERE id = ?"), {QVariant::fromValue(M("10000")), bank});
    const StatementFile right = s.read(StatementFixture("ofx_march_sgml.ofx"), bank, {});
    ASSERT_TRUE(right.ok()) << right.error.toStdString();
    EXPECT_TRUE(right.warnings.isEmpty()) << right.warnings.join(u'\n').toStdString();
    ASSERT_EQ(right.balances.size(), 1);
    EXPECT_TRUE(right.balances[0].agrees);
    // 10,000.00 + 5,000.00 - 500.00 - 15.00.
    EXPECT_EQ(right.balances[0].closing, M("14485"));

    const StatementFile wrong = s.read(StatementFixture("ofx_wrong_ledgerbal.ofx"), bank, {});
    // The file can still be read and imported. The CAMT file with a wrong closing balance is
    // refused outright, whereas here the comparison leans on the account's own opening balance,
    // which may be the wrong side, so it is a warning.
    ASSERT_TRUE(wrong.ok()) << wrong.error.toStdString();
    ASSERT_EQ(wrong.warnings.size(), 1);
    EXPECT_FALSE(wrong.balances[0].agrees);
    // The text has to hold the bank's figure, the opening balance, the computed closing balance,
    // the difference between 14,585.00 and 14,485.00, and the day it applies to.
    for (const char *figure : {"14,585.00", "10,000.00", "14,485.00", "相差 100.00", "截至 2024-03-31"})
        EXPECT_TRUE(wrong.warnings[0].contains(QString::fromUtf8(figure))) << figure << ": " << wrong.warnings[0].toStdString();

    // A file whose closing balance goes with lines the account held before it.
    ASSERT_TRUE(importFile(StatementFixture("ofx_march_sgml.ofx"), bank).ok());
    QByteArray april = [] {
        QFile f(StatementFixture("ofx_march_sgml.ofx"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The first replacement moves the dates and also the ids, which begin with the date, so the
    // lines are not taken for March's. The new closing balance is 14,485.00 + 4,485.00 =
    // 18,970.00.
    april.replace("202403", "202404").replace("<BALAMT>14485.00", "<BALAMT>18970.00");
    EXPECT_TRUE(ParseOfx(april).ok());
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("april.ofx")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(april);
    // Closing writes out what is still buffered; otherwise the read below could find a short file.
    out.close();
    const StatementFile next = s.read(out.fileName(), bank, {});
    ASSERT_TRUE(next.ok()) << next.error.toStdString();
    // This holds only when the comparison starts from the 14,485.00 reached in March rather than
    // from account_money, which is still 10,000.00.
    EXPECT_TRUE(next.warnings.isEmpty()) << next.warnings.join(u'\n').toStdString();
}

TEST_P(StatementImportTest, ASalaryBatchIsOneLineOfTheBookedAmountNamingEveryone)
{
    StatementImportService s(*db);
    const StatementFile f = s.read(StatementFixture("camt053_salary_batch.xml"), bank, {});
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    // The batch pays more than one person but was booked as one amount, so it makes one line;
    // names and references of the payments are joined into its fields.
    ASSERT_EQ(f.lines.size(), 1);
    const ImportedLine &l = f.lines[0];
    EXPECT_EQ(l.bankDebit, M("3000"));
    EXPECT_EQ(l.counterparty, QStringLiteral("张三、李四"));
    EXPECT_EQ(l.settlementNo, QStringLiteral("SAL-0410-01, SAL-0410-02"));
    EXPECT_EQ(l.summary, QStringLiteral("3月工资"));
    EXPECT_EQ(l.transactionId, QStringLiteral("PAYROLL-0410"));
    EXPECT_EQ(f.accountNumber, QStringLiteral("6222020200112233445"));
    ASSERT_EQ(s.import(bank, op, f, QString()).added, 1);
    EXPECT_EQ(rows(bank).value(0).client, QStringLiteral("张三、李四"));
}

TEST_P(StatementImportTest, AFileOfAnotherAccountIsFlaggedBeforeImporting)
{
    // account_money is set along with the number, so that a balance warning cannot be mistaken for
    // the account warning tested here.
    db->exec(QStringLiteral("UPDATE bankinfo SET bank_no = '6222 0202 0011 2233 445', account_money = ? WHERE id = ?"),
             {QVariant::fromValue(M("10000")), bank});
    StatementImportService s(*db);
    EXPECT_TRUE(s.read(StatementFixture("ofx_march_sgml.ofx"), bank, {}).warnings.isEmpty());

    SheetRows rows;
    ASSERT_TRUE(StatementImportService::readSheetRows(StatementFixture("bank_other_account.csv"), rows, nullptr));
    const StatementFile other = s.readSheet(rows, bank, s.columnsFor(bank, rows));
    // A different account number leaves the file readable: the user is warned and decides.
    ASSERT_TRUE(other.ok()) << other.error.toStdString();
    EXPECT_EQ(other.accountNumber, QStringLiteral("6222 0202 0099 8877 665"));
    // Exactly one, so the account number is the sole complaint.
    ASSERT_EQ(other.warnings.size(), 1);
    EXPECT_TRUE(other.warnings[0].contains(QStringLiteral("文件中的账号为 6222 0202 0099 8877 665，与所选银行账户的账号 6222 0202 0011 2233 445 不同")))
        << other.warnings[0].toStdString();
}

TEST_P(StatementImportTest, FilesAsWebBankingSendsThemReadByWhatTheyHold)
{
    struct Case {
        const char *file, *encoding; // the encoding detected, empty for workbooks
    } cases[] = {
        {"web_bank_html.xls", "GB18030"},  // an HTML table named .xls, its charset declared
        {"web_bank_tabs.xls", "GB18030"},  // tab-separated text named .xls
        {"big5_statement.csv", "Big5"},    // traditional characters, no mark to tell
        {"utf16le_no_bom.txt", "UTF-16LE"}, // told by its zero bytes
        {"xlsx_without_cell_refs.xlsx", ""}, // cells placed by their order
    };
    for (const Case &c : cases) {
        // Adds the file name to failures inside the loop, where the line alone would not tell
        // which case failed.
        SCOPED_TRACE(c.file);
        // The files describe the same days and amounts, so in one shared account the later ones
        // could count as duplicates and add nothing.
        const QString account = addBank(QString::fromLatin1(c.file));
        SheetRows rows;
        SheetEncoding used;
        QString why;
        ASSERT_TRUE(StatementImportService::readSheetRows(StatementFixture(c.file), rows, &why, &used)) << why.toStdString();
        EXPECT_EQ(used.used, QString::fromLatin1(c.encoding));
        StatementImportService s(*db);
        const StatementFile f = s.readSheet(rows, account, s.columnsFor(account, rows));
        ASSERT_TRUE(f.ok()) << f.error.toStdString();
        ASSERT_EQ(f.lines.size(), 2);
        EXPECT_EQ(f.lines[0].date, QDate(2024, 3, 4));
        EXPECT_EQ(f.lines[0].bankCredit, M("5000"));
        EXPECT_EQ(f.lines[1].bankDebit, M("500"));
        // This is the balance the file states, not the account's own, which would be 1,000.00 +
        // 5,000.00 - 500.00 = 5,500.00.
        EXPECT_EQ(f.lines[1].fileBalance, M("14500"));
        EXPECT_EQ(s.import(account, op, f, QString()).added, 2);
    }
    // What the web page says, as a person reads it.
    SheetRows page;
    ASSERT_TRUE(StatementImportService::readSheetRows(StatementFixture("web_bank_html.xls"), page, nullptr));
    StatementImportService s(*db);
    const StatementFile html = s.readSheet(page, bank, s.columnsFor(bank, page));
    // value(1) gives an empty line when there is none, so a file read badly fails the comparison
    // instead of ending the program.
    EXPECT_EQ(html.lines.value(1).summary, QStringLiteral("材料款 转账"));
    EXPECT_EQ(html.lines.value(1).counterparty, QStringLiteral("乙公司&分公司"));
    EXPECT_EQ(html.accountNumber, QStringLiteral("6222020200112233445"));
    // The totals row is counted as skipped and does not become a line.
    EXPECT_EQ(html.skippedRows, 1); // 合计
    SheetRows big5;
    ASSERT_TRUE(StatementImportService::readSheetRows(StatementFixture("big5_statement.csv"), big5, nullptr));
    EXPECT_EQ(s.readSheet(big5, bank, s.columnsFor(bank, big5)).lines.value(0).counterparty, QStringLiteral("臺北貿易"));

    // A file named .xls that is neither a workbook nor a table is still refused.
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("junk.xls")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The tab-separated case above is accepted under the same extension, so it is the content that
    // decides. A refusal must come with a reason to show.
    junk.write("this is no spreadsheet");
    junk.close();
    SheetRows none;
    QString why;
    EXPECT_FALSE(StatementImportService::readSheetRows(junk.fileName(), none, &why));
    EXPECT_FALSE(why.isEmpty());
}

namespace {
// A bank's sheet of n lines, each with its balance, oldest first.
SheetRows LongSheet(int n, const QString &from = QStringLiteral("2024-03-01"))
{
    QList<QStringList> rows{{QStringLiteral("交易日期"), QStringLiteral("摘要"), QStringLiteral("交易金额"), QStringLiteral("余额"),
                             QStringLiteral("交易流水号")}};
    // The same opening balance as the test account, so the sheet's balances agree with the stored
    // ones.
    Money balance = M("1000");
    const QDate start = QDate::fromString(from, Qt::ISODate);
    for (int i = 0; i < n; ++i) {
        // Every third line is a payment: -1.00, 5.01, 5.02, -1.03 and so on, so the balance moves
        // both ways and amounts differ.
        const Money amount = Money::fromCents(i % 3 == 0 ? -(100 + i) : 500 + i);
        balance += amount;
        // Fifty lines share a day, which tests their order within it: 2,500 lines cover 50 days.
        // The start date is part of the id, so sheets with different starts share no ids.
        rows << QStringList{start.addDays(i / 50).toString(Qt::ISODate), QStringLiteral("第%1笔").arg(i), amount.toString(),
                            balance.toString(), QStringLiteral("L%1-%2").arg(from).arg(i)};
    }
    return SheetRows(rows);
}
} // namespace

TEST_P(StatementImportTest, ALongSheetShowsItsFirstLinesAndAStoppedImportLeavesNothing)
{
    StatementImportService s(*db);
    const SheetRows sheet = LongSheet(2500);
    const StatementColumns c = s.columnsFor(bank, sheet);
    // Stops after kPreviewLines lines and says so through complete, so a preview can be told from
    // a file read to its end.
    const StatementFile preview = s.previewSheet(sheet, bank, c);
    ASSERT_TRUE(preview.ok()) << preview.error.toStdString();
    EXPECT_FALSE(preview.complete);
    EXPECT_EQ(preview.lines.size(), StatementImportService::kPreviewLines);

    const StatementFile whole = s.readSheet(sheet, bank, c);
    ASSERT_TRUE(whole.ok()) << whole.error.toStdString();
    EXPECT_TRUE(whole.complete);
    ASSERT_EQ(whole.lines.size(), 2500);

    // Stopped half way: the progress was told, nothing was written.
    qsizetype told = 0;
    // Returning false asks the import to stop. told can be 1,000 at the end only if a report falls
    // on exactly that count and none follows the refusal.
    const StatementImportResult stopped = s.import(bank, op, whole, QString(), [&](qsizetype done, qsizetype total) {
        EXPECT_EQ(total, 2500);
        told = done;
        return done < 1000;
    });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.ok());
    EXPECT_EQ(told, 1000);
    EXPECT_EQ(lineCount(bank), 0);

    // The same StatementFile is imported again, so a cancelled run must leave neither rows nor
    // changes that hinder the next.
    const StatementImportResult done = s.import(bank, op, whole, QString());
    ASSERT_TRUE(done.ok()) << done.error.toStdString();
    EXPECT_EQ(done.added, 2500);
    EXPECT_TRUE(done.balanceWarning.isEmpty()) << done.balanceWarning.toStdString();
    expectBalancesRight(bank);

    // Lines before those held go in with every later balance moved on.
    const StatementFile earlier = s.readSheet(LongSheet(120, QStringLiteral("2024-01-01")), bank, c);
    ASSERT_EQ(s.import(bank, op, earlier, QString()).added, 120);
    expectBalancesRight(bank);
}

TEST_P(StatementImportTest, TwoWorkstationsImportingOneFileAtOnceAddItOnce)
{
    const SheetRows sheet = LongSheet(1500);
    StatementImportService s(*db);
    const StatementColumns c = s.columnsFor(bank, sheet);
    // A third connection holds the lock both importers need, so they are waiting together when it
    // is released.
    auto gate = openAnother(QStringLiteral("gate"));
    // On PostgreSQL the account's row is locked; on SQLite BEGIN IMMEDIATE takes the write lock of
    // the whole database, which keeps writers out but lets the importers read.
    if (gate->isPostgres()) {
        gate->exec(QStringLiteral("BEGIN"));
        gate->exec(QStringLiteral("SELECT id FROM bankinfo WHERE id = ? FOR UPDATE"), {bank});
    } else {
        gate->exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    // Both importers finish reading before either starts to import, so each has seen an account
    // without these lines. Import must therefore look for duplicates again once it holds the lock;
    // trusting the earlier look would store 3,000 lines.
    std::barrier bothRead(2);
    StatementImportResult result[2];
    QString failure[2];
    auto importer = [&](int n) {
        // An exception leaving a thread function would end the program, so it is caught here and
        // kept as text for the main thread.
        try {
            // Opened inside the thread because a Qt database connection may be used only by the
            // thread that created it; each needs its own name as well.
            auto conn = openAnother(QStringLiteral("importer%1").arg(n));
            StatementImportService mine(*conn);
            const StatementFile f = mine.readSheet(sheet, bank, c);
            bothRead.arrive_and_wait();
            result[n] = mine.import(bank, op, f, QString());
        } catch (const DbError &e) {
            failure[n] = e.message();
        }
    };
    std::thread a(importer, 0), b(importer, 1);
    QThread::msleep(300); // both queue behind the held account
    gate->exec(QStringLiteral("COMMIT"));
    // Joining comes before the results are read: until then the threads may still be writing to
    // their slots.
    a.join();
    b.join();
    for (const QString &f : failure)
        EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    // Which importer gets in first is left open, so sums are compared: one adds 1,500 lines and
    // the other finds 1,500 duplicates.
    EXPECT_EQ(result[0].added + result[1].added, 1500);
    EXPECT_EQ(result[0].duplicates + result[1].duplicates, 1500);
    EXPECT_EQ(lineCount(bank), 1500);
    expectBalancesRight(bank);
}
