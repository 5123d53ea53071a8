/*
 * Tests bill numbers, built from a prefix, a date form and a serial, and voucher numbers, which
 * count per account and month. setRule changes the billinfo row that supplies prefix and rule, and
 * addVoucher adds the charge_inout rows that are searched for the largest serial. The tests build
 * up their vouchers step by step, so the order of inserts and checks decides the expected numbers.
 */
#include "support/TestDb.h"

#include "data/Identifiers.h"
#include "data/Numbering.h"

class NumberingTest : public DbTest {
protected:
    // Without a bill number the row serves the voucher tests, which look only at account, moment
    // and voucher number.
    void addVoucher(const QString &account, const QDateTime &when, const QString &voucherNo,
                    const QString &billNo = QString())
    {
        db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, voucher_no, bill_no, state) "
                                "VALUES (?, ?, ?, ?, ?, '1')"),
                 {NewId(*db, QStringLiteral("Charge_Inout")), account, when, voucherNo, billNo});
    }
    // Changes the existing row for TFrm_Charge; the update adds none, so the set must already have
    // it.
    void setRule(const QString &prefix, const QString &rule, const QString &max)
    {
        db->exec(QStringLiteral("UPDATE billinfo SET code_pre = ?, code_rule = ?, code_max = ? WHERE class_name = 'TFrm_Charge'"),
                 {prefix, rule, max});
    }
};
KOVREL_ENGINES(NumberingTest);

TEST_P(NumberingTest, BillNumberFollowsRuleAndLargestSerial)
{
    const QString cls = QStringLiteral("TFrm_Charge");
    setRule(QStringLiteral("JZ"), QStringLiteral("2"), QStringLiteral("0000"));
    const QDate march5(2008, 3, 5);
    // No voucher exists yet, so the serial is 1, padded to four digits.
    EXPECT_EQ(NewBillNo(*db, NumberedTable::ChargeInout, {}, cls, march5), QStringLiteral("JZ-2008-03-05-0001"));

    addVoucher(QStringLiteral("A"), QDateTime(QDate(2008, 3, 1), QTime(8, 0)), QStringLiteral("001"),
               QStringLiteral("JZ-2008-03-01-0041"));
    addVoucher(QStringLiteral("A"), QDateTime(QDate(2008, 3, 1), QTime(8, 0)), QStringLiteral("002"),
               QStringLiteral("XX-19990101-0007"));
    // The serial is what follows the last dash, whatever the prefix or date before it. The rows
    // hold 41 and 7, so the next is 42, although both were written for other days.
    EXPECT_EQ(NewBillNo(*db, NumberedTable::ChargeInout, {}, cls, march5), QStringLiteral("JZ-2008-03-05-0042"));
    // the class key is matched in any case
    EXPECT_EQ(NewBillNo(*db, NumberedTable::ChargeInout, {}, QStringLiteral("tfrm_charge"), march5),
              QStringLiteral("JZ-2008-03-05-0042"));

    // A bound condition narrows the scan.
    const SqlCondition onlyOld{QStringLiteral("bill_no LIKE ?"), {QStringLiteral("XX%")}};
    // With only the XX row in view the largest serial is 7, so the result ends in 0008; prefix and
    // date still come from the rule.
    EXPECT_EQ(NewBillNo(*db, NumberedTable::ChargeInout, onlyOld, cls, march5), QStringLiteral("JZ-2008-03-05-0008"));

    // Rule 1 writes the date as 20080305, 2 as 2008-03-05, 3 as 0305 and 4 as 03-05. An unknown
    // rule such as 9 falls back to the form of rule 1.
    struct RuleCase { const char *rule; const char *expected; };
    for (const RuleCase &c : {RuleCase{"1", "JZ-20080305-0042"}, RuleCase{"3", "JZ-0305-0042"},
                              RuleCase{"4", "JZ-03-05-0042"}, RuleCase{"9", "JZ-20080305-0042"}}) {
        setRule(QStringLiteral("JZ"), QString::fromLatin1(c.rule), QStringLiteral("0000"));
        EXPECT_EQ(NewBillNo(*db, NumberedTable::ChargeInout, {}, cls, march5), QString::fromLatin1(c.expected)) << c.rule;
    }

    // A class without a billinfo row has no rule, so the number is empty and nothing is thrown.
    EXPECT_EQ(NewBillNo(*db, NumberedTable::ChargeInout, {}, QStringLiteral("NoSuchClass"), march5), QString());
    EXPECT_FALSE(NewBillNo(*db, NumberedTable::ChargeInout, {}, cls).isEmpty()); // server's today

    // A serial that is not a number is passed over; serials widen past their digits.
    setRule(QStringLiteral("JZ"), QStringLiteral("2"), QStringLiteral("0000"));
    addVoucher(QStringLiteral("A"), QDateTime(QDate(2008, 3, 1), QTime(8, 0)), QStringLiteral("003"),
               QStringLiteral("JZ-2008-03-01-zzzz"));
    EXPECT_EQ(NewBillNo(*db, NumberedTable::ChargeInout, {}, cls, march5), QStringLiteral("JZ-2008-03-05-0042"));
    addVoucher(QStringLiteral("A"), QDateTime(QDate(2008, 3, 1), QTime(8, 0)), QStringLiteral("004"),
               QStringLiteral("JZ-2008-03-01-9999"));
    // 9999 plus 1 takes five digits; the padding sets a least width, not a limit.
    EXPECT_EQ(NewBillNo(*db, NumberedTable::ChargeInout, {}, cls, march5), QStringLiteral("JZ-2008-03-05-10000"));
    addVoucher(QStringLiteral("A"), QDateTime(QDate(2008, 3, 1), QTime(8, 0)), QStringLiteral("005"),
               QStringLiteral("JZ-2008-03-01-10000"));
    // Compared as text, 9999 would rank above 10000 and 10000 would be given out again.
    EXPECT_EQ(NewBillNo(*db, NumberedTable::ChargeInout, {}, cls, march5), QStringLiteral("JZ-2008-03-05-10001"));
}

