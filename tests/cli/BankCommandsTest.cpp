/*
 * Runs the bank commands for statement import, reconciliation and automatic matching, and compares
 * what they print with the database and with the services' own results. Most tests go through
 * cli() in the test's process; the last one starts two real programs that compete for one account.
 * Accounts are opened by command and clerks are inserted by SQL, while the statement files are
 * written to the test's directory. The sign-in password travels in the KOVREL_PASSWORD environment
 * variable, which SetUp() sets before any command runs.
 */
#include "CliRunner.h"

#include "data/Rights.h"
#include "funds/RunningBalance.h"
#include "reconcile/ReconcileService.h"
#include "reconcile/ReconciliationFixture.h"
#include "reconcile/ReconciliationStatement.h"

#include <QFile>
#include <QProcess>
#include <QThread>

class BankCommandsTest : public CliRunTest {
protected:
    void SetUp() override
    {
        // Goes straight to DbTest::SetUp() because CliRunTest adds no SetUp() of its own.
        DbTest::SetUp();
        // The environment belongs to the whole process, so the variable is set anew for each test
        // and a value left by an earlier one cannot carry over.
        qputenv("KOVREL_PASSWORD", "");
    }

    // Opens an account through the command itself and returns the printed id, trimmed, which tests
    // bind as bank_id. The opening of 10000 is the base on which the statement balances build. A
    // failure is reported with EXPECT because gtest's ASSERT macros only work in functions
    // returning void.
    QString account(const char *name, const char *kind = "bank")
    {
        const Run r = cli({QStringLiteral("account"), QStringLiteral("add"), QStringLiteral("--name"), QString::fromUtf8(name),
                           QStringLiteral("--kind"), QString::fromLatin1(kind), QStringLiteral("--opening"),
                           QStringLiteral("10000"), QStringLiteral("--start"), QStringLiteral("2024-03-01")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r.out.trimmed();
    }

    // Returns the full path for use as a command argument. The QFile closes when the function
    // returns, which flushes the content before a command reads it.
    QString writeFile(const char *name, const QByteArray &content)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    // A clerk with the administrator's (empty) password and the rights named.
    void addClerk(const QStringList &rights)
    {
        // The administrator's stored password value is copied as it stands, so the clerk signs in
        // with the same password and the test need not know how it is stored.
        db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, password, type) VALUES ('u1', 'clerk', '职员', ?, '1')"),
                 {db->scalar(QStringLiteral("SELECT password FROM userinfo WHERE user_no = 'admin'"))});
        // Callers name rights by objectname, such as N46, but GrantRight() is given the id of the
        // secuobject row, hence the lookup for each.
        for (const QString &r : rights)
            GrantRight(*db, QStringLiteral("u1"),
                       db->scalar(QStringLiteral("SELECT id FROM secuobject WHERE objectname = ?"), {r}).toString());
    }

    // Counts over all accounts, so a test that imports into two of them must expect the sum.
    int lines() { return db->scalar(QStringLiteral("SELECT count(*) FROM check_bank")).toInt(); }
};
KOVREL_ENGINES(BankCommandsTest);

