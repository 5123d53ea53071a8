/*
 * Checks what a ready account set holds and how sets are made. Most tests query the set behind db
 * directly and compare it with what the product code reports through Schema, MenuCatalogue,
 * GetOption and the like, so table, column and command lists follow those sources instead of being
 * copied here. Two tests first disturb the set and then expect MigrateAccountSet or
 * SyncSecuObjects to put it right. The last one goes through AccountSetStore itself, from create
 * to drop.
 */
#include "support/TestDb.h"

#include "data/AccountSetStore.h"
#include "data/Lookups.h"
#include "data/MenuCatalogue.h"
#include "data/Options.h"
#include "data/Rights.h"
#include "data/Schema.h"
#include "data/SchemaMigration.h"

#include <QSqlRecord>

class AccountSetTest : public DbTest {};
KOVREL_ENGINES(AccountSetTest);

// Proves names only, not column types: the condition 1 = 0 returns no rows, but the engine still
// has to resolve each column and the table.
TEST_P(AccountSetTest, HasEveryTableAndColumn)
{
    for (const Schema::Table &t : Schema::AccountSetTables()) {
        QStringList names;
        for (const Schema::Column &c : t.columns)
            names << c.name;
        // Selecting every column by name proves each exists.
        EXPECT_NO_THROW(db->exec(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(names.join(u','), t.name)))
            << t.name.toStdString();
    }
    // Statements may write table names in any case.
    EXPECT_NO_THROW(db->exec(QStringLiteral("SELECT count(*) FROM Check_Bank")));
    EXPECT_NO_THROW(db->exec(QStringLiteral("SELECT count(*) FROM Account_Money")));
}

TEST_P(AccountSetTest, RunningBalanceTablesLeaveRoomOnTheServerNewAndMigrated)
{
    // GTEST_SKIP returns from the test, so pg_class is not queried on the other engine.
    if (!isPg())
        GTEST_SKIP() << "page fill is a server setting";
    // reloptions is an array, flattened here to text such as "fillfactor=N". A table with no
    // options set has NULL there, which reads as an empty string; that is what bankinfo must give.
    // Comparing the whole text also means fillfactor must be the only option.
    auto fill = [&](const char *table) {
        return db->scalar(QStringLiteral("SELECT array_to_string(reloptions, ',') FROM pg_class WHERE relname = ?"),
                          {QString::fromLatin1(table)}).toString();
    };
    const QString room = QStringLiteral("fillfactor=%1").arg(Schema::kBalanceFillFactor);
    EXPECT_EQ(fill("charge_inout"), room);
    EXPECT_EQ(fill("check_bank"), room);
    EXPECT_EQ(fill("bankinfo"), QString());

    // A set of the release before: packed pages until migrated.
    db->exec(QStringLiteral("ALTER TABLE charge_inout RESET (fillfactor)"));
    db->exec(QStringLiteral("ALTER TABLE check_bank RESET (fillfactor)"));
    // One below the version that brought the room in, so the migration has to pass through that
    // step. Resetting the tables alone would leave the set marked as current.
    SetDatabaseVersion(*db, Schema::kBalanceRoomVersion - 1);
    EXPECT_EQ(MigrateAccountSet(*db), MigrationResult::Migrated);
    EXPECT_EQ(fill("charge_inout"), room);
    EXPECT_EQ(fill("check_bank"), room);
}

TEST_P(AccountSetTest, AdminLogsInWithEmptyPasswordAndHoldsEveryCommand)
{
    // CheckPassword returns an empty string when the login is accepted and the message to show
    // when it is refused. The user name matches in any case.
    EXPECT_EQ(CheckPassword(*db, QStringLiteral("admin"), QString()), QString());
    EXPECT_EQ(CheckPassword(*db, QStringLiteral("ADMIN"), QString()), QString());
    EXPECT_EQ(CheckPassword(*db, QStringLiteral("admin"), QStringLiteral("x")), QStringLiteral("密码不正确"));
    EXPECT_EQ(CheckPassword(*db, QStringLiteral("nobody"), QString()), QStringLiteral("用户nobody不存在"));

    OperatorInfo admin;
    // Asserted, not just expected, because admin.id is used for the grants below.
    ASSERT_TRUE(LoadOperator(*db, QStringLiteral("admin"), admin));
    EXPECT_TRUE(IsOperator(*db, QStringLiteral("Admin")));
    const QStringList granted = GrantedObjectNames(*db, admin.id);
    EXPECT_EQ(granted.size(), int(MenuCatalogue().size()));
    EXPECT_TRUE(granted.contains(QStringLiteral("N3")));
    EXPECT_TRUE(granted.contains(QStringLiteral("N161")));
    // The stored password is a hash, never the text.
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT password FROM userinfo WHERE user_no = 'admin'"))
                    .toString().startsWith(QStringLiteral("$argon2id$")));
}

