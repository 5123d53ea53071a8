/*
 * Exercises the database layer on both engines: how moments and money survive storage, how nested
 * Transaction guards commit or roll back, and how server failures are reported. Statements go
 * through db, with values bound as parameters where their form matters. A guard undoes its work
 * when it is destroyed without a commit. The two server tests open a second connection to cause a
 * lost connection and a held lock, and are skipped on SQLite.
 */
#include "support/TestDb.h"

#include "data/Identifiers.h"

class DatabaseTest : public DbTest {};
KOVREL_ENGINES(DatabaseTest);

TEST_P(DatabaseTest, MomentsKeepTheirWallClockTime)
{
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58));
    const QString id = NewId(*db, QStringLiteral("LogInfo"));
    // The second value is a bare date on purpose: it must be stored as midnight of that day, as
    // the checks below expect.
    db->exec(QStringLiteral("INSERT INTO loginfo (id, log_time, logout_time) VALUES (?, ?, ?)"),
             {id, moment, QDate(2024, 3, 1)});
    QSqlQuery q = db->exec(QStringLiteral("SELECT log_time, logout_time FROM loginfo WHERE id = ?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Database::toDateTime(q.value(0)), moment);
    EXPECT_EQ(Database::toDateTime(q.value(1)), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // The day alone, read the quick way, is the moment's own day.
    EXPECT_EQ(Database::toDate(q.value(0)), QDate(2024, 2, 29));
    EXPECT_EQ(Database::toDate(q.value(1)), QDate(2024, 3, 1));
    // In turn: nothing at all, a day February does not have, no dashes, and a letter among the
    // digits. toDate answers each with an invalid date and does not throw.
    for (const char *bad : {"", "2024-02-30 00:00:00", "20240229", "2024-0a-29"})
        EXPECT_FALSE(Database::toDate(QString::fromLatin1(bad)).isValid()) << bad;
    EXPECT_EQ(Database::toDate(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    if (!isPg()) { // the stored text has a blank between date and time
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("2024-02-29 23:59:58"));
    }

    // Range tests work on the stored form on both engines.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM loginfo WHERE log_time >= ? AND log_time < ?"),
                         {QDate(2024, 2, 29), QDate(2024, 3, 1)}).toInt(), 1);
    // A null from the database becomes an invalid moment.
    EXPECT_FALSE(Database::toDateTime(QVariant()).isValid());

    const QDateTime now = db->ServerNow();
    // Two minutes of slack cover the difference between the server's clock and the local one, but
    // not a wrong time zone.
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 120) << now.toString().toStdString();
}

TEST_P(DatabaseTest, MoneyColumnsHoldExactUnitsAndSumExactly)
{
    // Three of these make 299999999999999997 units. That fits in 64 bits but is far beyond 2^53,
    // about 9.0e15, so a sum passing through a double could be rounded.
    const Money big = Money::fromUnits(99999999999999999LL); // past what one amount may be, as balances are
    for (int i = 0; i < 3; ++i)
        db->exec(QStringLiteral("INSERT INTO charge_inout (id, in_money) VALUES (?, ?)"),
                 {NewId(*db, QStringLiteral("Charge_Inout")), QVariant::fromValue(big)});
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT %1 FROM charge_inout").arg(db->sumMoney(QStringLiteral("in_money"))))),
              big * 3);
    // A plain SQL SUM over no rows is null; the total must still read as zero money.
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT %1 FROM charge_inout WHERE 1 = 0").arg(db->sumMoney(QStringLiteral("in_money"))))),
              Money());
}