TEST_P(BankCommandsTest, ImportingAStatementFileTwiceAddsNothingTheSecondTime)
{
    account("工行");
    account("现金", "cash");
    // Each balance follows from the one before: 10,000 + 12,000 = 22,000, less 15 = 21,985, less
    // 5,000 = 16,985. Credits raise it because this is the bank's view of the account. Amounts
    // with a thousands comma are quoted, or the comma would split the cell.
    const QString csv = writeFile("march.csv", "交易日期,摘要,凭证号,借方发生额,贷方发生额,余额\n"
                                               "2024-03-01,货款,0001,,\"12,000.00\",\"22,000.00\"\n"
                                               "2024-03-02,手续费,,15.00,,\"21,985.00\"\n"
                                               "2024-03-05,支付材料款,10203040,\"5,000.00\",,\"16,985.00\"\n");
    auto import = [&](QStringList extra) {
        return cli(QStringList{QStringLiteral("statement"), QStringLiteral("import"), csv, QStringLiteral("--account"),
                               QStringLiteral("工行")}
                   + extra);
    };

    // Refused as the dialog refuses, nothing written.
    struct Refusal {
        QStringList args;
        const char *message;
    };
    const Refusal refusals[] = {
        {{QStringLiteral("--format"), QStringLiteral("ofx")}, "不是OFX格式的对账单"},
        {{QStringLiteral("--format"), QStringLiteral("pdf")}, "--format is auto, csv, xlsx, ofx or camt"},
        {{QStringLiteral("--operator"), QStringLiteral("clerk")}, "没有此功能的权限"},
    };
    // The clerk can sign in and holds two rights, yet neither of them allows an import, so the
    // third refusal is about rights and not the password.
    addClerk({QStringLiteral("N46"), QStringLiteral("N47")});
    // Lines are not counted here; the dry run below reports "already imported 0", which would fail
    // had one of these runs stored something.
    for (const Refusal &r : refusals) {
        const Run run = import(r.args);
        EXPECT_NE(run.code, 0);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(r.message))) << run.err.toStdString();
    }
    const Run junk = cli({QStringLiteral("statement"), QStringLiteral("import"), writeFile("notes.dat", "hello"),
                          QStringLiteral("--account"), QStringLiteral("工行")});
    EXPECT_TRUE(junk.err.contains(QStringLiteral("无法识别文件的格式"))) << junk.err.toStdString();
    // The same file is accepted for 工行 further down, so this refusal can only come from the
    // account's kind.
    const Run cash = cli({QStringLiteral("statement"), QStringLiteral("import"), csv, QStringLiteral("--account"),
                          QStringLiteral("现金")});
    EXPECT_TRUE(cash.err.contains(QStringLiteral("not a bank account: 现金")));

    // A dry run reads and compares like a real import and says "to import" where the real one says
    // "imported", but leaves check_bank empty.
    Run r = import({QStringLiteral("--dry-run")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("read 3, already imported 0, to import 3\n"));
    EXPECT_EQ(lines(), 0);

    r = import({});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("read 3, already imported 0, imported 3\n"));
    EXPECT_EQ(r.err, QString()); // the file's balances are the statement's
    EXPECT_EQ(lines(), 3);
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM check_bank WHERE invoice_no = '10203040'"))),
              M("16985"));
    // The file has no column for the payment type, so this value is filled in by the import.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT pay_type FROM check_bank WHERE invoice_no = '0001'")).toString(),
              QStringLiteral("网上银行"));

    // All three lines are recognised as already present. Only the start of the output is compared,
    // since more text may follow the counts.
    r = import({});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("read 3, already imported 3, imported 0\n"))) << r.out.toStdString();
    EXPECT_EQ(lines(), 3);

    // A file of another account is what the dialog asks about before
    // importing: here it takes --force.
    ASSERT_EQ(cli({QStringLiteral("account"), QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("建行"),
                   QStringLiteral("--kind"), QStringLiteral("bank"), QStringLiteral("--opening"), QStringLiteral("10000"),
                   QStringLiteral("--start"), QStringLiteral("2024-03-01"), QStringLiteral("--bank-no"),
                   QStringLiteral("6222020200112233445")}).code, 0);
    // This file states an account number above its header, ending in 8888, while 建行 was opened
    // with one ending in 3445. The March file named no account, so there was nothing to compare.
    const QStringList other = {QStringLiteral("statement"), QStringLiteral("import"),
                               writeFile("other.csv", "账号：6222000099998888\n交易日期,摘要,借方发生额,贷方发生额\n2024-03-01,货款,,100.00\n"),
                               QStringLiteral("--account"), QStringLiteral("建行")};
    r = cli(other);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--force imports it anyway"))) << r.err.toStdString();
    EXPECT_EQ(lines(), 3);
    // Only the flag is added to the refused command. The one new line brings the total from 3 to
    // 4.
    r = cli(other + QStringList{QStringLiteral("--force")});
    EXPECT_EQ(r.out, QStringLiteral("read 1, already imported 0, imported 1\n")) << r.err.toStdString();
    EXPECT_EQ(lines(), 4);
}

