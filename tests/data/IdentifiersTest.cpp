/*
 * Tests the drawing of row ids, each made of a three-digit table prefix and a 15-digit serial from
 * the counters in keyinfo. Single-connection tests cover first use, continuing a counter, rollback
 * and whole blocks. The concurrent tests use drawOnTwoConnections, which runs the same draw in two
 * threads and joins their results, so a collision shows as a set smaller than the list.
 */
#include "support/TestDb.h"

#include "data/Identifiers.h"

#include <QSet>
#include <functional>
#include <thread>

class IdentifiersTest : public DbTest {
protected:
    // Runs draw(connection) on two connections at once; returns every id drawn.
    QStringList drawOnTwoConnections(const std::function<QStringList(Database &)> &draw)
    {
        QStringList drawn[2];
        QString errors[2];
        // Each worker writes only its own slot of the two arrays, and they are read after both
        // joins, so no lock is needed.
        auto worker = [&](int n) {
            // An exception leaving a std::thread would end the program, so the message is kept and
            // checked in the main thread.
            try {
                // The connection is opened inside the thread because a Qt SQL connection may be
                // used only by the thread that made it.
                auto conn = openAnother(QStringLiteral("idworker%1").arg(n));
                drawn[n] = draw(*conn);
            } catch (const DbError &e) {
                errors[n] = e.message();
            }
        };
        std::thread a(worker, 0), b(worker, 1);
        a.join();
        b.join();
        EXPECT_EQ(errors[0], QString());
        EXPECT_EQ(errors[1], QString());
        return drawn[0] + drawn[1];
    }
};
KOVREL_ENGINES(IdentifiersTest);

TEST_P(IdentifiersTest, FirstUseTakesNextPrefixAndSerialsCount)
{
    const int prefixes = db->scalar(QStringLiteral("SELECT count(*) FROM keyinfo")).toInt();
    // A new counter takes the number of existing ones plus 1, padded to three digits: with 7 rows
    // the prefix is 008.
    const QString next = QStringLiteral("%1").arg(prefixes + 1, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(NewId(*db, QStringLiteral("brand_new_table")), next + QStringLiteral("000000000000001"));
    // The spelling differs only in case, so this must continue the same counter; the name is
    // stored in upper case.
    EXPECT_EQ(NewId(*db, QStringLiteral("Brand_New_Table")), next + QStringLiteral("000000000000002"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT table_name FROM keyinfo WHERE table_prefix = ?"), {next}).toString(),
              QStringLiteral("BRAND_NEW_TABLE"));

    db->exec(QStringLiteral("UPDATE keyinfo SET curr_max_id = 99 WHERE table_name = 'CHARGE_INOUT'"));
    // The counter stores the last serial given out, so 99 leads to 100.
    const QString id = NewId(*db, QStringLiteral("Charge_Inout"));
    EXPECT_EQ(id.size(), 18);
    EXPECT_TRUE(id.endsWith(QStringLiteral("000000000000100"))) << id.toStdString();

    // A null counter starts at 1.
    db->exec(QStringLiteral("UPDATE keyinfo SET curr_max_id = NULL WHERE table_name = 'CHEQUE'"));
    EXPECT_TRUE(NewId(*db, QStringLiteral("Cheque")).endsWith(QStringLiteral("000000000000001")));
}

TEST_P(IdentifiersTest, JoinsTheCallersTransaction)
{
    const QString before = NewId(*db, QStringLiteral("draft"));
    {
        Transaction tx(*db);
        NewId(*db, QStringLiteral("draft"));
        // no commit: the draw is undone with the caller's work
    }
    const QString after = NewId(*db, QStringLiteral("draft"));
    // If the first draw gave 1, the draw inside the transaction gave 2 and was rolled back, so
    // this one gives 2 again.
    EXPECT_EQ(after.right(15).toLongLong(), before.right(15).toLongLong() + 1);
}

TEST_P(IdentifiersTest, TwoConnectionsDrawingAtOnceNeverCollide)
{
    constexpr int kPerConnection = 500;
    const QStringList drawn = drawOnTwoConnections([](Database &conn) {
        QStringList ids;
        for (int i = 0; i < kPerConnection; ++i)
            ids << NewId(conn, QStringLiteral("Charge_Inout"));
        return ids;
    });
    // The set drops duplicates, so 1000 entries mean that no id was drawn twice.
    EXPECT_EQ(QSet<QString>(drawn.begin(), drawn.end()).size(), 2 * kPerConnection);
    // The counter began at zero in this set; a lost update would leave it below 1000.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT curr_max_id FROM keyinfo WHERE table_name = 'CHARGE_INOUT'")).toInt(),
              2 * kPerConnection);
}

TEST_P(IdentifiersTest, TwoConnectionsCreatingTheSameNewCounterAgree)
{
    const QStringList drawn = drawOnTwoConnections([](Database &conn) {
        QStringList ids;
        // Both threads walk the same 50 new names, so they may compete to create each counter, not
        // just to raise it.
        for (int i = 0; i < 50; ++i)
            ids << NewId(conn, QStringLiteral("late_table_%1").arg(i));
        return ids;
    });
    EXPECT_EQ(QSet<QString>(drawn.begin(), drawn.end()).size(), 100);
    // Equal counts mean that no two counters share a prefix, which would make their ids collide.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(DISTINCT table_prefix) FROM keyinfo")).toInt(),
              db->scalar(QStringLiteral("SELECT count(*) FROM keyinfo")).toInt());
}

TEST_P(IdentifiersTest, BlocksOfIdsAreConsecutiveAndContinue)
{
    // A block is drawn from the same counter as single ids, so the next NewId follows its last
    // entry. Asking for 0 gives an empty list.
    const QStringList block = NewIds(*db, QStringLiteral("Cheque"), 5);
    ASSERT_EQ(block.size(), 5);
    for (int i = 1; i < block.size(); ++i)
        EXPECT_EQ(block[i].right(15).toLongLong(), block[i - 1].right(15).toLongLong() + 1);
    EXPECT_EQ(NewId(*db, QStringLiteral("Cheque")).right(15).toLongLong(), block.last().right(15).toLongLong() + 1);
    EXPECT_TRUE(NewIds(*db, QStringLiteral("Cheque"), 0).isEmpty());
}
