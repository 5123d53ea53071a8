/*
 * Tests the command line program from its arguments to its effect on the books: vouchers, the
 * journal, checks, backup and restore, exports, new sets and refusals. Tests on the CliTest
 * fixture send commands through cli(), which adds the address of the test's set, and then look at
 * the exit code, the two outputs and the rows behind db. Tests that need another set, or none,
 * call RunCli() themselves or start the real program. The password comes from KOVREL_PASSWORD, a
 * variable of the whole process, so a test that changes it puts it back before the commands that
 * must sign in.
 */
#include "CliRunner.h"

#include "cli/Cli.h"
#include "data/AccountRegistry.h"
#include "data/AccountSetInit.h"
#include "data/AccountSetStore.h"
#include "data/ChangeLog.h"
#include "data/Options.h"
#include "data/OutputPath.h"
#include "funds/BookCheck.h"
#include "funds/DemoBooks.h"
#include "funds/VoucherService.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

class CliTest : public CliRunTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        qputenv("KOVREL_PASSWORD", "");
        // Leaves one cash account, 现金, opening with 1000 on 2024-03-01. The balances, row counts
        // and name clashes in the tests below build on it.
        ASSERT_EQ(cli({QStringLiteral("account"), QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("现金"),
                       QStringLiteral("--kind"), QStringLiteral("cash"), QStringLiteral("--opening"), QStringLiteral("1000"),
                       QStringLiteral("--start"), QStringLiteral("2024-03-01")}).code, 0);
    }

    // Varies only the date, the amount and the direction: --in for a receipt, --out for a payment.
    // The whole Run is returned because callers need either the exit code or the printed id.
    Run addVoucher(const QString &date, const QString &amount, const QString &flag = QStringLiteral("--in"))
    {
        return cli({QStringLiteral("voucher"), QStringLiteral("add"), QStringLiteral("--account"), QStringLiteral("现金"),
                    QStringLiteral("--date"), date, QStringLiteral("--word"), QStringLiteral("收"),
                    QStringLiteral("--summary"), QStringLiteral("收款"), QStringLiteral("--subject"),
                    QStringLiteral("销售收入"), flag, amount});
    }
};
KOVREL_ENGINES(CliTest);

TEST_P(CliTest, VouchersJournalAndRefusals)
{
    const Run added = addVoucher(QStringLiteral("2024-03-05 09:00:00"), QStringLiteral("200"));
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    // The output is nothing but the new voucher's id, 18 characters long, so it can be handed on
    // to move and delete below.
    EXPECT_EQ(added.out.trimmed().size(), 18);
    ASSERT_EQ(addVoucher(QStringLiteral("2024-03-05 11:00:00"), QStringLiteral("50"), QStringLiteral("--out")).code, 0);

    // Code 2 stands for arguments that cannot be read, code 1 for a well-formed request that the
    // books refuse.
    struct Refusal { QString date, amount; const char *account; int code; const char *message; };
    // 1e5 is a number to many parsers but not accepted as an amount. 2024-02-29 is a real day, as
    // 2024 is a leap year, so it passes as a date and fails for lying one day before the account's
    // start.
    const Refusal refusals[] = {
        {QStringLiteral("2024-03-06 09:00:00"), QStringLiteral("12.3.4"), "现金", 2, "bad amount for --in: 12.3.4"},
        {QStringLiteral("2024-03-06 09:00:00"), QStringLiteral("1e5"), "现金", 2, "bad amount for --in: 1e5"},
        {QStringLiteral("2024-13-06"), QStringLiteral("1"), "现金", 2, "bad date"},
        {QStringLiteral("2024-02-29 09:00:00"), QStringLiteral("1"), "现金", 1, "您录入的发生日期小于帐期的起始日期"},
        {QStringLiteral("2024-03-06 09:00:00"), QStringLiteral("1"), "银行", 1, "unknown account: 银行"},
    };
    for (const Refusal &r : refusals) {
        const Run run = cli({QStringLiteral("voucher"), QStringLiteral("add"), QStringLiteral("--account"), QString::fromUtf8(r.account),
                             QStringLiteral("--date"), r.date, QStringLiteral("--word"), QStringLiteral("收"),
                             QStringLiteral("--summary"), QStringLiteral("x"), QStringLiteral("--subject"), QStringLiteral("y"),
                             QStringLiteral("--in"), r.amount});
        EXPECT_EQ(run.code, r.code) << r.message;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(r.message))) << run.err.toStdString();
        // One line break means one message line, with no usage text or second error after it.
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    }
    // Just the receipt and the payment from above: the five refusals stored nothing.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 2);

    const Run csv = cli({QStringLiteral("journal"), QStringLiteral("--account"), QStringLiteral("现金"), QStringLiteral("--format"),
                         QStringLiteral("csv")});
    ASSERT_EQ(csv.code, 0);
    const QStringList lines = csv.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("id,inout_date,voucher_word,voucher_no,summary,in_money,out_money,end_money,io_type"));
    // The id is not known beforehand, so the comparison starts at the comma after it. 1000 + 200 =
    // 1200, and the payment of 50 brings the next row to 1150.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",2024-03-05 09:00:00,收,001,收款,200.00,0.00,1200.00,1"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",50.00,1150.00,1"))) << lines[2].toStdString();

    // Moving and deleting keep the books sound.
    const QString id = added.out.trimmed();
    // Puts the receipt of 200 behind the payment of 50, so both stored balances have to be worked
    // out anew: 1000 - 50 = 950, then 950 + 200 = 1150. The check that follows would report a
    // balance left at its old value.
    EXPECT_EQ(cli({QStringLiteral("voucher"), QStringLiteral("move"), id, QStringLiteral("--date"), QStringLiteral("2024-03-07 10:00:00")}).code, 0);
    EXPECT_EQ(cli({QStringLiteral("check")}).code, 0);
    EXPECT_EQ(cli({QStringLiteral("voucher"), QStringLiteral("delete"), id}).code, 0);
    // The id is gone after the first delete, and a repeat is an error and not a silent success.
    EXPECT_EQ(cli({QStringLiteral("voucher"), QStringLiteral("delete"), id}).code, 1);
    EXPECT_EQ(cli({QStringLiteral("check")}).out, QString());
}

