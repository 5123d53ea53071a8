/*
 * Checks the change log from writing to clearing. LogChange adds rows inside a transaction,
 * VersionsOf rebuilds a record's states from them, VerifyChangeLog walks the chain and names its
 * first break, and ClearChangeLog replaces the rows with a single one. Most tests fill the log
 * with writeLifeOf, which adds three rows per call, and then address rows by seq; those literal
 * numbers hold because numbering starts at 1 in an empty log. The last two tests append from
 * further connections on their own threads.
 */
#include "support/TestDb.h"

#include "data/ChangeLog.h"
#include "data/ChangeLogHistory.h"
#include "data/Session.h"

#include <QJsonDocument>

#include <atomic>
#include <barrier>
#include <thread>

namespace {
// Matched by position with the list that values() returns; a column added or moved here must be
// added or moved there too.
const QStringList kCols = {QStringLiteral("summary"), QStringLiteral("in_money"), QStringLiteral("inout_date"),
                           QStringLiteral("note")};

// The default note is a null string, which LogChange treats as not set: an insert leaves it out of
// after_values.
QVariantList values(const QString &summary, Money in, const QDateTime &when, const QString &note = QString())
{
    return {summary, QVariant::fromValue(in), when, note};
}

// Three changes of one record, each committed in a transaction of its own.
void writeLifeOf(Database &db, const QString &id)
{
    // A fixed moment, because the expected JSON spells it out.
    const QDateTime when(QDate(2024, 3, 5), QTime(9, 30));
    // The key is the same whatever id is passed, so records written by two calls differ only in
    // their id.
    const BusinessKey key{QStringLiteral("acc1"), QStringLiteral("收"), QStringLiteral("001")};
    // Empty before-values make an insert, empty after-values a delete, and both lists filled an
    // update. The before-values of a step repeat the after-values of the step ahead of it, as they
    // would in the life of a real record.
    for (int step = 0; step < 3; ++step) {
        Transaction tx(db);
        if (step == 0)
            LogChange(db, QStringLiteral("charge_inout"), id, key, kCols, {}, values(QStringLiteral("货款"), Money::fromUnits(12345678), when));
        else if (step == 1)
            LogChange(db, QStringLiteral("charge_inout"), id, key, kCols, values(QStringLiteral("货款"), Money::fromUnits(12345678), when),
                      values(QStringLiteral("货款"), Money::fromCents(99), when, QStringLiteral("改")));
        else
            LogChange(db, QStringLiteral("charge_inout"), id, key, kCols,
                      values(QStringLiteral("货款"), Money::fromCents(99), when, QStringLiteral("改")), {});
        // Without the commit, leaving the scope would roll the row back.
        tx.commit();
    }
}
} // namespace

// Logs in before each test, because LogChange is not passed an operator: it takes the one recorded
// in the row from the session.
class ChangeLogTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        logInAsAdmin();
    }
    int logRows() { return db->scalar(QStringLiteral("SELECT count(*) FROM change_log")).toInt(); }
    // A column name cannot be a bound parameter, so it is put into the text; seq is bound. SQL
    // NULL comes back as an empty string, the same as empty text.
    QString column(qint64 seq, const char *name)
    {
        return db->scalar(QStringLiteral("SELECT %1 FROM change_log WHERE seq = ?").arg(QLatin1String(name)), {seq}).toString();
    }
};
KOVREL_ENGINES(ChangeLogTest);

