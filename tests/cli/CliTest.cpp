#include "support/TestDb.h"

#include "cli/Cli.h"
#include "data/AccountRegistry.h"
#include "data/AccountSetStore.h"
#include "data/Options.h"
#include "funds/BookCheck.h"
#include "funds/DemoBooks.h"
#include "funds/VoucherService.h"

#include <QProcess>
#include <QStandardPaths>

class CliTest : public DbTest {
protected:
    struct Run {
        int code;
        QString out, err;
    };

    Run cli(QStringList args)
    {
        if (isPg())
            args = QStringList{QStringLiteral("--pg"), QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                                           .arg(pg.host).arg(pg.port).arg(pg.dbName, pg.user, pg.password)}
                   + args;
        else
            args = QStringList{QStringLiteral("--set"), sqliteFile} + args;
        QString out, err;
        QTextStream o(&out), e(&err);
        const int code = RunCli(args, CliIo{o, e, [] { return QString(); }});
        o.flush();
        e.flush();
        return {code, out, err};
    }

    void SetUp() override
    {
        DbTest::SetUp();
        qputenv("KOVREL_PASSWORD", "");
        ASSERT_EQ(cli({QStringLiteral("account"), QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("现金"),
                       QStringLiteral("--kind"), QStringLiteral("cash"), QStringLiteral("--opening"), QStringLiteral("1000"),
                       QStringLiteral("--start"), QStringLiteral("2024-03-01")}).code, 0);
    }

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
    EXPECT_EQ(added.out.trimmed().size(), 18);
    ASSERT_EQ(addVoucher(QStringLiteral("2024-03-05 11:00:00"), QStringLiteral("50"), QStringLiteral("--out")).code, 0);

    struct Refusal { QString date, amount; const char *account; int code; const char *message; };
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
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 2);

    const Run csv = cli({QStringLiteral("journal"), QStringLiteral("--account"), QStringLiteral("现金"), QStringLiteral("--format"),
                         QStringLiteral("csv")});
    ASSERT_EQ(csv.code, 0);
    const QStringList lines = csv.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("id,inout_date,voucher_word,voucher_no,summary,in_money,out_money,end_money,io_type"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",2024-03-05 09:00:00,收,001,收款,200.00,0.00,1200.00,1"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",50.00,1150.00,1"))) << lines[2].toStdString();

    // Moving and deleting keep the books sound.
    const QString id = added.out.trimmed();
    EXPECT_EQ(cli({QStringLiteral("voucher"), QStringLiteral("move"), id, QStringLiteral("--date"), QStringLiteral("2024-03-07 10:00:00")}).code, 0);
    EXPECT_EQ(cli({QStringLiteral("check")}).code, 0);
    EXPECT_EQ(cli({QStringLiteral("voucher"), QStringLiteral("delete"), id}).code, 0);
    EXPECT_EQ(cli({QStringLiteral("voucher"), QStringLiteral("delete"), id}).code, 1);
    EXPECT_EQ(cli({QStringLiteral("check")}).out, QString());
}

TEST_P(CliTest, OperatorsNeedTheirPasswordAndRights)
{
    qputenv("KOVREL_PASSWORD", "wrong");
    Run r = cli({QStringLiteral("check")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("kovrel-cli: 密码不正确"));
    qputenv("KOVREL_PASSWORD", "");
    db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, password, type) VALUES ('u1', 'clerk', '职员', ?, '1')"),
             {db->scalar(QStringLiteral("SELECT password FROM userinfo WHERE user_no = 'admin'"))});
    r = cli({QStringLiteral("--operator"), QStringLiteral("clerk"), QStringLiteral("account"), QStringLiteral("list")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("没有此功能的权限")));
    EXPECT_EQ(cli({QStringLiteral("--operator"), QStringLiteral("ghost"), QStringLiteral("check")}).code, 1);
    EXPECT_EQ(cli({QStringLiteral("frobnicate")}).code, 2);
}

TEST_P(CliTest, CheckFindsABalanceChangedBehindTheProgramsBack)
{
    DemoOptions o;
    o.accounts = 3;
    o.vouchers = 600;
    o.from = QDate(2024, 3, 1);
    const DemoSummary s = BuildDemoBooks(*db, o);
    EXPECT_EQ(s.vouchers, 600);
    EXPECT_GT(s.statementLines, 0);
    Run clean = cli({QStringLiteral("check")});
    EXPECT_EQ(clean.code, 0) << clean.out.toStdString();
    EXPECT_EQ(clean.out, QString());

    db->exec(QStringLiteral("UPDATE charge_inout SET end_money = end_money + 1 WHERE id = "
                            "(SELECT max(id) FROM charge_inout)"));
    db->exec(QStringLiteral("INSERT INTO account_money_rel (id, rel_id) VALUES ('r1', 'nowhere')"));
    const Run damaged = cli({QStringLiteral("check")});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_EQ(damaged.out.count(QStringLiteral("balance: journal")), 1) << damaged.out.toStdString();
    EXPECT_TRUE(damaged.out.contains(QStringLiteral("dangling: settlement line of a missing item r1")));
}