TEST_P(BankCommandsTest, TheReconciliationStatementIsTheServicesOwn)
{
    const ReconciliationFixture f = ReconciliationFixture::Build(*db);
    // The expected figures are taken from the service on the same database, so the command is held
    // to printing them and not to a calculation of its own.
    const ReconciliationStatement s = ReconciliationStatementService(*db).statement(f.account, ReconciliationFixture::Cutoff());
    const QStringList args = {QStringLiteral("reconciliation"), QStringLiteral("--account"), QStringLiteral("工行基本户"),
                              QStringLiteral("--date"), QStringLiteral("2024-03-31")};
    const Run csv = cli(args + QStringList{QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    const QStringList rows = csv.out.trimmed().split(u'\n');
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("account,cutoff,journal_balance,statement_balance,bank_received,bank_paid,books_received,"
                                      "books_paid,books_adjusted,bank_adjusted,difference,agrees"));
    using K = OutstandingKind;
    // Built in the order of the header's columns; the closing "yes" belongs to agrees, the one
    // column after the amounts.
    QStringList expected{QStringLiteral("工行基本户"), QStringLiteral("2024-03-31")};
    for (Money m : {s.journalBalance, s.statementBalance, s.subtotal(K::BankReceived), s.subtotal(K::BankPaid),
                    s.subtotal(K::BooksReceived), s.subtotal(K::BooksPaid), s.booksAdjusted(), s.bankAdjusted(), s.difference()})
        expected << m.toString();
    expected << QStringLiteral("yes");
    EXPECT_EQ(rows[1].split(u','), expected);
    // Pins the figures themselves, which comparing with the service cannot do. Books: 16,600 + 860
    // - 35 = 17,425. Bank: 14,625 + 3,600 - 800 = 17,425. The difference is therefore 0.00.
    EXPECT_EQ(rows[1], QStringLiteral("工行基本户,2024-03-31,16600.00,14625.00,860.00,35.00,3600.00,800.00,17425.00,17425.00,0.00,yes"));

    // Without --format the output is a table for reading, with thousands separators; the csv form
    // leaves them out, so its row can be split at commas.
    const Run table = cli(args);
    EXPECT_TRUE(table.out.contains(QStringLiteral("调节后余额相符"))) << table.out.toStdString();
    EXPECT_TRUE(table.out.contains(QStringLiteral("17,425.00")));

    // A wrong statement balance shows as the difference with its reason.
    db->exec(QStringLiteral("UPDATE check_bank SET end_money = end_money - ? WHERE id = ?"), {QVariant::fromValue(M("100")), f.fee});
    const Run wrong = cli(args);
    EXPECT_TRUE(wrong.out.contains(QStringLiteral("调节后余额不符，相差 100.00"))) << wrong.out.toStdString();
    EXPECT_TRUE(wrong.out.contains(QStringLiteral("对账单的余额记录有误")));

    // N46 alone does not open the reconciliation statement.
    addClerk({QStringLiteral("N46")});
    const Run refused = cli(QStringList{QStringLiteral("--operator"), QStringLiteral("clerk")} + args);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("没有此功能的权限")));
}