// The JSON is compared as text, so key order (alphabetical) and number format count.
// Money::fromUnits(12345678) is in ten-thousandths and must read "1234.5678"; Money::fromCents(99)
// must read "0.99".
TEST_P(ChangeLogTest, EachChangeWritesOneRowWithWhatChanged)
{
    writeLifeOf(*db, QStringLiteral("v1"));
    ASSERT_EQ(logRows(), 3);
    // Insert: every value set, money as exact decimal text (1234.5678 is not
    // a whole fen; no floating point may round it).
    EXPECT_EQ(column(1, "change_kind"), QStringLiteral("insert"));
    // An insert has no earlier state, so nothing is stored on this side.
    EXPECT_EQ(column(1, "before_values"), QString());
    EXPECT_EQ(column(1, "after_values"),
              QStringLiteral(R"({"in_money":"1234.5678","inout_date":"2024-03-05 09:30:00","summary":"货款"})"));
    // Update: only the columns that changed, both sides.
    EXPECT_EQ(column(2, "change_kind"), QStringLiteral("update"));
    // summary and inout_date did not change and are absent. The unset note appears as "" because
    // it differs from the new one.
    EXPECT_EQ(column(2, "before_values"), QStringLiteral(R"({"in_money":"1234.5678","note":""})"));
    EXPECT_EQ(column(2, "after_values"), QStringLiteral(R"({"in_money":"0.99","note":"改"})"));
    // Delete: the last contents.
    EXPECT_EQ(column(3, "change_kind"), QStringLiteral("delete"));
    EXPECT_EQ(column(3, "before_values"),
              QStringLiteral(R"({"in_money":"0.99","inout_date":"2024-03-05 09:30:00","note":"改","summary":"货款"})"));
    // Who, where, when and what it is known by.
    EXPECT_EQ(column(1, "operator_id"), adminId());
    EXPECT_EQ(column(1, "operator_no"), QStringLiteral("admin"));
    EXPECT_FALSE(column(1, "workstation").isEmpty());
    // Measured against the database server's clock, with five seconds allowed either way for the
    // time the test itself takes.
    EXPECT_LE(qAbs(Database::toDateTime(db->scalar(QStringLiteral("SELECT changed_at FROM change_log WHERE seq = 1")))
                       .secsTo(db->ServerNow())),
              5);
    // Joined into one string to check the three parts of the business key at once.
    EXPECT_EQ(column(2, "bank_id") + column(2, "doc_word") + column(2, "doc_no"), QStringLiteral("acc1收001"));
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}

TEST_P(ChangeLogTest, NothingIsLoggedForAChangeRolledBackOrSavedUnchanged)
{
    {
        Transaction tx(*db);
        // The transaction goes out of scope uncommitted, so the row must vanish with it.
        LogChange(*db, QStringLiteral("charge_inout"), QStringLiteral("v1"), {}, kCols, {}, values(QStringLiteral("a"), Money(), {}));
        // no commit
    }
    {
        // An inner step failing undoes the outer transaction and its log rows.
        Transaction outer(*db);
        {
            // The inner transaction ends without a commit. That dooms the outer one, whose commit
            // must throw instead of keeping half of the work.
            Transaction inner(*db);
            LogChange(*db, QStringLiteral("charge_inout"), QStringLiteral("v2"), {}, kCols, {}, values(QStringLiteral("b"), Money(), {}));
        }
        EXPECT_THROW(outer.commit(), DbError);
    }
    {
        Transaction tx(*db);
        const QVariantList same = values(QStringLiteral("a"), Money::fromCents(1), QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
        // Equal before and after values are no change: the commit succeeds, yet no row is written.
        LogChange(*db, QStringLiteral("charge_inout"), QStringLiteral("v3"), {}, kCols, same, same);
        tx.commit();
    }
    EXPECT_EQ(logRows(), 0);
    // No transaction is open at this point, and LogChange must refuse to run.
    EXPECT_THROW(LogChange(*db, QStringLiteral("charge_inout"), QStringLiteral("v4"), {}, kCols, {},
                           values(QStringLiteral("c"), Money(), {})),
                 DbError)
        << "a change outside a transaction could be logged without being made";
}

TEST_P(ChangeLogTest, VersionsShowEachStateOfARecord)
{
    writeLifeOf(*db, QStringLiteral("v1"));
    // A second record with the same business key; its three rows must not turn up among the
    // versions of v1.
    writeLifeOf(*db, QStringLiteral("other"));
    const std::vector<RecordVersion> versions = VersionsOf(*db, QStringLiteral("charge_inout"), QStringLiteral("v1"));
    // Asserted because the lines below index up to versions[2].
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0].values.value(QStringLiteral("in_money")).toString(), QStringLiteral("1234.5678"));
    EXPECT_EQ(versions[1].values.value(QStringLiteral("in_money")).toString(), QStringLiteral("0.99"));
    EXPECT_EQ(versions[1].values.value(QStringLiteral("summary")).toString(), QStringLiteral("货款")) << "unchanged columns carry over";
    // Lists what differs from the version before, in this case two of the four columns.
    EXPECT_EQ(versions[1].changed, (QStringList{QStringLiteral("in_money"), QStringLiteral("note")}));
    EXPECT_EQ(versions[2].change.kind, ChangeKind::Delete);
    // A delete still carries the last contents, so a removed record can be read in full.
    EXPECT_EQ(versions[2].values.value(QStringLiteral("note")).toString(), QStringLiteral("改"));
    EXPECT_EQ(versions[2].change.operatorNo, QStringLiteral("admin"));
}

