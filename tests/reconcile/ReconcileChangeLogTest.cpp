/*
 * Checks which rows the change log gains when statement lines, ticks, cash counts and account
 * closings change the books. A step has three parts: mark() stores the last sequence number, a
 * service call does the work, and since() reads back the newer rows, whose tables and kinds are
 * compared in order. Setup between two steps has to come before mark(), or its own rows would show
 * up in the comparison. The last test sets two connections against one line, and each test ends by
 * having the log verified.
 */
#include "support/ChangeLogRows.h"
#include "support/TestDb.h"

#include "data/ChangeLog.h"
#include "data/Identifiers.h"
#include "funds/VoucherService.h"
#include "reconcile/CashCountService.h"
#include "reconcile/ClosingService.h"
#include "reconcile/ReconcileService.h"
#include "reconcile/StatementService.h"

#include <barrier>
#include <thread>

class ReconcileChangeLogTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        op = adminId();
        bank = addAccount(QStringLiteral("工行"), true, M("5000"), QDate(2024, 1, 1));
    }

    using Row = LoggedChange;
    // What the log gained since mark(), oldest first.
    std::vector<Row> since() { return ChangesSince(*db, mark_); }
    void mark() { mark_ = LastChangeSeq(*db); }
    static QString summary(const std::vector<Row> &rows) { return KindsOf(rows); }

    // Saves one line for the bank account and returns the local copy, whose id the tests go on to
    // tick or remove. A failed save is reported with EXPECT, since ASSERT can only be used in a
    // function that returns void.
    StatementLine line(const QDate &day, Money bankIn, Money bankOut)
    {
        StatementService s(*db);
        StatementLine l = s.newLine(op, bank);
        l.inoutDate = day.startOfDay();
        l.summary = QStringLiteral("对账单");
        l.payType = QStringLiteral("转账支票");
        l.inMoney = bankIn;
        l.outMoney = bankOut;
        EXPECT_TRUE(s.save(l).ok());
        return l;
    }

    QString op, bank;
    qint64 mark_ = 0;
};
KOVREL_ENGINES(ReconcileChangeLogTest);

TEST_P(ReconcileChangeLogTest, StatementLinesAndTicksAreLogged)
{
    StatementService lines(*db);
    ReconcileService reconcile(*db);
    mark();
    StatementLine l = line(QDate(2024, 3, 5), Money(), M("300"));
    std::vector<Row> rows = since();
    ASSERT_EQ(summary(rows), QStringLiteral("check_bank insert"));
    EXPECT_EQ(rows[0].after.value(QStringLiteral("out_money")).toString(), QStringLiteral("300"));
    EXPECT_FALSE(rows[0].after.contains(QStringLiteral("end_money"))) << "the running balance follows from the rows";

    mark();
    l.summary = QStringLiteral("改过的对账单");
    ASSERT_TRUE(lines.save(l).ok());
    rows = since();
    ASSERT_EQ(summary(rows), QStringLiteral("check_bank update"));
    // An update records just the fields that differ, so changing the summary text leaves one key
    // in the before image.
    EXPECT_EQ(rows[0].before.keys(), QStringList{QStringLiteral("summary")});

    mark();
    ASSERT_TRUE(reconcile.tick(ReconcileService::Side::Statement, l.id, QStringLiteral("出纳")));
    // Ticking a ticked line returns false and must not log, so these three calls leave two rows.
    ASSERT_FALSE(reconcile.tick(ReconcileService::Side::Statement, l.id, QStringLiteral("出纳")));
    ASSERT_TRUE(reconcile.untick(ReconcileService::Side::Statement, l.id));
    rows = since();
    ASSERT_EQ(summary(rows), QStringLiteral("check_bank update, check_bank update"));
    EXPECT_EQ(rows[0].after.value(QStringLiteral("check_state")).toString(), QStringLiteral("1"));
    EXPECT_EQ(rows[0].after.value(QStringLiteral("check_user")).toString(), QStringLiteral("出纳"));
    EXPECT_EQ(rows[1].after.value(QStringLiteral("check_state")).toString(), QStringLiteral("0"));

    // An automatic pair: both sides, each pointing at the other.
    const Voucher v = saveVoucher(op, bank, QDate(2024, 3, 6).startOfDay(), M("300"));
    mark();
    ReconcileService::MatchOptions o;
    o.accountId = bank;
    o.from = QDate(2024, 3, 1);
    o.to = QDate(2024, 3, 31);
    // The untick above left the line open again, so it can pair: a credit of 300 on 03-05 against
    // a receipt of 300 on 03-06, both inside the March range.
    ASSERT_EQ(reconcile.autoMatch(o, QStringLiteral("出纳")).paired, 1);
    rows = since();
    ASSERT_EQ(summary(rows), QStringLiteral("charge_inout update, check_bank update"));
    EXPECT_EQ(rows[0].after.value(QStringLiteral("check_id")).toString(), l.id);
    EXPECT_EQ(rows[1].after.value(QStringLiteral("check_id")).toString(), v.id);

    // Deleting a paired line frees its voucher: both are logged.
    mark();
    ASSERT_TRUE(lines.remove(l.id).ok());
    rows = since();
    ASSERT_EQ(summary(rows), QStringLiteral("check_bank delete, charge_inout update"));
    EXPECT_EQ(rows[0].before.value(QStringLiteral("summary")).toString(), QStringLiteral("改过的对账单"));
    EXPECT_EQ(rows[1].record, v.id);
    EXPECT_EQ(rows[1].after.value(QStringLiteral("check_state")).toString(), QStringLiteral("0"));
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}