TEST_P(NumberingTest, RestampKeepsTheTail)
{
    const QString cls = QStringLiteral("TFrm_Charge");
    setRule(QStringLiteral("JZ"), QStringLiteral("1"), QStringLiteral("0000"));
    // Only the last part, 0007, is kept; prefix and date are written anew from the rule and the
    // new day.
    EXPECT_EQ(RestampBillNo(*db, cls, QStringLiteral("JZ-20080304-0007"), QDate(2009, 1, 2)),
              QStringLiteral("JZ-20090102-0007"));
    // Text without a dash has no serial to keep, so the result ends with the date. For a class
    // without a rule the old number comes back unchanged.
    EXPECT_EQ(RestampBillNo(*db, cls, QStringLiteral("plain"), QDate(2009, 1, 2)), QStringLiteral("JZ-20090102"));
    EXPECT_EQ(RestampBillNo(*db, QStringLiteral("none"), QStringLiteral("JZ-1"), QDate(2009, 1, 2)),
              QStringLiteral("JZ-1"));
}

TEST_P(NumberingTest, VoucherNumbersPerAccountAndMonthCountNumerically)
{
    const QString acc = QStringLiteral("ACC1");
    EXPECT_EQ(NewVoucherNo(*db, acc, 2024, 5), QStringLiteral("001"));

    // The last second of May still belongs to May, so 009 counts and 010 is next.
    addVoucher(acc, QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)), QStringLiteral("009"));
    EXPECT_EQ(NewVoucherNo(*db, acc, 2024, 5), QStringLiteral("010"));

    // other accounts and neighbouring months do not count
    addVoucher(QStringLiteral("ACC2"), QDateTime(QDate(2024, 5, 3), QTime(9, 0)), QStringLiteral("500"));
    // Midnight on 1 June is the first moment outside May, so the end of the month is exclusive.
    // The April row below tests the other edge by one second.
    addVoucher(acc, QDateTime(QDate(2024, 6, 1), QTime(0, 0)), QStringLiteral("700"));
    addVoucher(acc, QDateTime(QDate(2024, 4, 30), QTime(23, 59, 59)), QStringLiteral("600"));
    EXPECT_EQ(NewVoucherNo(*db, acc, 2024, 5), QStringLiteral("010"));

    // numeric, not text: "999" < "1000"
    addVoucher(acc, QDateTime(QDate(2024, 5, 2), QTime(9, 0)), QStringLiteral("999"));
    EXPECT_EQ(NewVoucherNo(*db, acc, 2024, 5), QStringLiteral("1000"));
    // With 999 and 1000 both stored, a text maximum would still pick 999 and hand out 1000 a
    // second time.
    addVoucher(acc, QDateTime(QDate(2024, 5, 2), QTime(9, 0)), QStringLiteral("1000"));
    addVoucher(acc, QDateTime(QDate(2024, 5, 2), QTime(9, 0)), QStringLiteral("abc"));
    // The entry abc is not a number and is passed over, so 1000 is still the largest.
    EXPECT_EQ(NewVoucherNo(*db, acc, 2024, 5), QStringLiteral("1001"));
}