TEST_P(BankCommandsTest, TheMatcherRunsWithTheConditionsTheAccountRemembers)
{
    const QString bank = account("工行");
    // Dates are counted back from the database's clock, so the entries lie in the last few days
    // whenever the test runs.
    const QDate today = db->ServerNow().date();
    // The voucher receives 500 and the line below carries the same 500 in out_money, because a
    // receipt in the books is a credit on the bank's side. The dates are a day apart and the
    // numbers, A1 and B2, differ, so number agreement is what keeps the two from pairing.
    db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, in_money, out_money, invoice_no, state, check_state) "
                            "VALUES ('v1', ?, ?, ?, 0, 'A1', '1', '0')"),
             {bank, today.addDays(-5).startOfDay().addSecs(3600), QVariant::fromValue(M("500"))});
    db->exec(QStringLiteral("INSERT INTO check_bank (id, bank_id, inout_date, in_money, out_money, invoice_no, state, check_state) "
                            "VALUES ('l1', ?, ?, 0, ?, 'B2', '1', '0')"),
             {bank, today.addDays(-4).startOfDay(), QVariant::fromValue(M("500"))});
    const QStringList args = {QStringLiteral("reconcile"), QStringLiteral("auto"), QStringLiteral("--account"), QStringLiteral("工行")};

    Run r = cli(args); // numbers must agree by default, and they do not
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("系统已经自动对账！ paired 0 of 1 vouchers\n"));

    ReconcileService s(*db);
    // Starts from the saved options so that only sameNumber changes. They are stored for the
    // account, and the next run picks them up with no extra argument.
    ReconcileService::MatchOptions o = s.savedOptions(bank);
    o.sameNumber = false;
    s.rememberOptions(o);
    r = cli(args);
    // One line per pair: voucher date, statement date, amount, voucher number, voucher id,
    // statement line id.
    EXPECT_EQ(r.out, QStringLiteral("%1\t%2\t500.00\tA1\tv1\tl1\n系统已经自动对账！ paired 1 of 1 vouchers\n")
                         .arg(today.addDays(-5).toString(QStringLiteral("yyyy-MM-dd")),
                              today.addDays(-4).toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT check_id FROM check_bank WHERE id = 'l1'")).toString(), QStringLiteral("v1"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT check_user FROM charge_inout WHERE id = 'v1'")).toString(),
              db->scalar(QStringLiteral("SELECT user_name FROM userinfo WHERE user_no = 'admin'")).toString());

    // With nothing left unpaired the message differs from the first run, which had a voucher to
    // try and paired 0 of 1.
    r = cli(args);
    EXPECT_EQ(r.out, QStringLiteral("系统没有找到需要自动对账的数据，请检查您设置的自动对账条件！\n"));
    // Tomorrow lies after the end date the command uses when none is given.
    r = cli(args + QStringList{QStringLiteral("--from"), today.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
    EXPECT_TRUE(r.err.contains(QStringLiteral("对账的起始日期大于终止日期")));
}

TEST_P(BankCommandsTest, TwoCashiersImportingOneFileAtOnceAddItOnce)
{
    const QString bank = account("工行");
    QByteArray content = "交易日期,摘要,借方发生额,贷方发生额\n";
    // Days run from 1 to 28 and start again, so each date exists, while the summary and amount
    // make each line distinct. For i = 30 the line is 2024-03-03, 货款30, 130.00.
    for (int i = 0; i < 200; ++i)
        content += QStringLiteral("2024-03-%1,货款%2,,%3.00\n").arg(1 + i % 28, 2, 10, QChar(u'0')).arg(i).arg(100 + i).toUtf8();
    const QString file = writeFile("march.csv", content);

    // Both programs read the file while the account is held, then queue for it.
    auto gate = openAnother(QStringLiteral("gate"));
    // PostgreSQL can lock just the account's row. SQLite has no row locks, so BEGIN IMMEDIATE
    // takes the one write lock of the whole file at once.
    if (gate->isPostgres()) {
        gate->exec(QStringLiteral("BEGIN"));
        gate->exec(QStringLiteral("SELECT id FROM bankinfo WHERE id = ? FOR UPDATE"), {bank});
    } else {
        gate->exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    QStringList args = isPg() ? QStringList{QStringLiteral("--pg"), serverConnInfo()} : QStringList{QStringLiteral("--set"), sqliteFile};
    args << QStringLiteral("statement") << QStringLiteral("import") << file << QStringLiteral("--account") << QStringLiteral("工行");
    // A copy of the environment is changed, so the server password reaches both child programs
    // without touching the test's own process.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVREL_PASSWORD"), QString());
    env.insert(QStringLiteral("PGPASSWORD"), pg.password);
    QProcess a, b;
    for (QProcess *p : {&a, &b}) {
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(KOVREL_CLI_PROGRAM), args);
        ASSERT_TRUE(p->waitForStarted());
    }
    // Gives both programs time to start, read the file and arrive at the lock. Released too early,
    // one could finish before the other begins, and the two would never meet.
    QThread::msleep(1500);
    gate->exec(QStringLiteral("COMMIT"));
    int imported = 0;
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        // For "read 200, already imported 0, imported 200" the split at "imported " gives "read
        // 200, already ", "0, " and "200"; part 2 is the count of new lines. Either program may
        // win, so only the sum is fixed.
        imported += out.section(QStringLiteral("imported "), 2, 2).section(u'\n', 0, 0).toInt();
    }
    EXPECT_EQ(imported, 200);
    EXPECT_EQ(lines(), 200);
    // The count alone would not show running balances spoiled by interleaved writes, so the stored
    // chain is verified too.
    EXPECT_FALSE(VerifyBalances(*db, Ledger::StatementLines, bank).has_value());
}