TEST_P(ReconcileChangeLogTest, CashCountsClosingsAndReopeningsAreLogged)
{
    const QString cash = addAccount(QStringLiteral("现金"), false, M("300"), QDate(2023, 11, 15));
    CashCountService counts(*db);
    mark();
    CashCount c = counts.newCount(op);
    c.bankId = cash;
    c.checkDate = QDateTime(QDate(2023, 11, 20), QTime(17, 0));
    // Index 2 is the 100 note: three pieces make the 300 expected in check_endmoney, and two make
    // the 200 that the delete row shows.
    c.pieces[2] = 3;
    ASSERT_TRUE(counts.save(c).ok());
    c.pieces[2] = 2;
    ASSERT_TRUE(counts.save(c).ok());
    counts.remove(c.id);
    std::vector<Row> rows = since();
    ASSERT_EQ(summary(rows), QStringLiteral("check_cash insert, check_cash update, check_cash delete"));
    EXPECT_EQ(rows[0].after.value(QStringLiteral("check_endmoney")).toString(), QStringLiteral("300"));
    EXPECT_EQ(rows[1].before.value(QStringLiteral("coin100")).toInteger(), 3);
    EXPECT_EQ(rows[1].after.value(QStringLiteral("coin100")).toInteger(), 2);
    EXPECT_EQ(rows[2].before.value(QStringLiteral("check_endmoney")).toString(), QStringLiteral("200"));

    const Voucher a = saveVoucher(op, cash, QDateTime(QDate(2023, 11, 20), QTime(9, 0)), M("1"));
    const Voucher b = saveVoucher(op, cash, QDateTime(QDate(2023, 11, 21), QTime(9, 0)), M("2"));
    ClosingService closing(*db);
    // Read once while November is current and used for both attempts: the failed one must leave
    // the period where it was, or p would no longer fit.
    const AccountPeriod p = AccountPeriodRange(*db, cash);
    // A closing that fails leaves no row.
    closing.beforePeriodMove = [] { throw DbError(QStringLiteral("injected")); };
    mark();
    // The injected DbError does not escape closeAccount() but comes back as done == false. The
    // empty log then shows that rows written before the hook ran were undone with the rest.
    EXPECT_FALSE(closing.closeAccount(cash, p, QStringLiteral("出纳")).done);
    EXPECT_TRUE(since().empty());
    closing.beforePeriodMove = nullptr;

    ASSERT_TRUE(closing.closeAccount(cash, p, QStringLiteral("出纳")).done);
    rows = since();
    // The order is part of the check: vouchers audited oldest first, then the checkout row, then
    // the account's period moving from 11 to 12.
    ASSERT_EQ(summary(rows), QStringLiteral("charge_inout update, charge_inout update, checkout insert, bankinfo update"));
    EXPECT_EQ(QStringList({rows[0].record, rows[1].record}), QStringList({a.id, b.id}));
    EXPECT_EQ(rows[0].after, QJsonObject({{QStringLiteral("state"), QStringLiteral("2")}}));
    EXPECT_EQ(rows[3].before.value(QStringLiteral("account_month")).toInteger(), 11);
    EXPECT_EQ(rows[3].after.value(QStringLiteral("account_month")).toInteger(), 12);

    mark();
    // The range is read again because the closing moved the account to December. One bankinfo row
    // is all that may appear: reopening leaves the audited vouchers as they are.
    ASSERT_TRUE(closing.reopen(cash, AccountPeriodRange(*db, cash)).done);
    rows = since();
    ASSERT_EQ(summary(rows), QStringLiteral("bankinfo update"));
    EXPECT_EQ(rows[0].after.value(QStringLiteral("account_month")).toInteger(), 11);
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}

TEST_P(ReconcileChangeLogTest, TwoWorkstationsTickingOneLineLogOneTick)
{
    const StatementLine l = line(QDate(2024, 3, 5), Money(), M("300"));
    mark();
    std::barrier start(2);
    bool ticked[2] = {false, false};
    QString errors[2];
    auto worker = [&](int n) {
        // An exception that left the thread function would end the whole process through
        // std::terminate, so the message is kept for the main thread to check.
        try {
            auto conn = openAnother(QStringLiteral("ticker%1").arg(n));
            ReconcileService s(*conn);
            // Waits until both connections are open, so that the two ticks run as close together
            // as possible.
            start.arrive_and_wait();
            ticked[n] = s.tick(ReconcileService::Side::Statement, l.id, QStringLiteral("出纳%1").arg(n));
        } catch (const DbError &e) {
            errors[n] = e.message();
        }
    };
    std::thread x(worker, 0), y(worker, 1);
    x.join();
    y.join();
    EXPECT_EQ(errors[0] + errors[1], QString());
    EXPECT_EQ(int(ticked[0]) + int(ticked[1]), 1);
    const std::vector<Row> rows = since();
    ASSERT_EQ(summary(rows), QStringLiteral("check_bank update"));
    // The logged name must be the winner's: if ticked[0] is true, the row says 出纳0.
    EXPECT_EQ(rows[0].after.value(QStringLiteral("check_user")).toString(), QStringLiteral("出纳%1").arg(ticked[0] ? 0 : 1));
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}