TEST_P(CliTest, LedgerExportBalancesAgreeWithTheJournal)
{
    const QString ledger = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    if (ledger.isEmpty())
        GTEST_SKIP() << "ledger is not installed";
    DemoOptions o;
    o.accounts = 2;
    o.vouchers = 300;
    o.from = QDate(2024, 3, 1);
    BuildDemoBooks(*db, o);
    const QString file = dir.filePath(QStringLiteral("books.ledger"));
    ASSERT_EQ(cli({QStringLiteral("export-ledger"), file}).code, 0);
    QProcess p;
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
    EXPECT_EQ(checked, 3);
}

TEST_P(CliTest, BackupAndRestoreRoundTrip)
{
    ASSERT_EQ(addVoucher(QStringLiteral("2024-03-05 09:00:00"), QStringLiteral("200")).code, 0);
    const QString file = dir.filePath(QStringLiteral("books.zbk"));
    ASSERT_EQ(cli({QStringLiteral("backup"), file}).code, 0);
    ASSERT_EQ(addVoucher(QStringLiteral("2024-03-06 09:00:00"), QStringLiteral("5")).code, 0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 2);
    const Run restored = cli({QStringLiteral("restore"), file});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 1);
    EXPECT_EQ(cli({QStringLiteral("check")}).code, 0);

    // A file that is not a backup changes nothing.
    QFile junk(dir.filePath(QStringLiteral("junk.zbk")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a backup");
    junk.close();
    const Run bad = cli({QStringLiteral("restore"), junk.fileName()});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 1);
}

TEST(CliDemoSet, CreatesARegisteredDemoSetOnce)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Data"));
    QString out, err;
    QTextStream o(&out), e(&err);
    const QStringList args{QStringLiteral("demo-set"), QStringLiteral("--folder"), folder, QStringLiteral("--vouchers"),
                           QStringLiteral("300")};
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
        EXPECT_TRUE(CheckBooks(*set).isEmpty());
    }
    ASSERT_EQ(RunCli(args, CliIo{o, e, {}}), 0);
    o.flush();
    EXPECT_TRUE(out.contains(QStringLiteral("exists:")));
}

TEST_P(CliTest, NoOutputLandsOnTheOpenSet)
{
    if (isPg())
        GTEST_SKIP() << "a server set has no file to overwrite";
    ASSERT_EQ(addVoucher(QStringLiteral("2024-03-05 09:00:00"), QStringLiteral("200")).code, 0);
    // The set itself, its journal, and the set through another spelling of its path.
    const QString other = QFileInfo(sqliteFile).absolutePath() + QStringLiteral("/./") + QFileInfo(sqliteFile).fileName();
    for (const QString &target : {sqliteFile, sqliteFile + QStringLiteral("-wal"), other}) {
        for (const char *command : {"backup", "export-ledger"}) {
            const Run r = cli({QString::fromLatin1(command), target});
            EXPECT_EQ(r.code, 1) << command << " " << target.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("不能写入帐套文件本身"))) << r.err.toStdString();
        }
    }
    EXPECT_EQ(cli({QStringLiteral("check")}).code, 0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 1);

    // Another database file is overwritten only when asked; an old backup is replaced as a backup.
    const QString foreign = dir.filePath(QStringLiteral("other.db"));
    ASSERT_TRUE(QFile::copy(sqliteFile, foreign));
    EXPECT_EQ(cli({QStringLiteral("export-ledger"), foreign}).code, 1);
    EXPECT_EQ(cli({QStringLiteral("export-ledger"), foreign, QStringLiteral("--force")}).code, 0);
    const QString backup = dir.filePath(QStringLiteral("b.zbk"));
    ASSERT_EQ(cli({QStringLiteral("backup"), backup}).code, 0);
    EXPECT_EQ(cli({QStringLiteral("backup"), backup}).code, 0);
}

TEST_P(CliTest, CsvCellsAreQuotedAndNeverRunAsFormulas)
{
    const QString summaries[] = {QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("两行\r说明"), QStringLiteral("-退款"),
                                 QStringLiteral("普通摘要")};
    int day = 5;
    for (const QString &summary : summaries) {
        const QString date = QStringLiteral("2024-03-%1 09:00:00").arg(day++, 2, 10, QLatin1Char('0'));
        const Run r = cli({QStringLiteral("voucher"), QStringLiteral("add"), QStringLiteral("--account"), QStringLiteral("现金"),
                           QStringLiteral("--date"), date, QStringLiteral("--word"), QStringLiteral("收"),
                           QStringLiteral("--summary"), summary, QStringLiteral("--subject"), QStringLiteral("销售收入"),
                           QStringLiteral("--in"), QStringLiteral("10")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    const QString csv = cli({QStringLiteral("journal"), QStringLiteral("--account"), QStringLiteral("现金"),
                             QStringLiteral("--format"), QStringLiteral("csv")}).out;
    EXPECT_TRUE(csv.contains(QStringLiteral(",\"'=HYPERLINK(\"\"x\"\")\","))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral(",\"两行\r说明\","))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral(",\"'-退款\","))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral(",普通摘要,"))) << csv.toStdString();
}