TEST_P(CliTest, OperatorsNeedTheirPasswordAndRights)
{
    // Stays in force for later commands in this process until it is set back below.
    qputenv("KOVREL_PASSWORD", "wrong");
    Run r = cli({QStringLiteral("check")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("kovrel-cli: 密码不正确"));
    qputenv("KOVREL_PASSWORD", "");
    // Inserted without any rights but with the administrator's stored password, so signing in
    // works and the refusal comes from the missing right.
    db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, password, type) VALUES ('u1', 'clerk', '职员', ?, '1')"),
             {db->scalar(QStringLiteral("SELECT password FROM userinfo WHERE user_no = 'admin'"))});
    r = cli({QStringLiteral("--operator"), QStringLiteral("clerk"), QStringLiteral("account"), QStringLiteral("list")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("没有此功能的权限")));
    EXPECT_EQ(cli({QStringLiteral("--operator"), QStringLiteral("ghost"), QStringLiteral("check")}).code, 1);
    // An unknown command is an argument error, code 2, while the unknown operator above is a
    // refusal, code 1.
    EXPECT_EQ(cli({QStringLiteral("frobnicate")}).code, 2);
}

TEST_P(CliTest, CheckFindsABalanceChangedBehindTheProgramsBack)
{
    // No WHERE is needed, as the account from SetUp() is the only row. Without the new name the
    // demo would refuse to run.
    db->exec(QStringLiteral("UPDATE bankinfo SET bank_name = '备用金'")); // the demo brings its own 现金
    DemoOptions o;
    o.accounts = 3;
    o.vouchers = 600;
    o.from = QDate(2024, 3, 1);
    const DemoSummary s = BuildDemoBooks(*db, o);
    EXPECT_EQ(s.vouchers, 600);
    EXPECT_GT(s.statementLines, 0);
    // Each statement line is the bank's side of a voucher: a receipt its credit.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM check_bank cb WHERE NOT EXISTS (SELECT 1 FROM charge_inout ci "
                                        "WHERE ci.bank_id = cb.bank_id AND ci.in_money = cb.out_money AND ci.out_money = cb.in_money)"))
                  .toInt(),
              0);
    // The business reads true: interest is income of the bank, small; fees
    // are small bank payments; goods are sold as sales.
    const struct {
        // For each summary: the subject it must be booked to, the highest amount in yuan, and
        // whether it belongs to a bank account ("1") or not ("0").
        const char *summary, *subject;
        int maxYuan;
        const char *isBank;
    } plausible[] = {{"收到利息", "利息收入", 900, "1"}, {"银行手续费", "银行手续费", 120, "1"}, {"报销差旅费", "差旅费用", 3500, "0"}};
    for (const auto &p : plausible) {
        // A voucher carries its amount in one of the two columns and zero in the other, so the sum
        // gives the amount for receipts and payments alike.
        QSqlQuery q = db->exec(QStringLiteral("SELECT ci.charge_type, ci.in_money + ci.out_money, b.is_bank FROM charge_inout ci "
                                              "JOIN bankinfo b ON b.id = ci.bank_id WHERE ci.summary = ?"),
                               {QString::fromUtf8(p.summary)});
        int seen = 0;
        while (q.next()) {
            ++seen;
            EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(p.subject)) << p.summary;
            EXPECT_LE(Money::fromDb(q.value(1)), Money::fromYuan(p.maxYuan)) << p.summary;
            EXPECT_EQ(q.value(2).toString(), QString::fromLatin1(p.isBank)) << p.summary;
        }
        // Without this count a summary that the demo never produced would pass, because the loop
        // above would have nothing to test.
        EXPECT_GT(seen, 0) << p.summary;
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout WHERE summary = '收到货款' AND charge_type = '利息收入'"))
                  .toInt(),
              0);

    // The freshly built books must pass first, or the faults planted next could not be told from
    // faults of the demo.
    Run clean = cli({QStringLiteral("check")});
    EXPECT_EQ(clean.code, 0) << clean.out.toStdString();
    EXPECT_EQ(clean.out, QString());

    // Changes one stored balance and leaves the amounts alone, so the row no longer agrees with
    // the sums that lead up to it. max(id) serves to pick exactly one row whatever the ids look
    // like.
    db->exec(QStringLiteral("UPDATE charge_inout SET end_money = end_money + 1 WHERE id = "
                            "(SELECT max(id) FROM charge_inout)"));
    // Refers to an item that does not exist, a second kind of damage that one check has to report
    // together with the first.
    db->exec(QStringLiteral("INSERT INTO account_money_rel (id, rel_id) VALUES ('r1', 'nowhere')"));
    const Run damaged = cli({QStringLiteral("check")});
    EXPECT_EQ(damaged.code, 1);
    // One altered row gives one journal message, not one for each voucher of the account.
    EXPECT_EQ(damaged.out.count(QStringLiteral("balance: journal")), 1) << damaged.out.toStdString();
    EXPECT_TRUE(damaged.out.contains(QStringLiteral("dangling: settlement line of a missing item r1")));
}