// Each case damages a sound log in one way and states which row is reported and why. Rows 1 to 3
// belong to v1 and rows 4 to 6 to v2.
TEST_P(ChangeLogTest, CheckNamesTheFirstRowOfAHandEditedLog)
{
    using Why = ChainBreak::Why;
    struct Case {
        const char *what;
        const char *sql; // applied to a sound log of rows 1..6
        qint64 seq;
        Why why;
    };
    // A gap is reported at the first row after it: with 4 gone, at 5. With the tail cut off there
    // is no such row, so the last one left, 4, is named. A head moved back to 5 leaves row 6
    // beyond the recorded end. The swap parks row 3 at -3, as otherwise two rows would carry seq 3
    // and the last update could not tell them apart.
    const Case cases[] = {
        {"an amount edited", "UPDATE change_log SET after_values = replace(after_values, '0.99', '9.99') WHERE seq = 5", 5, Why::Edited},
        {"the operator changed", "UPDATE change_log SET operator_no = 'someone' WHERE seq = 2", 2, Why::Edited},
        {"the moment changed", "UPDATE change_log SET changed_at = '2020-01-01 00:00:00' WHERE seq = 3", 3, Why::Edited},
        {"a row deleted", "DELETE FROM change_log WHERE seq = 4", 5, Why::Missing},
        {"the first row deleted", "DELETE FROM change_log WHERE seq = 1", 2, Why::Missing},
        {"the last rows deleted", "DELETE FROM change_log WHERE seq >= 5", 4, Why::TailMissing},
        {"two rows swapped", "UPDATE change_log SET seq = -3 WHERE seq = 3; UPDATE change_log SET seq = 3 WHERE seq = 4; "
                             "UPDATE change_log SET seq = 4 WHERE seq = -3", 3, Why::OutOfOrder},
        {"the head moved back", "UPDATE change_log_head SET last_seq = 5", 6, Why::HeadMissing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The head must go together with the rows. It remembers where the log ended, so a head
        // left behind would not fit the new rows, which have to start at 1 again for the numbers
        // in the cases.
        db->exec(QStringLiteral("DELETE FROM change_log"));
        db->exec(QStringLiteral("DELETE FROM change_log_head"));
        writeLifeOf(*db, QStringLiteral("v1"));
        writeLifeOf(*db, QStringLiteral("v2"));
        // Makes sure that the break found below comes from the case's own statements.
        ASSERT_EQ(VerifyChangeLog(*db), std::nullopt);
        // Runs the statements one at a time, since a case may hold several separated by
        // semicolons.
        for (const QString &sql : QString::fromLatin1(c.sql).split(u';', Qt::SkipEmptyParts))
            db->exec(sql.trimmed());
        const std::optional<ChainBreak> broken = VerifyChangeLog(*db);
        ASSERT_TRUE(broken.has_value());
        EXPECT_EQ(broken->seq, c.seq) << broken->text().toStdString();
        EXPECT_EQ(broken->why, c.why) << broken->text().toStdString();
    }
}

TEST_P(ChangeLogTest, ClearingTheLogLeavesOneRowThatStartsTheChain)
{
    writeLifeOf(*db, QStringLiteral("v1"));
    ClearChangeLog(*db);
    ASSERT_EQ(logRows(), 1);
    // Numbering goes on after clearing: rows 1 to 3 are gone and the row that records the clearing
    // is 4.
    EXPECT_EQ(column(4, "change_kind"), QStringLiteral("log-cleared"));
    const QJsonObject cleared = QJsonDocument::fromJson(column(4, "after_values").toUtf8()).object();
    EXPECT_EQ(cleared.value(QStringLiteral("rows")).toInt(), 3);
    EXPECT_TRUE(cleared.value(QStringLiteral("verified")).toBool());
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
    // Rows 5 to 7 must link on to the clearing row as if it were any other.
    writeLifeOf(*db, QStringLiteral("v2"));
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
    // Deleting the clearing row itself is still seen.
    db->exec(QStringLiteral("DELETE FROM change_log WHERE seq = 4"));
    // The chain now begins at 5, and the row that should come before it is missing.
    ASSERT_TRUE(VerifyChangeLog(*db).has_value());
}

// Clearing must not wash away evidence: the log is verified before its rows go, and the clearing
// row records the result and the seq of the first break.
TEST_P(ChangeLogTest, ClearingAHandEditedLogKeepsWordOfTheEdit)
{
    writeLifeOf(*db, QStringLiteral("v1"));
    db->exec(QStringLiteral("UPDATE change_log SET operator_no = 'someone' WHERE seq = 2"));
    ClearChangeLog(*db);
    ASSERT_EQ(logRows(), 1);
    const QJsonObject cleared = QJsonDocument::fromJson(column(4, "after_values").toUtf8()).object();
    EXPECT_FALSE(cleared.value(QStringLiteral("verified")).toBool());
    EXPECT_EQ(cleared.value(QStringLiteral("broken_seq")).toInt(), 2);
    // The new chain itself is sound.
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}

TEST_P(ChangeLogTest, TwoWorkstationsAppendingAtOnceKeepOneUnbrokenChain)
{
    constexpr int kEach = 30;
    // Holds both workers until each has its connection open, so that their appends really overlap.
    std::barrier start(2);
    // One slot per worker, read only after both joins, so no lock is needed.
    QString errors[2];
    // An exception that left the thread function would end the whole test program, so a DbError is
    // caught and its message handed to the main thread.
    auto worker = [&](int n) {
        try {
            // Opened inside the thread because Qt ties an SQL connection to the thread that
            // created it.
            auto conn = openAnother(QStringLiteral("appender%1").arg(n));
            start.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) {
                Transaction tx(*conn);
                // Two rows per transaction: a transaction's rows stay together.
                for (int k = 0; k < 2; ++k)
                    LogChange(*conn, QStringLiteral("charge_inout"), QStringLiteral("w%1-%2").arg(n).arg(i), {}, kCols, {},
                              values(QStringLiteral("x"), Money::fromCents(i), {}));
                tx.commit();
            }
        } catch (const DbError &e) {
            errors[n] = e.message();
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    EXPECT_EQ(errors[0], QString());
    EXPECT_EQ(errors[1], QString());
    // Two workers times 30 transactions times two rows makes 120. With max(seq) also at 120, no
    // number was skipped.
    EXPECT_EQ(logRows(), 4 * kEach);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT max(seq) FROM change_log")).toInt(), 4 * kEach);
    const auto broken = VerifyChangeLog(*db);
    // The streamed text is evaluated only when the expectation fails, and then broken holds a
    // value.
    EXPECT_EQ(broken, std::nullopt) << broken->text().toStdString();
    // Both rows of a transaction share a record_id that no other transaction uses, so each
    // transaction gives one neighbouring pair, 60 in all. A row from the other worker between them
    // would lower the count.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM change_log a JOIN change_log b ON b.seq = a.seq + 1 "
                                        "WHERE a.record_id = b.record_id")).toInt(),
              2 * kEach)
        << "each transaction's two rows sit side by side";
}

