/*
 * Checks and clears a change log that was filled by ordinary saves, then looks at the reports and
 * the rows left behind. Both commands take the database and an operator id; clearing also compares
 * that id with the one in the global session, so the tests set the session before each call.
 * Damage is done with plain SQL, which changes a row without renewing its check value.
 */
#include "support/TestDb.h"

#include "audit/ChangeLogAccess.h"
#include "audit/ChangeLogQuery.h"
#include "data/Identifiers.h"
#include "data/Rights.h"
#include "data/Session.h"

// The verify and clear commands' service side: what they report and who may run them.
class ChangeLogCommandsTest : public DbTest {
protected:
    // The operator must be logged in before anything is saved, as the log rows take their operator
    // from the session. The two accounts and the voucher give the log its first rows.
    void SetUp() override
    {
        DbTest::SetUp();
        logInAsAdmin();
        addAccount(QStringLiteral("现金"), false, M("1000"), QDate(2024, 1, 1));
        account = addAccount(QStringLiteral("工行"), true, M("5000"), QDate(2024, 1, 1));
        saveVoucher(adminId(), account, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), M("200"));
    }
    qint64 rows() { return db->scalar(QStringLiteral("SELECT count(*) FROM change_log")).toLongLong(); }
    QString account;
};
KOVREL_ENGINES(ChangeLogCommandsTest);

TEST_P(ChangeLogCommandsTest, VerifyIsSilentOnASoundLogAndNamesTheFirstEditedRow)
{
    const ChangeLogCheck sound = CheckChangeLog(*db, adminId());
    EXPECT_FALSE(sound.broken);
    EXPECT_EQ(sound.rows, rows());
    EXPECT_EQ(sound.message(), QStringLiteral("修改记录完整，共 %1 条，未发现改动。").arg(rows()));

    // An amount changed by hand in the log.
    const qint64 seq = db->scalar(QStringLiteral("SELECT MAX(seq) FROM change_log WHERE table_name = 'charge_inout'")).toLongLong();
    // The amount sits in the logged JSON as a quoted text, so "200" can be turned into "2" by
    // replacing text. The row's check value stays as it was and no longer fits, which must be
    // reported as Edited with exactly this seq.
    db->exec(QStringLiteral("UPDATE change_log SET after_values = REPLACE(after_values, '\"200\"', '\"2\"') WHERE seq = ?"), {seq});
    const ChangeLogCheck edited = CheckChangeLog(*db, adminId());
    ASSERT_TRUE(edited.broken);
    EXPECT_EQ(edited.broken->seq, seq);
    EXPECT_EQ(edited.broken->why, ChainBreak::Why::Edited);
    EXPECT_EQ(edited.message(), QStringLiteral("修改记录已被改动过，共 %1 条，第一处不符：\n第 %2 条写入后被改动过（内容与校验值不符）。")
                                    .arg(rows())
                                    .arg(seq));
}

TEST_P(ChangeLogCommandsTest, ClearLeavesOneRowNamingWhoClearedIt)
{
    // Counted before the clearing, since this number has to turn up in the one row that remains.
    const qint64 before = rows();
    const QString clerk = addOperator(QStringLiteral("cn05"), {ChangeLogRight::kRead, ChangeLogRight::kVerify,
                                                               ChangeLogRight::kClear});
    // The clerk has to be the session's operator too; holding the right is not enough for
    // ClearChangeLogAs.
    logIn(clerk, QStringLiteral("cn05"), QStringLiteral("王出纳"));
    ClearChangeLogAs(*db, clerk);
    ASSERT_EQ(rows(), 1);
    QSqlQuery q = db->exec(QStringLiteral("SELECT operator_id, operator_no, operator_name, change_kind, after_values FROM change_log"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), clerk);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("cn05"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("王出纳"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("log-cleared"));
    EXPECT_TRUE(q.value(4).toString().contains(QStringLiteral("\"rows\":%1").arg(before)));
    // The chain goes on from the row the clearing left.
    EXPECT_FALSE(CheckChangeLog(*db, clerk).broken);
    ChangeLogFilter f;
    f.recordKind = QStringLiteral("change_log");
    ListModel model(*db);
    model.setQuery(ChangeLogQuery(*db, clerk).list(f));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.value(0, QStringLiteral("content")).toString(), QStringLiteral("清除 %1 条").arg(before));
    // Clearing a log edited by hand keeps word that it no longer verified.
    db->exec(QStringLiteral("UPDATE change_log SET operator_no = 'someone'"));
    // The log holds a single row by now, so the text counts 1, followed by the remark that the
    // check before clearing failed. A broken log can still be cleared.
    ClearChangeLogAs(*db, clerk);
    model.setQuery(ChangeLogQuery(*db, clerk).list(f));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.value(0, QStringLiteral("content")).toString(), QStringLiteral("清除 1 条 清除前校验未通过"));
}

// The rights do not include one another: reading does not allow verifying, and verifying works
// without the right to read.
TEST_P(ChangeLogCommandsTest, EachCommandNeedsItsOwnRight)
{
    const QString reader = addOperator(QStringLiteral("cn06"), {ChangeLogRight::kRead});
    const QString verifier = addOperator(QStringLiteral("cn07"), {ChangeLogRight::kVerify});
    EXPECT_THROW(CheckChangeLog(*db, reader), ChangeLogCommandRefused);
    EXPECT_FALSE(CheckChangeLog(*db, verifier).broken);

    const qint64 before = rows();
    // Session and argument name the same operator here, so the refusal below comes from the
    // lacking right and not from a mismatch.
    CurrentSession().OperatorId = verifier;
    EXPECT_THROW(ClearChangeLogAs(*db, verifier), ChangeLogCommandRefused);
    // An operator with the right cannot clear on another's session: the row
    // it leaves would name the wrong one.
    CurrentSession().OperatorId = reader;
    EXPECT_THROW(ClearChangeLogAs(*db, adminId()), ChangeLogCommandRefused);
    // Neither refused attempt may have removed a row or added one.
    EXPECT_EQ(rows(), before);
    CurrentSession().OperatorId = adminId();
    ClearChangeLogAs(*db, adminId());
    EXPECT_EQ(rows(), 1);
}