TEST_P(CliTest, CheckVerifiesTheChangeLogsChain)
{
    // Each entry is written and committed in a transaction of its own, so every later entry is
    // chained to one already stored.
    for (int i = 0; i < 3; ++i) {
        Transaction tx(*db);
        LogChange(*db, QStringLiteral("charge_inout"), QStringLiteral("v%1").arg(i), {}, {QStringLiteral("summary")}, {},
                  {QStringLiteral("收款")});
        tx.commit();
    }
    const Run sound = cli({QStringLiteral("check")});
    EXPECT_EQ(sound.code, 0) << sound.out.toStdString();
    EXPECT_EQ(sound.out, QString());

    // Written straight to the table and not through LogChange(), so the row keeps the hash of its
    // old contents. The expected output is a single line that names this row.
    db->exec(QStringLiteral("UPDATE change_log SET after_values = '{\"summary\":\"退款\"}' WHERE seq = 2"));
    const Run edited = cli({QStringLiteral("check")});
    EXPECT_EQ(edited.code, 1);
    EXPECT_EQ(edited.out.trimmed(),
              QStringLiteral("change log: row 2 was changed after it was written (its contents do not match its hash)"));
}

TEST_P(CliTest, LedgerExportBalancesAgreeWithTheJournal)
{
    // The comparison needs the ledger program. findExecutable() returns an empty string when it is
    // not on the path, and the test is then skipped, not failed.
    const QString ledger = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    if (ledger.isEmpty())
        GTEST_SKIP() << "ledger is not installed";
    db->exec(QStringLiteral("UPDATE bankinfo SET bank_name = '备用金'")); // the demo brings its own 现金
    DemoOptions o;
    o.accounts = 2;
    o.vouchers = 300;
    o.from = QDate(2024, 3, 1);
    BuildDemoBooks(*db, o);
    const QString file = dir.filePath(QStringLiteral("books.ledger"));
    ASSERT_EQ(cli({QStringLiteral("export-ledger"), file}).code, 0);
    QProcess p;
    // The pattern keeps only the asset accounts, --flat prints each under its full name on its own
    // line, and --no-total drops the closing sum, which is no account's balance.
    p.start(ledger, {QStringLiteral("-f"), file, QStringLiteral("bal"), QStringLiteral("^Assets:"), QStringLiteral("--flat"),
                     QStringLiteral("--no-total")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Each account ends at its last stored balance (the opening when it has none).
    QSqlQuery q = db->exec(QStringLiteral("SELECT b.id, COALESCE((SELECT end_money FROM charge_inout c WHERE c.bank_id = b.id "
                                          "ORDER BY inout_date DESC, id ASC LIMIT 1), b.begin_money) FROM bankinfo b"));
    int checked = 0;
    while (q.next()) {
        const QString amount = Money::fromDb(q.value(1)).toString();
        EXPECT_TRUE(out.contains(amount + QStringLiteral(" CNY"))) << amount.toStdString() << "\n" << out.toStdString();
        ++checked;
    }
    // The two demo accounts and the renamed one from SetUp() make three. The count also shows that
    // the query returned rows at all.
    EXPECT_EQ(checked, 3);
}

TEST_P(CliTest, BackupAndRestoreRoundTrip)
{
    ASSERT_EQ(addVoucher(QStringLiteral("2024-03-05 09:00:00"), QStringLiteral("200")).code, 0);
    const QString file = dir.filePath(QStringLiteral("books.zbk"));
    ASSERT_EQ(cli({QStringLiteral("backup"), file}).code, 0);
    // Entered after the backup was taken, so the restore must remove it again and bring the count
    // from 2 back to 1.
    ASSERT_EQ(addVoucher(QStringLiteral("2024-03-06 09:00:00"), QStringLiteral("5")).code, 0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 2);
    const Run restored = cli({QStringLiteral("restore"), file});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 1);
    EXPECT_EQ(cli({QStringLiteral("check")}).code, 0);

    // A file that is not a backup changes nothing.
    QFile junk(dir.filePath(QStringLiteral("junk.zbk")));
    // Closed before the restore, so the text is on disk when the command reads it.
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a backup");
    junk.close();
    const Run bad = cli({QStringLiteral("restore"), junk.fileName()});
    EXPECT_EQ(bad.code, 1);
    // A replacement begun before the file was recognised as junk would show here as a lost voucher
    // or a failing query.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 1);
}

// Uses no fixture and no engine parameter: the command creates its own folder, registry and set,
// so the test runs once, in a temporary directory that is deleted at the end.
TEST(CliDemoSet, CreatesARegisteredDemoSetOnce)
{
    QTemporaryDir dir;
    // filePath() only composes the name. The folder does not exist yet, and demo-set has to create
    // it.
    const QString folder = dir.filePath(QStringLiteral("Data"));
    QString out, err;
    QTextStream o(&out), e(&err);
    const QStringList args{QStringLiteral("demo-set"), QStringLiteral("--folder"), folder, QStringLiteral("--vouchers"),
                           QStringLiteral("300")};
    // The third member of CliIo is left empty, so this command has to get by without the callback
    // that other calls supply.
    ASSERT_EQ(RunCli(args, CliIo{o, e, {}}), 0) << err.toStdString();
    SqliteStore store(folder);
    ASSERT_TRUE(store.exists(QStringLiteral("demo")));
    {
        auto registry = store.openRegistry();
        AccountRegistry r(*registry);
        const auto sets = r.list(QStringLiteral("ZAN"));
        ASSERT_EQ(sets.size(), 1);
        EXPECT_EQ(sets[0].dbName, QStringLiteral("demo"));
        auto set = store.open(QStringLiteral("demo"), QStringLiteral("demo_check"));
        EXPECT_EQ(set->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 300);
        // CheckBooks() returns the problems it finds, so an empty result means that the books
        // agree.
        EXPECT_TRUE(CheckBooks(*set).isEmpty());
        // The last thirteen months up to today, and never a negative balance.
        const QDate today = QDate::currentDate();
        const QDateTime first = Database::toDateTime(set->scalar(QStringLiteral("SELECT min(inout_date) FROM charge_inout")));
        const QDateTime last = Database::toDateTime(set->scalar(QStringLiteral("SELECT max(inout_date) FROM charge_inout")));
        // Twelve months back from the first of this month makes thirteen calendar months with the
        // current one. On 2024-03-15 the limit is 2023-03-01.
        EXPECT_GE(first.date(), QDate(today.year(), today.month(), 1).addMonths(-12));
        EXPECT_GE(last.date(), today.addDays(-31));
        EXPECT_LE(last.date(), today);
        EXPECT_EQ(set->scalar(QStringLiteral("SELECT count(*) FROM charge_inout WHERE end_money < 0")).toInt(), 0);
    }
    // The second run with the same arguments is no error: it reports that the set exists and still
    // returns 0.
    ASSERT_EQ(RunCli(args, CliIo{o, e, {}}), 0);
    o.flush();
    EXPECT_TRUE(out.contains(QStringLiteral("exists:")));
}

TEST_P(CliTest, NoOutputLandsOnTheOpenSet)
{
    if (isPg())
        GTEST_SKIP() << "a server set has no file to overwrite";
    // Puts a voucher in the set, so that an overwritten file would be noticed in the count at the
    // end.
    ASSERT_EQ(addVoucher(QStringLiteral("2024-03-05 09:00:00"), QStringLiteral("200")).code, 0);
    // The set itself, its journal, and the set through another spelling of its path.
    const QString other = QFileInfo(sqliteFile).absolutePath() + QStringLiteral("/./") + QFileInfo(sqliteFile).fileName();
    // Three targets times two commands give six attempts. The spelling with "/./" names the same
    // file by a different string, so comparing the paths as text would not catch it.
    for (const QString &target : {sqliteFile, sqliteFile + QStringLiteral("-wal"), other}) {
        for (const char *command : {"backup", "export-ledger"}) {
            const Run r = cli({QString::fromLatin1(command), target});
            EXPECT_EQ(r.code, 1) << command << " " << target.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("不能写入帐套文件本身"))) << r.err.toStdString();
        }
    }
    // The messages alone do not prove that nothing was written; the set must still open, agree and
    // hold its voucher after all six refusals.
    EXPECT_EQ(cli({QStringLiteral("check")}).code, 0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 1);

    // Another database file is overwritten only when asked; an old backup is replaced as a backup.
    const QString foreign = dir.filePath(QStringLiteral("other.db"));
    // A copy that no one has open: the rule about the set itself no longer applies, only the one
    // about database files in general.
    ASSERT_TRUE(QFile::copy(sqliteFile, foreign));
    EXPECT_EQ(cli({QStringLiteral("export-ledger"), foreign}).code, 1);
    // A window's export is never written over a database file at all.
    EXPECT_TRUE(OutputFileRefusal(foreign).contains(QStringLiteral("是数据库文件")));
    // A path where nothing exists yet gets no refusal text, which means the export may go ahead.
    EXPECT_EQ(OutputFileRefusal(dir.filePath(QStringLiteral("journal.pdf"))), QString());
    EXPECT_EQ(cli({QStringLiteral("export-ledger"), foreign, QStringLiteral("--force")}).code, 0);
    const QString backup = dir.filePath(QStringLiteral("b.zbk"));
    ASSERT_EQ(cli({QStringLiteral("backup"), backup}).code, 0);
    // The second backup meets the file of the first and needs no --force, unlike the export over a
    // foreign database above.
    EXPECT_EQ(cli({QStringLiteral("backup"), backup}).code, 0);
}