TEST_P(DatabaseTest, FailedWorkLeavesTheSetAsItWas)
{
    const int before = db->scalar(QStringLiteral("SELECT count(*) FROM deptinfo")).toInt();
    // The second insert breaks the primary key and throws before commit() is reached. The guard's
    // destructor then also takes back the first insert, which had worked.
    EXPECT_THROW({
        Transaction tx(*db);
        db->exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name) VALUES ('D1', 'a')"));
        db->exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name) VALUES ('D1', 'duplicate key')"));
        tx.commit();
    }, DbError);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM deptinfo")).toInt(), before);

    // An inner step that failed cannot be committed by the outer guard.
    {
        Transaction outer(*db);
        db->exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name) VALUES ('D2', 'b')"));
        // The exception is caught here, so the outer code runs on as if nothing had happened. The
        // inner guard ended without a commit, however, and that alone must stop the outer one from
        // committing half the work.
        try {
            Transaction inner(*db);
            throw DbError(QStringLiteral("inner failure"));
        } catch (const DbError &) {
        }
        EXPECT_THROW(outer.commit(), DbError);
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM deptinfo")).toInt(), before);

    // And a clean transaction commits.
    {
        Transaction tx(*db);
        db->exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name) VALUES ('D3', 'c')"));
        tx.commit();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM deptinfo")).toInt(), before + 1);
    // Depth 0 shows that the guards above, failed or committed, each gave back their level.
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST_P(DatabaseTest, ALostServerConnectionFailsItsCommandAndTheNextOneReconnects)
{
    if (!isPg())
        GTEST_SKIP() << "an embedded set has no connection to lose";
    // The process id names the server side of this connection: it is the target below and later
    // the proof of a new connection.
    const int pid = db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    // A second connection is needed to end the first from outside.
    auto admin = openAnother(QStringLiteral("admin"));
    {
        Transaction tx(*db);
        db->exec(QStringLiteral("UPDATE bankinfo SET bank_name = 'lost' WHERE 1 = 0"));
        admin->exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
        try {
            db->exec(QStringLiteral("SELECT 1"));
            ADD_FAILURE() << "a statement on a closed connection worked";
        } catch (const DbError &e) {
            // The kind of error, not its text, tells callers that the connection has gone.
            EXPECT_EQ(e.kind(), DbError::Kind::ConnectionLost) << e.message().toStdString();
            EXPECT_TRUE(db->connectionLost());
        }
        // Inside the transaction nothing reconnects: its work is gone.
        EXPECT_THROW(db->exec(QStringLiteral("SELECT 1")), DbError);
    } // the guard rolls back without touching the dead connection
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 1")).toInt(), 1) << "the next command reconnected";
    EXPECT_FALSE(db->connectionLost());
    // A different process id shows that the statement ran on a new connection.
    EXPECT_NE(db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt(), pid);
}

TEST_P(DatabaseTest, AServerLockHeldTooLongIsReportedAsBusy)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite's busy wait is its own";
    // These two limits are already in force on the connection the fixture opened.
    EXPECT_EQ(db->scalar(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("15s"));
    EXPECT_EQ(db->scalar(QStringLiteral("SHOW idle_in_transaction_session_timeout")).toString(), QStringLiteral("2min"));
    // Inserted outside a transaction, so it is committed at once and the other connection can see
    // the row it is to lock.
    db->exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name) VALUES ('D1', '财务部')"));
    auto frozen = openAnother(QStringLiteral("frozen"));
    // The transaction stays open, so the row lock taken next is held until the ROLLBACK at the
    // end.
    frozen->exec(QStringLiteral("BEGIN"));
    frozen->exec(QStringLiteral("SELECT id FROM deptinfo WHERE id = 'D1' FOR UPDATE"));
    // Shortens the wait for this connection so that the test does not take the usual 15 seconds.
    db->exec(QStringLiteral("SET lock_timeout = '200ms'"));
    try {
        Transaction tx(*db);
        db->exec(QStringLiteral("UPDATE deptinfo SET dept_name = '改' WHERE id = 'D1'"));
        ADD_FAILURE() << "waited without limit";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Busy);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("帐套正被其他程序写入，请稍后重试。"))) << e.message().toStdString();
    }
    frozen->exec(QStringLiteral("ROLLBACK"));
}