// Tags number the commands from 1 in catalogue order, so walking the catalogue beside the rows
// sorted by tag checks order, name and parent together. The left join keeps top-level commands,
// which have no parent row and show as '0'.
TEST_P(AccountSetTest, SecurableObjectsFollowTheMenuDepthFirst)
{
    QSqlQuery q = db->exec(QStringLiteral(
        "SELECT o.objectname, o.tag, COALESCE(p.objectname, '0') FROM secuobject o "
        "LEFT JOIN secuobject p ON o.parent_id = p.id ORDER BY o.tag"));
    int expectedTag = 0;
    for (const MenuCommand &c : MenuCatalogue()) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), c.name);
        EXPECT_EQ(q.value(1).toInt(), ++expectedTag);
        EXPECT_EQ(q.value(2).toString(), c.parent.isEmpty() ? QStringLiteral("0") : c.parent);
    }
    // A row left over here would be an object the catalogue does not know.
    EXPECT_FALSE(q.next());

    // Rebuilding keeps the same rows and tags and adds no second grant.
    const int grants = db->scalar(QStringLiteral("SELECT count(*) FROM secuuser")).toInt();
    // Spoils one row so that the sync has something to repair; the caption must come back from the
    // catalogue while the row and grant counts stay as they were.
    db->exec(QStringLiteral("UPDATE secuobject SET objectcaption = 'old', tag = 99 WHERE objectname = 'N3'"));
    SyncSecuObjects(*db);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM secuobject")).toInt(), int(MenuCatalogue().size()));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM secuuser")).toInt(), grants);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT objectcaption FROM secuobject WHERE objectname = 'N3'")).toString(),
              QStringLiteral("现金日记帐"));
}

TEST_P(AccountSetTest, SystemRowsAreReady)
{
    // The list is compared in order, so the order of the voucher words matters as well as their
    // presence.
    EXPECT_EQ(RefcodeValues(*db, QStringLiteral("凭证字")),
              QStringList({QStringLiteral("收"), QStringLiteral("付"), QStringLiteral("转"), QStringLiteral("记")}));
    for (const char *domain : {"结算方式", "币别资料", "收入科目", "支出科目", "内部转账科目", "借款事由", "支票类别",
                               "票据用途", "发票种类", "业务类型"})
        EXPECT_FALSE(RefcodeValues(*db, QString::fromUtf8(domain)).isEmpty()) << domain;
    EXPECT_TRUE(RefcodeValues(*db, QStringLiteral("结算方式")).contains(QStringLiteral("网上银行")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT mid_value FROM refcode WHERE low_value = '现金支票' AND domain_no = '结算方式'")).toString(),
              QStringLiteral("xjzp"));

    // Options are stored and compared as text: "True" needs its capital letter and "0" is a
    // string.
    EXPECT_EQ(GetOption(*db, OptionNames::PeriodEndDay), QStringLiteral("0"));
    EXPECT_EQ(GetOption(*db, OptionNames::LoanBooking), QStringLiteral("借款报销部分不入账"));
    EXPECT_EQ(GetOption(*db, OptionNames::RemindBackup), QStringLiteral("True"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT low_value FROM refcode WHERE domain_no = '使用用户'")).toString(),
              QStringLiteral("测试单位"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT low_value FROM refcode WHERE domain_no = '数据库版本'")).toInt(),
              Schema::kVersion);
    // The counter is text too; read as a number, "0000" would lose its width.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT code_max FROM billinfo WHERE class_name = 'TFrm_Charge'")).toString(),
              QStringLiteral("0000"));
}

// Runs the same steps through the base class, so both stores must agree on name rules, duplicates
// and dropping.
TEST_P(AccountSetTest, StoreCreatesOpensAndDropsSetsWithCheckedNames)
{
    std::unique_ptr<AccountSetStore> store;
    if (isPg())
        store = std::make_unique<PostgresStore>(pg);
    else
        store = std::make_unique<SqliteStore>(dir.filePath(QStringLiteral("sets")));

    // Covers an empty name, a semicolon, a double quote, non-ASCII letters, a space, 31 characters
    // and a path step. create must refuse them itself, without relying on the caller to ask
    // IsValidAccountSetName first.
    for (const char *bad : {"", "a;drop", "x\"y", "名字", "a b", "abcdefghijabcdefghijabcdefghij1", "../up"}) {
        EXPECT_FALSE(IsValidAccountSetName(QString::fromUtf8(bad))) << bad;
        EXPECT_THROW(store->create(QString::fromUtf8(bad), QStringLiteral("x")), DbError) << bad;
    }
    const QString name = QStringLiteral("kovrel_store_t1");
    // Clears a set left by a run that stopped half way, which would make create throw. It also
    // requires that dropping a missing set is no error.
    store->drop(name);
    EXPECT_FALSE(store->exists(name));
    // The apostrophe would break a statement that pasted the company name in unescaped.
    store->create(name, QStringLiteral("O'Brien公司"));
    EXPECT_TRUE(store->exists(name));
    EXPECT_THROW(store->create(name, QStringLiteral("again")), DbError);
    {
        // The block closes this connection before the set is dropped. Reading the first company
        // name back also shows that the refused second create did not overwrite it with "again".
        auto set = store->open(name, QStringLiteral("store_open"));
        EXPECT_EQ(set->scalar(QStringLiteral("SELECT low_value FROM refcode WHERE domain_no = '使用用户'")).toString(),
                  QStringLiteral("O'Brien公司"));
        EXPECT_EQ(CheckPassword(*set, QStringLiteral("admin"), QString()), QString());
    }
    store->drop(name);
    EXPECT_FALSE(store->exists(name));
}
