/*
 * Gives each database test an account set of its own, made by copying a template that is built at
 * most once per engine in a test program. SetUp copies the template (a file copy on SQLite, CREATE
 * DATABASE … TEMPLATE on PostgreSQL) and opens `db` on the copy; TearDown closes it. The remaining
 * helpers write operators, accounts and vouchers through that open connection, so they work only
 * between the two. The templates and the PostgreSQL admin connection are function-local statics,
 * created when a test first needs them.
 */
#include "TestDb.h"

#include "data/AccountSetInit.h"
#include "data/Identifiers.h"
#include "data/Rights.h"
#include "data/Session.h"
#include "funds/VoucherService.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString pgEnv()
{
    return qEnvironmentVariable("KOVREL_TEST_PG");
}

// One counter serves every base, so no name repeats within a program: the first SQLite test takes
// template_0 for the template and then test_1.
QString uniqueName(const char *base)
{
    static QAtomicInt n;
    return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(n.fetchAndAddRelaxed(1));
}

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).baseName();
}

// A new set costs a second (reference tables, a password hash); each test
// program builds one per engine and every test starts from a copy of it.
const QString &sqliteTemplate()
{
    // Static like the path, so the folder and the template in it last until the program ends.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("template.kdb"));
        auto db = Database::openSqlite(file, uniqueName("template"));
        InitializeAccountSet(*db, QStringLiteral("测试单位"));
        // Tests copy template.kdb alone. Emptying the write-ahead log into it and then leaving WAL
        // mode puts all rows into that one file; pages still in a -wal file would be lost to the
        // copies.
        db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        return file;
    }();
    return path;
}

// Each test program gets its own databases, so programs may run side by side:
// <base>_<program>_tmpl (built once per run) and <base>_<program> (a fresh
// copy of it for every test).
struct PgPlace {
    PgParams work;
    QString templateName;
    // Stays connected to the `postgres` database, because PostgreSQL can't drop the database a
    // session is connected to.
    std::unique_ptr<Database> admin;
};

PgPlace &pgPlace()
{
    static PgPlace place = [] {
        PgPlace p;
        const PgParams base = PgParams::fromConnInfo(pgEnv());
        // With dbname=acc and a program called FundsTest, the tests work in acc_FundsTest and copy
        // from acc_FundsTest_tmpl.
        const QString name = (base.dbName.isEmpty() ? QStringLiteral("kovrel_test") : base.dbName) + u'_' + programName();
        p.work = base;
        p.work.dbName = name;
        p.templateName = name + QStringLiteral("_tmpl");
        PgParams admin = base;
        admin.dbName = QStringLiteral("postgres");
        p.admin = Database::openPostgres(admin, uniqueName("pgadmin"));
        // A template left by an earlier run is dropped, sessions included, so the set is always
        // built by the current code.
        p.admin->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(p.templateName));
        p.admin->exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(p.templateName));
        {
            // The block ends the template connection before any test copies the database:
            // PostgreSQL refuses to copy a template that other sessions are using.
            PgParams t = base;
            t.dbName = p.templateName;
            auto db = Database::openPostgres(t, uniqueName("pgtemplate"));
            InitializeAccountSet(*db, QStringLiteral("测试单位"));
        }
        return p;
    }();
    return place;
}
} // namespace

// Each string becomes both the test parameter, which isPg() compares with "Postgres", and the
// suffix of the test's name, where gtest accepts only letters, digits and underscores.
std::vector<std::string> TestEngines()
{
    std::vector<std::string> engines{"Sqlite"};
    if (!pgEnv().isEmpty())
        engines.push_back("Postgres");
    return engines;
}

// On PostgreSQL this replaces the database SetUp made, and FORCE ends the sessions on it, so `db`
// can't be used afterwards. On SQLite the new file lies beside set.kdb and `db` stays usable.
std::unique_ptr<Database> DbTest::openEmpty(const QString &connectionName)
{
    if (isPg()) {
        PgPlace &place = pgPlace();
        pg = place.work;
        place.admin->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(pg.dbName));
        place.admin->exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(pg.dbName));
        return Database::openPostgres(pg, connectionName);
    }
    sqliteFile = dir.filePath(QStringLiteral("empty.kdb"));
    return Database::openSqlite(sqliteFile, connectionName);
}

void DbTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    if (isPg()) {
        PgPlace &place = pgPlace();
        pg = place.work;
        place.admin->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(pg.dbName));
        place.admin->exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(pg.dbName, place.templateName));
        db = Database::openPostgres(pg, uniqueName("test"));
        return;
    }
    sqliteFile = dir.filePath(QStringLiteral("set.kdb"));
    ASSERT_TRUE(QFile::copy(sqliteTemplate(), sqliteFile));
    // QFile::copy carries over the template's permissions; the test must be able to write to its
    // copy.
    QFile::setPermissions(sqliteFile, QFile::ReadOwner | QFile::WriteOwner);
    db = Database::openSqlite(sqliteFile, uniqueName("test"));
}

void DbTest::TearDown()
{
    // `dir` is declared after `db` and so is destroyed before it; closing here keeps the folder
    // from being removed under an open database file.
    db.reset();
}

std::unique_ptr<Database> DbTest::openAnother(const QString &connectionName) const
{
    if (isPg())
        return Database::openPostgres(pg, connectionName);
    return Database::openSqlite(sqliteFile, connectionName);
}

QString DbTest::adminId() const
{
    return db->scalar(QStringLiteral("SELECT id FROM userinfo WHERE user_no = 'admin'")).toString();
}

// Changes just these three fields; whatever else the session holds stays as it was.
void DbTest::logIn(const QString &operatorId, const QString &no, const QString &name)
{
    Session &s = CurrentSession();
    s.OperatorId = operatorId;
    s.OperatorNo = no;
    s.OperatorName = name;
}

void DbTest::logInAsAdmin()
{
    logIn(adminId(), QStringLiteral("admin"), QStringLiteral("系统管理员"));
}

QString DbTest::addOperator(const QString &no, const QStringList &rights)
{
    const QString id = NewId(*db, QStringLiteral("UserInfo"));
    db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, type, isvalid) VALUES (?, ?, ?, '1', '1')"),
             {id, no, QStringLiteral("用户") + no});
    for (const QString &name : rights)
        GrantRight(*db, id, db->scalar(QStringLiteral("SELECT id FROM secuobject WHERE objectname = ?"), {name}).toString());
    return id;
}

QString DbTest::addAccount(const QString &name, bool isBank, Money opening, QDate startDate)
{
    const QString id = NewId(*db, QStringLiteral("BankInfo"));
    db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_date, begin_money) "
                            "VALUES (?, ?, ?, '1', ?, ?)"),
             {id, name, isBank ? QStringLiteral("1") : QStringLiteral("0"), startDate, opening.toDb()});
    return id;
}

// The word depends on `in` alone: in = 0 and out = 50 gives 付, and so does a voucher with both
// amounts zero. bankId takes the id of a cash account as well as a bank's.
Voucher DbTest::draftVoucher(const QString &operatorId, const QString &account, const QDateTime &when, Money in,
                             Money out, const QString &summary)
{
    VoucherService s(*db);
    Voucher v = s.newVoucher(operatorId);
    v.bankId = account;
    v.inoutDate = when;
    v.voucherWord = in.isZero() ? QStringLiteral("付") : QStringLiteral("收");
    v.voucherNo = s.nextVoucherNo(account, when);
    v.summary = summary;
    v.chargeType = QStringLiteral("销售收入");
    v.inMoney = in;
    v.outMoney = out;
    return v;
}

Voucher DbTest::saveVoucher(const QString &operatorId, const QString &account, const QDateTime &when, Money in, Money out,
                            const QString &summary)
{
    Voucher v = draftVoucher(operatorId, account, when, in, out, summary);
    v.payType = QStringLiteral("转账支票");
    // A refusal is reported with EXPECT because ASSERT can't be used in a function that returns a
    // value; the voucher is returned either way.
    const VoucherCheck c = VoucherService(*db).save(v, false);
    EXPECT_TRUE(c.ok()) << c.message.toStdString();
    return v;
}