TEST_P(CliTest, CsvCellsAreQuotedAndNeverRunAsFormulas)
{
    // One case each: a leading equals sign with quotes inside, a lone carriage return, a leading
    // minus, and plain text that needs no treatment.
    const QString summaries[] = {QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("两行\r说明"), QStringLiteral("-退款"),
                                 QStringLiteral("普通摘要")};
    int day = 5;
    for (const QString &summary : summaries) {
        // Counts the days from 05 to 08, padded to two digits, so each voucher has its own date.
        const QString date = QStringLiteral("2024-03-%1 09:00:00").arg(day++, 2, 10, QLatin1Char('0'));
        const Run r = cli({QStringLiteral("voucher"), QStringLiteral("add"), QStringLiteral("--account"), QStringLiteral("现金"),
                           QStringLiteral("--date"), date, QStringLiteral("--word"), QStringLiteral("收"),
                           QStringLiteral("--summary"), summary, QStringLiteral("--subject"), QStringLiteral("销售收入"),
                           QStringLiteral("--in"), QStringLiteral("10")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    const QString csv = cli({QStringLiteral("journal"), QStringLiteral("--account"), QStringLiteral("现金"),
                             QStringLiteral("--format"), QStringLiteral("csv")}).out;
    // Two rules meet in this cell. The apostrophe in front makes a spreadsheet read text and not a
    // formula, and since the cell holds quotes it is enclosed in quotes with the inner ones
    // doubled, so "x" becomes ""x"".
    EXPECT_TRUE(csv.contains(QStringLiteral(",\"'=HYPERLINK(\"\"x\"\")\","))) << csv.toStdString();
    // A carriage return without a line feed also has to force quotes, or a reader could take it
    // for the end of the row. No apostrophe is added, as the text starts harmlessly.
    EXPECT_TRUE(csv.contains(QStringLiteral(",\"两行\r说明\","))) << csv.toStdString();
    // A spreadsheet takes a leading minus as the start of a formula too, so it gets the same
    // apostrophe as the equals sign.
    EXPECT_TRUE(csv.contains(QStringLiteral(",\"'-退款\","))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral(",普通摘要,"))) << csv.toStdString();
}

// Changes a backup behind the program's back, as a crafted file would be.
static void TamperWithBackup(const QString &file, const QString &sql)
{
    {
        // A connection name of its own keeps this apart from the connections the test already has
        // open. The inner block destroys db and the query before removeDatabase(), since Qt wants
        // no object still using a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tamper"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tamper"));
}

TEST_P(CliTest, RestoreRefusesABackupMissingTablesOrWithWrongBalances)
{
    ASSERT_EQ(addVoucher(QStringLiteral("2024-03-05 09:00:00"), QStringLiteral("200")).code, 0);
    const QString good = dir.filePath(QStringLiteral("good.zbk"));
    ASSERT_EQ(cli({QStringLiteral("backup"), good}).code, 0);
    struct Case {
        const char *name, *sql, *says;
    };
    // The two balance cases break one rule from either side: opening plus receipts less payments
    // must give the stored balance. One shifts the vouchers' balances, the other the opening. The
    // table cases name the table that the message must mention.
    const Case cases[] = {
        {"no-vouchers.zbk", "DROP TABLE charge_inout", "缺少数据表 charge_inout"},
        {"no-dictionary.zbk", "DROP TABLE refcode", "缺少数据表 refcode"},
        {"wrong-balance.zbk", "UPDATE charge_inout SET end_money = end_money + 10000", "余额与收支记录不符"},
        {"wrong-opening.zbk", "UPDATE bankinfo SET begin_money = begin_money + 10000", "余额与收支记录不符"},
    };
    for (const Case &c : cases) {
        const QString crafted = dir.filePath(QString::fromLatin1(c.name));
        // Each case damages a fresh copy, so faults do not pile up and the good backup stays
        // intact for the last step.
        ASSERT_TRUE(QFile::copy(good, crafted));
        TamperWithBackup(crafted, QString::fromLatin1(c.sql));
        const Run r = cli({QStringLiteral("restore"), crafted});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 1) << c.name;
    }
    // The row count cannot show a changed balance, so the check confirms that the set kept its
    // figures. Restoring the good file then shows that the refusals came from the damage and not
    // from restoring as such.
    EXPECT_EQ(cli({QStringLiteral("check")}).code, 0);
    EXPECT_EQ(cli({QStringLiteral("restore"), good}).code, 0);
}

TEST_P(CliTest, InitIsAllOrNothing)
{
    // Fails while the new set is being filled, at the point where a half-built one could be left
    // behind.
    const auto failingFill = [](Database &) { throw DbError(QStringLiteral("disk full")); };
    if (isPg()) {
        PgParams server = pg;
        // PostgreSQL does not drop the database a connection is using, so the store connects to
        // the server's postgres database to create and drop the other.
        server.dbName = QStringLiteral("postgres");
        PostgresStore store(server);
        const QString name = QStringLiteral("init_all_or_nothing");
        // Clears what an interrupted earlier run may have left, or the exists() test below could
        // find an old set.
        store.drop(name);
        EXPECT_THROW(store.build(name, failingFill), DbError);
        EXPECT_FALSE(store.exists(name)) << "a failed build leaves no half set behind";
        // Looks from inside the fill step: the data is being written while the final name must not
        // exist yet, so no one can open a set that is only partly filled.
        store.build(name, [&](Database &db) {
            EXPECT_FALSE(store.exists(name)) << "the set appears only once complete";
            InitializeAccountSet(db);
        });
        EXPECT_TRUE(store.exists(name));
        store.drop(name);
        return;
    }
    const QString file = dir.filePath(QStringLiteral("new.kdb"));
    // Neither the final file nor the ".new" working file may remain, and the error itself must
    // still reach the caller.
    EXPECT_THROW(BuildSqliteSetFile(file, failingFill), DbError);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".new")));
    // What a killed init leaves (its working file) is no set and is cleared.
    QFile husk(file + QStringLiteral(".new"));
    // Gives the leftover some content, so that init meets a working file that is really in its
    // way.
    ASSERT_TRUE(husk.open(QIODevice::WriteOnly));
    husk.write(QByteArray(4096, '\0'));
    husk.close();
    QString out, err;
    QTextStream o(&out), e(&err);
    // Called directly because cli() would put the address of the test's own set in front.
    ASSERT_EQ(RunCli({QStringLiteral("init"), QStringLiteral("--set"), file}, CliIo{o, e, {}}), 0) << err.toStdString();
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".new")));
    // Success of init alone would not prove a usable set, so the new file is opened again and
    // checked.
    EXPECT_EQ(RunCli({QStringLiteral("--set"), file, QStringLiteral("check")}, CliIo{o, e, [] { return QString(); }}), 0);
}