// The check reads the rows and then the head that says where they end; a
// workstation appending in between must not look like rows cut off the end.
TEST_P(ChangeLogTest, CheckingWhileAnotherWorkstationAppendsFindsNothingWrong)
{
    {
        // A long log makes each check take longer, which gives the writer time to append while one
        // is running.
        Transaction tx(*db);
        for (int i = 0; i < 3000; ++i)
            LogChange(*db, QStringLiteral("charge_inout"), QStringLiteral("seed%1").arg(i), {}, kCols, {},
                      values(QStringLiteral("x"), Money::fromCents(i), {}));
        tx.commit();
    }
    std::atomic<bool> stop = false;
    QString writerError;
    std::barrier start(2);
    std::thread writer([&] {
        try {
            auto conn = openAnother(QStringLiteral("appender"));
            start.arrive_and_wait();
            // Appends in small transactions until told to stop, so the end of the log keeps moving
            // during the checks.
            for (int i = 0; !stop; ++i) {
                Transaction tx(*conn);
                LogChange(*conn, QStringLiteral("charge_inout"), QStringLiteral("w%1").arg(i), {}, kCols, {},
                          values(QStringLiteral("x"), Money::fromCents(i), {}));
                tx.commit();
            }
        } catch (const DbError &e) {
            writerError = e.message();
        }
    });
    // Checking starts only once the writer is connected and about to append.
    start.arrive_and_wait();
    std::optional<ChainBreak> broken;
    // Stops at the first break, so the one reported is not overwritten by a later round.
    for (int round = 0; round < 15 && !broken; ++round)
        broken = VerifyChangeLog(*db);
    // Must come before the join, or the writer would loop for ever. After the join writerError can
    // be read without a lock.
    stop = true;
    writer.join();
    EXPECT_EQ(writerError, QString());
    EXPECT_EQ(broken, std::nullopt) << broken->text().toStdString();
    // Guards against an empty pass: if the writer had added nothing, the checks would have met no
    // concurrent append.
    EXPECT_GT(logRows(), 3000) << "the other workstation went on writing";
}
