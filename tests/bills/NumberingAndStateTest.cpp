/*
 * Checks the numbering of a run of bills and the functions that change or delete a bill on
 * condition of its state. Numbers are handled as digit strings, apart from any database. The state
 * functions take a set of expected states and return false, leaving the row alone, when the stored
 * state is not among them.
 */
#include "support/TestDb.h"

#include "bills/BillState.h"
#include "bills/RunNumbering.h"
#include "data/Identifiers.h"

TEST(RunNumbering, CountsUpAsDigitStringsKeepingTheStartsWidth)
{
    struct Case {
        const char *prefix, *start;
        int count;
        QStringList expected;
    };
    // 3000000000 is beyond a signed 32-bit integer and the twenty nines are beyond 64 bits, so
    // neither may pass through such a type. A carry out of the top digit makes the number longer,
    // as 0999 to 1000 stays within its width but 98 grows to 100.
    const Case cases[] = {
        {"XZ", "00098", 3, {"XZ00098", "XZ00099", "XZ00100"}},
        {"", "98", 3, {"98", "99", "100"}},
        {"", "0999", 2, {"0999", "1000"}},
        {"", "9", 2, {"9", "10"}},
        {"", "3000000000", 2, {"3000000000", "3000000001"}},
        {"NO.", "99999999999999999999", 2, {"NO.99999999999999999999", "NO.100000000000000000000"}},
        {"", "0", 1, {"0"}},
        {"A", "5", 0, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RunNumbers(QString::fromUtf8(c.prefix), QString::fromUtf8(c.start), c.count), c.expected) << c.start;
}

TEST(RunNumbering, OnlyDigitsAreAStartNumber)
{
    EXPECT_TRUE(IsDigitString(QStringLiteral("0098")));
    // The last entry holds Arabic-Indic digits, which Unicode counts as digits; only 0 to 9 will
    // do here.
    for (const char *bad : {"", " 98", "9a", "-1", "1.5", "١٢"})
        EXPECT_FALSE(IsDigitString(QString::fromUtf8(bad))) << bad;
}

class BillStateTest : public DbTest {};
KOVREL_ENGINES(BillStateTest);

TEST_P(BillStateTest, AStateChangesOnlyFromTheStateTheOperatorSaw)
{
    const QString id = NewId(*db, QStringLiteral("Cheque"));
    db->exec(QStringLiteral("INSERT INTO cheque (id, cheque_no, state) VALUES (?, 'A1', '0')"), {id});

    // Another workstation received it meanwhile: voiding from "blank" is refused.
    auto other = openAnother(QStringLiteral("other"));
    EXPECT_TRUE(ChangeBillState(*other, BillTable::Cheque, id, {QStringLiteral("0")}, QStringLiteral("1")));
    // The row is at 1 by now, so expecting 0 matches nothing, and the delete below fails for the
    // same reason.
    EXPECT_FALSE(ChangeBillState(*db, BillTable::Cheque, id, {QStringLiteral("0")}, QStringLiteral("3")));
    EXPECT_FALSE(DeleteBillInState(*db, BillTable::Cheque, id, {QStringLiteral("0")}));
    EXPECT_EQ(StoredBillState(*db, BillTable::Cheque, id), QStringLiteral("1"));

    // The stored 1 is one of the accepted states. Number and new state are written in one update,
    // so the next delete has to expect 2.
    EXPECT_TRUE(UpdateBillInState(*db, BillTable::Cheque, id, {QStringLiteral("0"), QStringLiteral("1")},
                                  {QStringLiteral("cheque_no"), QStringLiteral("state")},
                                  {QStringLiteral("A2"), QStringLiteral("2")}));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT cheque_no FROM cheque WHERE id = ?"), {id}).toString(), QStringLiteral("A2"));

    EXPECT_TRUE(DeleteBillInState(*db, BillTable::Cheque, id, {QStringLiteral("2")}));
    // A null string means that there is no such bill, as opposed to one with some state.
    EXPECT_TRUE(StoredBillState(*db, BillTable::Cheque, id).isNull());
    // Gone: every further change is refused, whatever state it expects.
    EXPECT_FALSE(ChangeBillState(*db, BillTable::Cheque, id, {}, QStringLiteral("3")));
    EXPECT_FALSE(StaleBillMessage(BillTable::Draft).isEmpty());
}
