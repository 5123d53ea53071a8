/*
 * Checks cash counts and the closing of accounting periods on one cash account that opens with 300
 * in November 2023. A count adds up the pieces entered, corrects the sum for receipts and payments
 * not yet booked, and compares it with the journal balance at the moment of the count. Closing
 * audits the vouchers up to the period's end, writes a log row and moves the account to its next
 * period as one unit. Later steps build on the state left by earlier ones, so the order within a
 * test matters.
 */
#include "support/TestDb.h"

#include "data/Identifiers.h"
#include "data/Options.h"
#include "funds/VoucherService.h"
#include "reconcile/CashCountService.h"
#include "reconcile/ClosingService.h"

class CountAndClosingTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        op = adminId();
        // The opening date puts the account in period 202311 and the opening 300 is the base of
        // the journal balances expected below.
        cash = addAccount(QStringLiteral("现金"), false, M("300"), QDate(2023, 11, 15));
    }

    Voucher voucher(const QDateTime &when, Money in)
    {
        return saveVoucher(op, cash, when, in);
    }

    // "1" is a voucher not yet audited and "2" an audited one.
    QString stateOf(const Voucher &v)
    {
        return db->scalar(QStringLiteral("SELECT state FROM charge_inout WHERE id = ?"), {v.id}).toString();
    }

    QString op, cash;
};
KOVREL_ENGINES(CountAndClosingTest);

// 3 x 100 + 1 x 50 + 7 x 0.1 = 350.70, which must come out exact to the cent.
TEST(CashCount, DenominationsAddUpExactly)
{
    CashCount c;
    c.pieces[2] = 3;  // 100
    c.pieces[3] = 1;  // 50
    c.pieces[11] = 7; // 0.1
    EXPECT_EQ(c.counted(), Money::parse(QStringLiteral("350.70")).value());
    CashCount one;
    // One piece of each denomination, so a single wrong face value changes the total.
    one.pieces.fill(1);
    EXPECT_EQ(one.counted(), Money::parse(QStringLiteral("1688.88")).value());
    // ought() starts from checkEndMoney, so it is filled in first: 350.70 - 20 not yet booked in +
    // 5 not yet booked out = 335.70.
    c.checkEndMoney = c.counted();
    c.notInMoney = Money::parse(QStringLiteral("20")).value();
    c.notOutMoney = Money::parse(QStringLiteral("5")).value();
    EXPECT_EQ(c.ought(), Money::parse(QStringLiteral("335.70")).value());
}

TEST_P(CountAndClosingTest, ACountComparesWithTheJournalAtItsMoment)
{
    const QDateTime moment(QDate(2023, 12, 1), QTime(10, 0));
    // One minute before the count, so it belongs to the balance: 300 + 35.70 = 335.70, just what
    // the counted cash should come to.
    voucher(moment.addSecs(-60), M("35.70"));
    voucher(moment, M("1000")); // at the moment itself: not yet in the balance
    CashCountService s(*db);
    CashCount c = s.newCount(op);
    c.bankId = cash;
    c.checkDate = moment;
    c.pieces[2] = 3;
    c.pieces[3] = 1;
    c.pieces[11] = 7;
    c.notInMoney = M("20");
    c.notOutMoney = M("5");
    ASSERT_TRUE(s.save(c).ok());
    EXPECT_EQ(c.endMoney, M("335.70"));
    EXPECT_TRUE(c.agrees());
    const CashCount stored = *s.load(c.id);
    // The test never sets checkEndMoney on this count, so save() must work it out from the pieces.
    EXPECT_EQ(stored.checkEndMoney, M("350.70"));
    EXPECT_EQ(stored.oughtMoney, M("335.70"));
    EXPECT_EQ(stored.pieces[11], 7);

    // 09:00 lies before the voucher of 09:59, which leaves the opening 300 against an expected
    // 335.70.
    c.checkDate = moment.addSecs(-3600); // earlier: the journal re-read as of then
    ASSERT_TRUE(s.save(c).ok());
    EXPECT_EQ(c.endMoney, M("300"));
    EXPECT_FALSE(c.agrees());

    // A voucher back-dated before the count, then an edit of the remark only:
    // the count keeps the balance it was made with.
    voucher(moment.addSecs(-7200), M("50"));
    c.note = QStringLiteral("只改备注");
    ASSERT_TRUE(s.save(c).ok());
    EXPECT_EQ(s.load(c.id)->endMoney, M("300"));
    // 09:10 takes in the 50 dated 08:00 but still not the voucher of 09:59, so the balance is 300
    // + 50 = 350.
    c.checkDate = moment.addSecs(-3000); // a new moment takes the journal again
    ASSERT_TRUE(s.save(c).ok());
    EXPECT_EQ(s.load(c.id)->endMoney, M("350"));

    c.pieces[0] = -1;
    EXPECT_EQ(s.save(c).input, CashCountService::Input::Pieces);
    // Put back to a valid value so that the next refusal can only come from the missing handler.
    c.pieces[0] = 0;
    c.handleuserId.clear();
    EXPECT_EQ(s.save(c).message, QStringLiteral("请选择点验人，否则无法保存凭证！"));
}

