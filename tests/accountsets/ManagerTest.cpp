/*
 * Tests the manager that creates, lists, describes and deletes account sets, together with the
 * registry and the settings behind it. A case builds a manager from the stored settings, connects
 * it with values for the engine under test, and then checks results through the manager, a fresh
 * read of the settings or the files themselves. New sets come from a template backed up from the
 * fixture's database. The last test goes through the login's data module instead, to check the
 * reasons given for a set that cannot be opened.
 */
#include "support/TestDb.h"

#include "app/DataModule.h"
#include "core/PasswordHash.h"
#include "data/AccountSetBackup.h"
#include "data/AccountSetManager.h"
#include "data/LoginService.h"
#include "data/Schema.h"
#include "data/SchemaMigration.h"
#include "data/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

class ManagerTest : public DbTest {
protected:
    // Connection values for the engine under test. The server run takes them from the
    // KOVREL_TEST_PG environment variable and joins host and port as "host:port"; the embedded run
    // uses a folder in the temporary directory.
    ConnectionSettings values() const
    {
        ConnectionSettings c;
        if (isPg()) {
            const PgParams p = PgParams::fromConnInfo(qEnvironmentVariable("KOVREL_TEST_PG"));
            c.engine = Engine::Server;
            c.server = QStringLiteral("%1:%2").arg(p.host).arg(p.port);
            c.user = p.user;
            c.password = p.password;
        } else {
            c.engine = Engine::Embedded;
            c.dataFolder = dir.filePath(QStringLiteral("sets"));
        }
        return c;
    }
    // The backup is written on the first call and reused afterwards within the same temporary
    // directory.
    QString makeTemplate()
    {
        const QString file = dir.filePath(QStringLiteral("Model.zbk"));
        if (!QFile::exists(file))
            WriteBackup(*db, file, QStringLiteral("model"));
        return file;
    }
};
KOVREL_ENGINES(ManagerTest);

TEST_P(ManagerTest, CreatesListsChecksAndDeletesSets)
{
    AccountSetManager m(ConnectionSettings::read());
    m.connect(values());
    const QString name = QStringLiteral("kovrel_mgr_t1");
    // Sets on a server outlive the temporary directory, so one left by an interrupted run is
    // dropped before the name is used.
    if (m.setExists(name))
        m.deleteSet(name);
    const QString tpl = makeTemplate();

    struct Case {
        QString name, description, templateFile;
        // Index of the input at fault: 0 for the name, 1 for the description, 2 for the template
        // file.
        int field;
        const char *message;
    };
    // Each row spoils a single value and keeps the others valid, so the message can only come from
    // the check it is meant for.
    const Case cases[] = {
        {QStringLiteral(" "), QStringLiteral("d"), tpl, 0, "请输入您要创建的帐套名称"},
        {QStringLiteral("a b'"), QStringLiteral("d"), tpl, 0, "只允许字母"},
        {name, QStringLiteral(" "), tpl, 1, "请输入帐套描述"},
        {name, QStringLiteral("d"), dir.filePath(QStringLiteral("none.zbk")), 2, "模板文件不存在"},
    };
    for (const Case &c : cases) {
        // Starts at -1, which no expected field uses, so a check that forgets to report the field
        // is noticed.
        int field = -1;
        EXPECT_TRUE(m.checkNewSet(c.name, c.description, c.templateFile, &field).contains(QString::fromUtf8(c.message)))
            << c.message;
        EXPECT_EQ(field, c.field) << c.message;
    }
    EXPECT_TRUE(m.checkNewSet(name, QStringLiteral("d"), tpl).isEmpty());

    // The apostrophe in the description has to reach the registry unchanged, as the listing below
    // confirms.
    m.createFromTemplate(name, QStringLiteral("测试帐套'一"), tpl);
    EXPECT_TRUE(m.checkNewSet(name, QStringLiteral("d"), tpl).contains(QStringLiteral("已经存在『kovrel_mgr_t1』")));
    auto entries = m.list();
    auto found = std::find_if(entries.begin(), entries.end(), [&](const AccountSetEntry &e) { return e.dbName == name; });
    ASSERT_NE(found, entries.end());
    EXPECT_EQ(found->corpName, QStringLiteral("测试帐套'一"));
    EXPECT_TRUE(found->createDate.isValid());
    EXPECT_FALSE(found->fileName.isEmpty());
    EXPECT_TRUE(m.setDescription(name, QStringLiteral("新描述")));
    EXPECT_FALSE(m.setDescription(QStringLiteral("no_such_set"), QStringLiteral("x")));

    // Deleting asks for the set's own admin password.
    {
        // Opened in its own scope, so this connection is gone before the set is deleted.
        auto set = m.store().open(name, QStringLiteral("mgr_admin"));
        set->exec(QStringLiteral("UPDATE userinfo SET password = ? WHERE user_no = 'admin'"), {HashPassword(QStringLiteral("s3cret"))});
    }
    EXPECT_FALSE(m.adminPasswordMatches(name, QStringLiteral("wrong")));
    EXPECT_TRUE(m.adminPasswordMatches(name, QStringLiteral("s3cret")));
    // deleteSet takes no password itself. Asking for it with adminPasswordMatches is up to the
    // caller.
    m.deleteSet(name);
    EXPECT_FALSE(m.setExists(name));
    entries = m.list();
    EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [&](const AccountSetEntry &e) { return e.dbName == name; }));
}