TEST(CliForeignFile, IsRefusedAndLeftUntouched)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.kdb"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement, leaving a file of zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString other = dir.filePath(QStringLiteral("other.db"));
    {
        // This one is a proper SQLite database with a table of its own, so it has to be refused
        // for what it contains and not because it cannot be read.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE notes (t TEXT)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    for (const QString &file : {empty, other}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The bytes are kept for comparison after the refusal. The file is closed in between, so
        // the command meets it without an open handle from the test.
        const QByteArray before = f.readAll();
        f.close();
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(RunCli({QStringLiteral("--set"), file, QStringLiteral("check")}, CliIo{o, e, [] { return QString(); }}), 1);
        e.flush();
        EXPECT_TRUE(err.contains(QStringLiteral("不是Kovrel帐套文件"))) << err.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << file.toStdString() << " was changed";
        // SQLite can leave a "-wal" file beside a database without changing the database itself,
        // so equal bytes alone would not prove that it was left untouched.
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
    }
}

TEST_P(CliTest, CarelessArgumentsAreRefusedNotGuessed)
{
    struct Case {
        QStringList args;
        const char *says;
    };
    const QString in = QStringLiteral("--in");
    // In order: a misspelt option, an option that belongs to other commands, a missing value, a
    // value given to a flag, an option repeated even with the same value, and an amount that is
    // well formed but too large.
    const Case cases[] = {
        {{QStringLiteral("journal"), QStringLiteral("--account"), QStringLiteral("现金"), QStringLiteral("--ammount"), QStringLiteral("5")},
         "unknown option: --ammount"},
        {{QStringLiteral("check"), QStringLiteral("--force")}, "unknown option: --force"},
        {{QStringLiteral("journal"), QStringLiteral("--account")}, "--account needs a value"},
        {{QStringLiteral("backup"), QStringLiteral("--force=yes"), QStringLiteral("x.zbk")}, "--force takes no value"},
        {{QStringLiteral("journal"), QStringLiteral("--account"), QStringLiteral("现金"), QStringLiteral("--account"), QStringLiteral("现金")},
         "--account given twice"},
        {{QStringLiteral("voucher"), QStringLiteral("add"), QStringLiteral("--account"), QStringLiteral("现金"), QStringLiteral("--date"),
          QStringLiteral("2024-03-05"), QStringLiteral("--word"), QStringLiteral("收"), QStringLiteral("--summary"), QStringLiteral("s"),
          QStringLiteral("--subject"), QStringLiteral("s"), in, QStringLiteral("9999999999999.99")},
         "bad amount for --in"},
    };
    for (const Case &c : cases) {
        const Run r = cli(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 0);

    // A flag never swallows the word after it.
    const QString file = dir.filePath(QStringLiteral("after-flag.zbk"));
    // Were the file name taken as the value of --force, backup would be left without a target. The
    // file must therefore exist under the name given after the flag.
    EXPECT_EQ(cli({QStringLiteral("backup"), QStringLiteral("--force"), file}).code, 0);
    EXPECT_TRUE(QFile::exists(file));

    // The password comes before any word on whether a voucher, an account or
    // a file exists, and before a line of the books.
    ASSERT_EQ(addVoucher(QStringLiteral("2024-03-05 09:00:00"), QStringLiteral("200")).code, 0);
    qputenv("KOVREL_PASSWORD", "wrong");
    const QString journal = QStringLiteral("journal"), account = QStringLiteral("--account");
    // Mixes names that exist with names that do not, and valid formats with an unknown one. The
    // answer must be the same for each, so that without the password nobody learns which accounts,
    // vouchers or files there are.
    for (const QStringList &args : {QStringList{QStringLiteral("voucher"), QStringLiteral("delete"), QStringLiteral("NOSUCHVOUCHER")},
                                    QStringList{QStringLiteral("restore"), dir.filePath(QStringLiteral("nosuch.zbk"))},
                                    QStringList{journal, account, QStringLiteral("没有的帐户")},
                                    QStringList{journal, account, QStringLiteral("现金")},
                                    QStringList{journal, account, QStringLiteral("现金"), QStringLiteral("--format"), QStringLiteral("csv")},
                                    QStringList{journal, account, QStringLiteral("现金"), QStringLiteral("--format"), QStringLiteral("xml")},
                                    QStringList{QStringLiteral("voucher"), QStringLiteral("add"), account, QStringLiteral("没有的帐户"),
                                                QStringLiteral("--date"), QStringLiteral("2024-03-06 09:00:00"), QStringLiteral("--word"),
                                                QStringLiteral("收"), QStringLiteral("--summary"), QStringLiteral("s"),
                                                QStringLiteral("--subject"), QStringLiteral("s"), QStringLiteral("--in"), QStringLiteral("1")}}) {
        const Run r = cli(args);
        EXPECT_EQ(r.err.trimmed(), QStringLiteral("kovrel-cli: 密码不正确")) << args.join(u' ').toStdString();
        // No journal row or csv header may come out before the password has been accepted.
        EXPECT_TRUE(r.out.isEmpty()) << args.join(u' ').toStdString();
    }
    // Set back so that the demo command below gets past the sign-in and is judged on the account
    // name.
    qputenv("KOVREL_PASSWORD", "");

    // The demo never adds a second account of a name the set already has.
    const Run demo = cli({QStringLiteral("demo"), QStringLiteral("--accounts"), QStringLiteral("2"), QStringLiteral("--vouchers"),
                          QStringLiteral("10")});
    EXPECT_EQ(demo.code, 1);
    EXPECT_TRUE(demo.err.contains(QStringLiteral("已有名为“现金”的帐户"))) << demo.err.toStdString();
    // Only the account from SetUp() is left: the clash on one name stops the demo before it adds
    // any of its accounts.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM bankinfo")).toInt(), 1);
}

// Starts the real program because RunCli() takes arguments that are already QStrings; raw bytes
// only exist on an actual command line.
TEST(CliProgram, RefusesArgumentsThatAreNotUtf8)
{
    QProcess p;
    // The shell hands over the lone byte 0xE9 (Latin-1 "é"), which is no UTF-8.
    p.setProgram(QStringLiteral("/bin/sh"));
    // With sh -c the first argument after the script becomes $0, here the program's path, and exec
    // replaces the shell, so the exit code is the program's own. printf turns the octal 351 into
    // the byte: 3 * 64 + 5 * 8 + 1 = 233 = 0xE9.
    p.setArguments({QStringLiteral("-c"), QStringLiteral("exec \"$0\" --set x.kdb account add --name \"$(printf 'caf\\351')\""),
                    QStringLiteral(KOVREL_CLI_PROGRAM)});
    p.start();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("not valid UTF-8"));
}