// The three vouchers sit around the period's edge: 30 November 23:00 is still inside, while 1
// December 00:00 already belongs to the next period. Hence two unaudited vouchers and not three.
TEST_P(CountAndClosingTest, ClosingAuditsMovesAndLogsAsOne)
{
    const Voucher before = voucher(QDateTime(QDate(2023, 11, 20), QTime(9, 0)), M("1"));
    const Voucher inside = voucher(QDateTime(QDate(2023, 11, 30), QTime(23, 0)), M("1"));
    const Voucher after = voucher(QDateTime(QDate(2023, 12, 1), QTime(0, 0)), M("1"));
    ClosingService s(*db);
    AccountPeriod p = AccountPeriodRange(*db, cash);
    EXPECT_EQ(ClosingService::PeriodNumber(p.year, p.month), QStringLiteral("202311"));
    EXPECT_EQ(p.range.start, QDate(2023, 11, 1));
    EXPECT_EQ(p.range.end, QDate(2023, 11, 30));
    EXPECT_EQ(s.unauditedInPeriod(cash, p), 2);

    // A failure while moving the period leaves no audit and no log row.
    s.beforePeriodMove = [] { throw DbError(QStringLiteral("injected")); };
    EXPECT_EQ(s.closeAccount(cash, p, QStringLiteral("出纳")).message, QStringLiteral("结帐失败，请检查数据！"));
    EXPECT_EQ(stateOf(inside), QStringLiteral("1"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM checkout")).toInt(), 0);
    s.beforePeriodMove = nullptr;

    const auto done = s.closeAccount(cash, p, QStringLiteral("出纳"));
    EXPECT_EQ(done.message, QStringLiteral("账户：现金 第202311期已结帐"));
    EXPECT_EQ(stateOf(before), QStringLiteral("2"));
    EXPECT_EQ(stateOf(inside), QStringLiteral("2"));
    EXPECT_EQ(stateOf(after), QStringLiteral("1"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT account_date FROM checkout")).toString(), QStringLiteral("2023-11-01 ~ 2023-11-30"));
    const AccountPeriod now = AccountPeriodRange(*db, cash);
    EXPECT_EQ(now.year * 100 + now.month, 202312);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT account_month_last FROM bankinfo WHERE id = ?"), {cash}).toInt(), 11);

    // The same (stale) period cannot be closed twice.
    EXPECT_FALSE(s.closeAccount(cash, p, QStringLiteral("出纳")).done);
    // The closed period refuses new vouchers.
    VoucherService vs(*db);
    Voucher late = vs.newVoucher(op);
    late.bankId = cash;
    late.inoutDate = QDateTime(QDate(2023, 11, 29), QTime(8, 0));
    // The required texts are filled in so that the date, 29 November against a period starting on
    // 1 December, is what gets refused.
    late.voucherWord = late.voucherNo = late.summary = late.chargeType = QStringLiteral("1");
    late.inMoney = M("1");
    EXPECT_EQ(vs.save(late, false).title, QStringLiteral("发生日期小于当前帐期的起始日期"));

    // December closes into January; re-opening moves back and keeps audits.
    EXPECT_TRUE(s.closeAccount(cash, now, QStringLiteral("出纳")).done);
    const AccountPeriod jan = AccountPeriodRange(*db, cash);
    EXPECT_EQ(jan.year * 100 + jan.month, 202401);
    EXPECT_EQ(stateOf(after), QStringLiteral("2")) << "a closed period keeps nothing unaudited";
    // Re-opening steps the open period back from 202401 to 202312 and the last closed one to
    // 202311, crossing the year in both.
    EXPECT_EQ(s.reopen(cash, jan).message, QStringLiteral("账户：现金 已经反结帐到第202312期"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT account_year_last * 100 + account_month_last FROM bankinfo WHERE id = ?"), {cash}).toInt(),
              202311);
    EXPECT_EQ(stateOf(inside), QStringLiteral("2"));
}

TEST_P(CountAndClosingTest, CloseAllAuditsWithoutLogRows)
{
    const Voucher v = voucher(QDateTime(QDate(2023, 11, 20), QTime(9, 0)), M("1"));
    // With periods ending on the 25th, the one after November runs from 26 November to 25
    // December. The voucher of the 20th falls before the cut and is audited.
    SetOption(*db, QStringLiteral("每期结束日期"), QStringLiteral("25"));
    ClosingService s(*db);
    EXPECT_EQ(s.closeAll(QStringLiteral("出纳")).message, QStringLiteral("所有账户已经全部结账到下一个帐期！"));
    EXPECT_EQ(stateOf(v), QStringLiteral("2"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM checkout")).toInt(), 0);
    const AccountPeriod p = AccountPeriodRange(*db, cash);
    EXPECT_EQ(p.range.start, QDate(2023, 11, 26));
    EXPECT_EQ(p.range.end, QDate(2023, 12, 25));
}

// Remaining days include today: 14 to 31 December makes 18, and the last day itself still counts
// as 1. Before the period has begun the count starts at its first day, giving 31. Once it is over
// the text is empty.
TEST(Closing, WarnsWhenThePeriodHasNotEnded)
{
    AccountPeriod december;
    december.year = 2024;
    december.month = 12;
    december.range = {QDate(2024, 12, 1), QDate(2024, 12, 31)};
    struct Case {
        QDate today;
        const char *warning;
    };
    const Case cases[] = {
        {QDate(2024, 12, 14), "注意：本期还没有结束，还有18天（12月14日至12月31日）；结帐后这些天的凭证将不能再录入本期。"},
        {QDate(2024, 12, 31), "注意：本期还没有结束，还有1天（12月31日至12月31日）；结帐后这些天的凭证将不能再录入本期。"},
        {QDate(2024, 11, 20), "注意：本期还没有结束，还有31天（12月1日至12月31日）；结帐后这些天的凭证将不能再录入本期。"},
        {QDate(2025, 1, 1), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClosingService::EarlyClosingWarning(december, c.today), QString::fromUtf8(c.warning)) << c.today.toString().toStdString();
}