TEST_P(ManagerTest, AutomaticNameAvoidsATakenDefault)
{
    AccountSetManager m(ConnectionSettings::read());
    m.connect(values());
    const QString base = m.defaultName();
    EXPECT_EQ(base, QStringLiteral("zandb%1").arg(QDate::currentDate().year()));
    // Makes sure the default name is taken, since otherwise automaticName would have nothing to
    // avoid.
    if (!m.setExists(base))
        m.createFromTemplate(base, QStringLiteral("系统帐套"), makeTemplate());
    const QString other = m.automaticName();
    EXPECT_NE(other, base);
    EXPECT_TRUE(other.startsWith(QStringLiteral("zandb")));
    // 19 characters: the five letters of "zandb" and 14 more. A default name such as zandb2030 has
    // only 9.
    EXPECT_EQ(other.size(), 4 + 14 + 1);
    m.deleteSet(base);
}

TEST_P(ManagerTest, ConnectionValuesAreStoredOnlyWhenAskedAndThePasswordEnciphered)
{
    AccountSetManager m(ConnectionSettings::read());
    ConnectionSettings bad = values();
    // Forced to the server engine even in the embedded run, because a network connection to port 1
    // is what has to fail.
    bad.engine = Engine::Server;
    bad.server = QStringLiteral("127.0.0.1:1");
    bad.password = QStringLiteral("pw-never-stored");
    EXPECT_THROW(m.connect(bad), DbError);
    EXPECT_FALSE(m.isConnected());

    // The embedded engine has no login, so an arbitrary password with a quote can be tried. A
    // server needs its real one to connect.
    ConnectionSettings good = values();
    good.password = QStringLiteral("p@ss'word");
    if (isPg())
        good.password = values().password;
    m.connect(good);
    // Connecting alone stores nothing; this call writes the values.
    m.storeServerSettings();
    const ConnectionSettings read = ConnectionSettings::read();
    EXPECT_EQ(read.engine, good.engine);
    EXPECT_EQ(read.password, good.password);
    // Reads the settings file directly, past the deciphering that ConnectionSettings::read() does.
    QSettings raw(ConnectionSettings::storePath(), QSettings::IniFormat);
    EXPECT_NE(raw.value(QStringLiteral("DBPwd")).toString(), good.password);
    // Guards the check above: an empty or missing file would give an empty password, which also
    // differs from the real one.
    EXPECT_FALSE(raw.allKeys().isEmpty());
    m.storeChoice(QStringLiteral("chosen"), QStringLiteral("选中的"));
    EXPECT_EQ(ConnectionSettings::read().dbName, QStringLiteral("chosen"));
    EXPECT_EQ(ConnectionSettings::read().dbDesc, QStringLiteral("选中的"));
}

TEST(RegistryTest, ListsRowsOfThisProgramAndOfNone)
{
    QTemporaryDir dir;
    auto reg = Database::openSqlite(dir.filePath(QStringLiteral("ZANAccount")), QStringLiteral("reg_list"));
    AccountRegistry r(*reg);
    r.prepare();
    r.prepare(); // a second time finds it ready
    r.add(QStringLiteral("zan"), QStringLiteral("a"), QStringLiteral("A"), QString());
    r.add(QStringLiteral("OTHER"), QStringLiteral("b"), QStringLiteral("B"), QString());
    // Added without naming a program. Such a row is listed for this program too, while the one
    // marked "OTHER" is left out. "zan" against "ZAN" shows that case does not matter.
    reg->exec(QStringLiteral("INSERT INTO account (dbname, corpname) VALUES ('c', 'C')"));
    QStringList names;
    for (const AccountSetEntry &e : r.list(QStringLiteral("ZAN")))
        names << e.dbName;
    EXPECT_EQ(names, QStringList({QStringLiteral("a"), QStringLiteral("c")}));
}

TEST_P(ManagerTest, ServerPasswordChangeTakesAnyCharactersAndIsStoredEnciphered)
{
    if (!isPg())
        GTEST_SKIP() << "the embedded engine has no login password";
    AccountSetManager m(ConnectionSettings::read());
    m.connect(values());
    const QString original = values().password;
    // Quotes, a semicolon and SQL text in the password must be taken as plain characters. The
    // stored settings follow the change at once.
    m.changeServerPassword(QStringLiteral("p'w\"; DROP ROLE x; --"));
    EXPECT_EQ(ConnectionSettings::read().password, QStringLiteral("p'w\"; DROP ROLE x; --"));
    m.changeServerPassword(original); // the test server trusts loopback, but leave it as found
    EXPECT_EQ(ConnectionSettings::read().password, original);
}