TEST_P(CliTest, ServerConnectionsKeepWhatTheConnectionStringAsks)
{
    if (!isPg())
        GTEST_SKIP() << "the connection string is the server's";
    // The server password goes through the environment, since --pg refuses one inside the
    // connection string, as the last case below shows.
    qputenv("PGPASSWORD", pg.password.toUtf8());
    // cli() composes its connection string without extra settings, so this runs the command with
    // the complete string it is given and returns the exit code with the error text.
    auto run = [&](const QString &conninfo) {
        QString out, err;
        QTextStream o(&out), e(&err);
        const int code = RunCli({QStringLiteral("--pg"), conninfo, QStringLiteral("check")}, CliIo{o, e, [] { return QString(); }});
        e.flush();
        return std::make_pair(code, err);
    };
    // The quoted value contains a space, so the string has to be split by libpq's quoting rules
    // and not simply at blanks.
    EXPECT_EQ(run(serverConnInfo(QStringLiteral("sslmode=disable connect_timeout=5 application_name='kovrel check'"))).first, 0);
    struct Case {
        QString extra;
        const char *says;
    };
    // The bad value "sometimes" and the misspelt name sslmdoe are separate cases: were an unknown
    // name ignored, the connection would go on without the encryption that was asked for. The
    // password in the last case is the right one and is refused all the same.
    const Case cases[] = {
        // The test server speaks no TLS: asked for, the connection fails instead of going on in the clear.
        {QStringLiteral("sslmode=require"), "SSL"},
        {QStringLiteral("sslmode=verify-full sslrootcert=/nonexistent/root.crt"), "SSL"},
        {QStringLiteral("sslmode=sometimes"), "sslmode"},
        {QStringLiteral("sslmdoe=require"), "未知的数据库连接参数：sslmdoe"},
        {QStringLiteral("password=%1").arg(pg.password), "--pg takes no password"},
    };
    for (const Case &c : cases) {
        const auto [code, err] = run(serverConnInfo(c.extra));
        // Some cases fail on the arguments and others only while connecting, so any code but 0 is
        // accepted and the message tells them apart.
        EXPECT_NE(code, 0) << c.extra.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << c.extra.toStdString() << ": " << err.toStdString();
    }
}