TEST_P(ManagerTest, OnlyATrueFirstStartCreatesTheDefaultSet)
{
    if (isPg())
        GTEST_SKIP() << "the first start makes an embedded set";
    // The template beside the test program, made from the fixture's set while the test runs.
    const QString tpl = AccountSetManager::DefaultTemplateFile();
    // This path lies outside the temporary directory, so the test stops here instead of
    // overwriting and later removing a template that was already present.
    ASSERT_FALSE(QFile::exists(tpl));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(tpl).path()));
    WriteBackup(*db, tpl, QStringLiteral("model"));
    // Removes the template on every way out, including the early return of a failed ASSERT.
    struct Remove {
        QString file;
        ~Remove() { QFile::remove(file); }
    } removeTemplate{tpl};
    AccountSetManager m(ConnectionSettings::read());
    m.connect(values());
    const QString first = m.createFirstSet();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(m.setExists(first));
    EXPECT_EQ(ConnectionSettings::read().dbName, first) << "chosen";

    // The chosen set goes missing: no new empty set takes its place.
    ASSERT_TRUE(QFile::remove(m.store().location(first)));
    EXPECT_EQ(m.createFirstSet(), QString());
    EXPECT_TRUE(m.store().names().isEmpty());
    EXPECT_EQ(ConnectionSettings::read().dbName, first) << "the choice stays for the login to report";
}

TEST_P(ManagerTest, SetNamesDifferByMoreThanCaseAndTheSetInUseStays)
{
    AccountSetManager m(ConnectionSettings::read());
    m.connect(values());
    const QString name = QStringLiteral("kovrel_case_t1");
    if (m.setExists(name))
        m.deleteSet(name);
    const QString tpl = makeTemplate();
    m.createFromTemplate(name, QStringLiteral("甲公司"), tpl);
    // The upper-case spelling collides with the existing set, and the message quotes the name as
    // it was created.
    EXPECT_EQ(m.checkNewSet(name.toUpper(), QStringLiteral("乙"), tpl),
              QStringLiteral("数据库中已经存在『%1』帐套，请重新输入帐套名称！").arg(name));
    EXPECT_EQ(m.descriptionOf(name.toUpper()), QStringLiteral("甲公司")) << "from its own registry row";
    m.storeChoice(QStringLiteral("another_set"), QStringLiteral("乙公司"));
    EXPECT_EQ(m.descriptionOf(name), QStringLiteral("甲公司")) << "a later choice does not rename it";

    // The set the session works in is not deleted from under it.
    Session &s = CurrentSession();
    // The session is shared state, so a copy is kept. Without restoring it, the final deleteSet
    // would be refused too and later tests would inherit the changed values.
    const Session before = s;
    // Spelled in upper case, so the set in use has to be recognised regardless of case.
    s.DbName = name.toUpper();
    s.GreenMode = !isPg();
    EXPECT_THROW(m.deleteSet(name), DbError);
    EXPECT_TRUE(m.setExists(name));
    s = before;
    m.deleteSet(name);
    EXPECT_FALSE(m.setExists(name));
}

TEST_P(ManagerTest, TheLoginSaysWhyTheSetCannotBeOpened)
{
    if (isPg())
        GTEST_SKIP() << "files that are missing or foreign are the embedded engine's";
    AccountSetManager m(ConnectionSettings::read());
    m.connect(values());
    const QString tpl = makeTemplate();
    m.createFromTemplate(QStringLiteral("newer_set"), QStringLiteral("新版"), tpl);
    {
        auto set = m.store().open(QStringLiteral("newer_set"), QStringLiteral("make_newer"));
        // One above the version this program knows, which makes the set look like the work of a
        // newer program.
        SetDatabaseVersion(*set, Schema::kVersion + 1);
    }
    {
        QFile foreign(QDir(values().dataFolder).filePath(QStringLiteral("foreign_set.kdb")));
        // Opening for writing creates an empty file, which has the extension of a set but no
        // content of one.
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char *set, *reason;
    };
    for (const Case &c : {Case{"gone_set", "帐套『gone_set』不存在"}, Case{"newer_set", "由更新版本的程序创建"},
                          Case{"foreign_set", "不是Kovrel帐套文件"}}) {
        ConnectionSettings settings = values();
        settings.dbName = QString::fromLatin1(c.set);
        // A new module for each case, so no connection carries over from the one before.
        DataModule dm;
        try {
            dm.connect(settings);
            // Reached only when connect does not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << c.set << " opened";
        } catch (const DbError &e) {
            const QString notice = ConnectionFailureNotice(e.message());
            EXPECT_TRUE(notice.startsWith(QStringLiteral("系统连接数据库失败：")));
            EXPECT_TRUE(notice.contains(QString::fromUtf8(c.reason))) << notice.toStdString();
        }
    }
}
