/*
 * Tests the voucher rules of VoucherService against real databases. Each account forms a chain
 * ordered by time, in which every voucher stores the balance after it, so inserting, moving,
 * editing or deleting one must correct those that follow; expectConsistent has that chain checked.
 * Around this core come the checks before a write, closed periods, audited and reconciled
 * vouchers, numbering, amount limits and text widths. Two tests put two threads with connections
 * of their own on one account, to show that waiting writers work from the current rows and not
 * from what they read earlier.
 */
#include "support/TestDb.h"

#include "data/ChangeLog.h"
#include "data/Identifiers.h"
#include "data/Options.h"
#include "funds/AccountPeriod.h"
#include "funds/AccountService.h"
#include "funds/BookCheck.h"
#include "data/Numbering.h"
#include "funds/VoucherService.h"

#include <QThread>

#include <barrier>
#include <functional>
#include <random>
#include <thread>

namespace {
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}
} // namespace

class VoucherServiceTest : public DbTest {
protected:
    // Expected balances in the tests start from these openings: 1000 for cash and 5000 for bank,
    // both from 2024-01-01.
    void SetUp() override
    {
        DbTest::SetUp();
        operatorId = db->scalar(QStringLiteral("SELECT id FROM userinfo WHERE user_no = 'admin'")).toString();
        cash = addAccount(QStringLiteral("现金"), false, M("1000"), QDate(2024, 1, 1));
        bank = addAccount(QStringLiteral("工行"), true, M("5000"), QDate(2024, 1, 1));
    }

    // Fills in a payment type, so that a draft also passes the check that the bank layout adds.
    Voucher draft(const QString &account, const QDateTime &when, Money in, Money out = Money())
    {
        Voucher v = draftVoucher(operatorId, account, when, in, out);
        v.payType = QStringLiteral("现金");
        return v;
    }

    Voucher saved(const QString &account, const QDateTime &when, Money in, Money out = Money())
    {
        Voucher v = draft(account, when, in, out);
        const VoucherCheck c = VoucherService(*db).save(v, false);
        EXPECT_TRUE(c.ok()) << c.message.toStdString();
        return v;
    }

    // Reads the stored balance anew, because a Voucher object held by a test does not follow when
    // a later save shifts its row.
    Money balanceOf(const QString &id)
    {
        return Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM charge_inout WHERE id = ?"), {id}));
    }

    void expectConsistent(const QString &account)
    {
        // An empty result means the chain is right; otherwise it names a row with its expected and
        // its stored balance.
        const auto bad = VerifyRunningBalances(*db, account);
        EXPECT_FALSE(bad.has_value()) << (bad ? bad->id.toStdString() + " expected " + bad->expected.toString().toStdString()
                                                    + " stored " + bad->stored.toString().toStdString()
                                              : std::string());
    }

    QString operatorId, cash, bank;
};
KOVREL_ENGINES(VoucherServiceTest);

TEST_P(VoucherServiceTest, InsertingBetweenVouchersMovesLaterBalances)
{
    const Voucher nine = saved(cash, at(2024, 3, 1, 9), M("200"));
    // 1000 + 200 gives 1200 at nine o'clock, and 1200 - 50 gives 1150 at eleven.
    const Voucher eleven = saved(cash, at(2024, 3, 1, 11), Money(), M("50"));
    EXPECT_EQ(balanceOf(nine.id), M("1200"));
    EXPECT_EQ(balanceOf(eleven.id), M("1150"));

    const Voucher ten = saved(cash, at(2024, 3, 1, 10), M("30"));
    EXPECT_EQ(ten.endMoney, M("1230"));
    EXPECT_EQ(ten.ioType, QStringLiteral("1"));
    EXPECT_EQ(ten.state, QStringLiteral("1"));
    // The new 30 lifts the later voucher from 1150 to 1180, while nine o'clock keeps 1200.
    EXPECT_EQ(balanceOf(eleven.id), M("1180"));
    // The balance at a moment leaves out the voucher at that very moment: 1200, not 1230.
    EXPECT_EQ(GetAccountBalance(*db, cash, at(2024, 3, 1, 10)), M("1200"));
    expectConsistent(cash);
}

TEST_P(VoucherServiceTest, ANewVoucherAtAnExistingMomentComesFirst)
{
    const Voucher existing = saved(cash, at(2024, 3, 1, 9), M("100"));
    const Voucher added = saved(cash, at(2024, 3, 1, 9), M("10"));
    // At equal times the new voucher goes in front, so it builds on the opening 1000 and the older
    // one moves from 1100 to 1110.
    EXPECT_EQ(added.endMoney, M("1010"));
    EXPECT_EQ(balanceOf(existing.id), M("1110"));
    expectConsistent(cash);
}

TEST_P(VoucherServiceTest, DirectionFollowsTheSign)
{
    // ioType follows the sign of the balance after the voucher, not the side the amount is on: 1
    // above zero, 0 at zero and 2 below.
    const Voucher zero = saved(cash, at(2024, 3, 2), Money(), M("1000"));
    EXPECT_EQ(zero.ioType, QStringLiteral("0"));
    const Voucher negative = saved(cash, at(2024, 3, 3), Money(), M("0.01"));
    EXPECT_EQ(negative.ioType, QStringLiteral("2"));
    EXPECT_EQ(negative.endMoney, M("-0.01"));
    // A red reversal carries a negative amount.
    const Voucher reversal = saved(cash, at(2024, 3, 4), Money(), M("-0.01"));
    EXPECT_EQ(reversal.ioType, QStringLiteral("0"));
}

TEST_P(VoucherServiceTest, MovingAVoucherRepairsBothPlaces)
{
    std::vector<Voucher> vs;
    // Nine vouchers of 10, on days 1, 4, 7 and so on up to 25.
    for (int day = 1; day <= 25; day += 3)
        vs.push_back(saved(cash, at(2024, 3, day, 8), M("10")));
    // Placed between the 1st and the 4th, so the voucher of the 4th first stands at 1520 and falls
    // to 1020 once this one leaves.
    Voucher moved = saved(cash, at(2024, 3, 3, 12), M("500"));

    moved.inoutDate = at(2024, 3, 20, 12); // later in the month
    ASSERT_TRUE(VoucherService(*db).save(moved, false).ok());
    expectConsistent(cash);
    EXPECT_EQ(balanceOf(vs[1].id), M("1020")); // 4th: no longer includes it

    moved.inoutDate = at(2024, 2, 1, 12); // earlier
    ASSERT_TRUE(VoucherService(*db).save(moved, false).ok());
    expectConsistent(cash);

    moved.bankId = bank; // to another account
    ASSERT_TRUE(VoucherService(*db).save(moved, false).ok());
    expectConsistent(cash);
    expectConsistent(bank);
    // 5000 opening plus 500; the bank account has no other voucher.
    EXPECT_EQ(moved.endMoney, M("5500"));
    // With the 500 gone, cash ends at 1000 + 9 * 10 = 1090.
    EXPECT_EQ(balanceOf(vs.back().id), M("1000") + M("10") * int64_t(vs.size()));

    moved.inMoney = Money(); // amounts only
    moved.outMoney = M("1");
    ASSERT_TRUE(VoucherService(*db).save(moved, false).ok());
    expectConsistent(bank);
    EXPECT_EQ(moved.endMoney, M("4999"));
}

TEST_P(VoucherServiceTest, DeletingRepairsAndAuditedVouchersStay)
{
    const Voucher a = saved(cash, at(2024, 3, 1, 9), M("100"));
    const Voucher b = saved(cash, at(2024, 3, 2, 9), M("100"));
    const Voucher c = saved(cash, at(2024, 3, 3, 9), M("100"));
    // An attachment and a settlement link are hung on b, and both have to go with it.
    db->exec(QStringLiteral("INSERT INTO filedata (id, rel_id, num) VALUES ('f1', ?, 1)"), {b.id});
    db->exec(QStringLiteral("INSERT INTO charge_inout_rel (ci_id) VALUES (?)"), {b.id});
    VoucherService s(*db);
    EXPECT_EQ(s.remove(b.id), QString());
    EXPECT_EQ(balanceOf(c.id), M("1200"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM filedata")).toInt(), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout_rel")).toInt(), 0);
    expectConsistent(cash);

    // audit returns how many vouchers it changed, so the second call on the same one gives 0.
    EXPECT_EQ(s.audit(a.id), 1);
    EXPECT_EQ(s.audit(a.id), 0);
    EXPECT_EQ(s.remove(a.id), QStringLiteral("此凭证已经审核，无法进行删除操作！如有确有错误可进行红字冲销！"));
    Voucher edited = *s.load(a.id);
    edited.summary = QStringLiteral("改");
    EXPECT_EQ(s.save(edited, false).message, QStringLiteral("当前凭证已经审核，无法进行修改！"));
    EXPECT_EQ(s.load(a.id)->summary, QStringLiteral("摘要"));

    // a is audited and b deleted, which leaves c as the one to count.
    EXPECT_EQ(s.countUnaudited(cash, at(2024, 3, 1), at(2024, 4, 1)), 1);
    EXPECT_EQ(s.auditRange(cash, at(2024, 3, 1), at(2024, 4, 1)), 1);
    EXPECT_EQ(s.countUnaudited(cash, at(2024, 3, 1), at(2024, 4, 1)), 0);
}

TEST_P(VoucherServiceTest, ChecksRunInOrderAndWriteNothing)
{
    struct Case {
        const char *name;
        // The cases up to the handler spoil a second field that is checked later, so the expected
        // message also proves the order of the checks.
        std::function<void(Voucher &)> spoil;
        VoucherInput input;
        const char *message;
        bool bankLayout;
    };
    const Case cases[] = {
        {"account", [](Voucher &v) { v.bankId.clear(); v.summary.clear(); }, VoucherInput::Account, "请选择账户，否则无法保存凭证！", false},
        {"date", [](Voucher &v) { v.inoutDate = {}; v.summary.clear(); }, VoucherInput::Date, "请填写发生日期，否则无法保存凭证！", false},
        {"word", [](Voucher &v) { v.voucherWord = QStringLiteral("  "); v.summary.clear(); }, VoucherInput::VoucherWord, "请填写或选择凭证字，否则无法保存凭证！", false},
        {"number", [](Voucher &v) { v.voucherNo.clear(); v.summary.clear(); }, VoucherInput::VoucherNo, "请填写凭证号，否则无法保存凭证！", false},
        {"summary", [](Voucher &v) { v.summary.clear(); v.chargeType.clear(); }, VoucherInput::Summary, "请填写或选择凭证摘要，否则无法保存凭证！", false},
        {"subject", [](Voucher &v) { v.chargeType.clear(); v.payType.clear(); }, VoucherInput::Subject, "请填写或选择对方科目，否则无法保存凭证！", true},
        {"pay type", [](Voucher &v) { v.payType.clear(); v.busiuserId.clear(); }, VoucherInput::PayType, "请填写或选择结算方式，否则无法保存凭证！", true},
        {"handler", [](Voucher &v) { v.busiuserId.clear(); v.inMoney = Money(); }, VoucherInput::Handler, "请选择经手人，否则无法保存凭证！", false},
        {"no amount", [](Voucher &v) { v.inMoney = Money(); }, VoucherInput::Amount, "借方金额和贷方金额不能同时都为零，请录入后再保存凭证！", false},
        {"two amounts", [](Voucher &v) { v.outMoney = M("1"); }, VoucherInput::Amount, "借方金额和贷方金额不能同时都有数值，请调整后再保存凭证！", false},
    };
    for (const Case &c : cases) {
        Voucher v = draft(bank, at(2024, 3, 1, 9), M("10"));
        c.spoil(v);
        const VoucherCheck result = VoucherService(*db).save(v, c.bankLayout);
        EXPECT_EQ(result.input, c.input) << c.name;
        EXPECT_EQ(result.message, QString::fromUtf8(c.message)) << c.name;
        // A refused save must leave the draft without an id.
        EXPECT_TRUE(v.id.isEmpty()) << c.name;
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 0);

    // A cash voucher needs no settlement method.
    Voucher cashVoucher = draft(cash, at(2024, 3, 1, 9), M("10"));
    cashVoucher.payType.clear();
    EXPECT_TRUE(VoucherService(*db).save(cashVoucher, false).ok());
}

TEST_P(VoucherServiceTest, ThePeriodBoundsTheEarliestDate)
{
    SetOption(*db, QStringLiteral("每期结束日期"), QStringLiteral("25"));
    // With an end day of 25, period 2008-03 runs from 26 February to 25 March 2008.
    db->exec(QStringLiteral("UPDATE bankinfo SET account_year = 2008, account_month = 3 WHERE id = ?"), {cash});
    struct Case { QDateTime when; bool accepted; };
    // One minute before the first day is refused, its first moment is accepted, and so is a date
    // after the period's end: just the lower bound counts.
    for (const Case &c : {Case{at(2008, 2, 25, 23, 59), false}, Case{at(2008, 2, 26), true}, Case{at(2008, 4, 30), true}}) {
        Voucher v = draft(cash, c.when, M("1"));
        const VoucherCheck r = VoucherService(*db).save(v, false);
        EXPECT_EQ(r.ok(), c.accepted) << c.when.toString().toStdString();
        if (!r.ok()) {
            EXPECT_EQ(r.title, QStringLiteral("发生日期小于当前帐期的起始日期"));
            EXPECT_TRUE(r.message.startsWith(QStringLiteral("账户：现金 的当前帐期为第200803期（2008-02-26 00:00:00 ~ 2008-03-25 00:00:00）")))
                << r.message.toStdString();
        }
    }

    // Empty period fields come from the start date; the check is against the
    // period's first day, not the start date itself.
    SetOption(*db, QStringLiteral("每期结束日期"), QStringLiteral("0"));
    const QString late = addAccount(QStringLiteral("新账户"), false, Money(), QDate(2009, 7, 15));
    // 10 July lies before the account's start on the 15th but after 1 July, the first day of its
    // period.
    Voucher v = draft(late, at(2009, 7, 10), M("1"));
    EXPECT_TRUE(VoucherService(*db).save(v, false).ok());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT account_month FROM bankinfo WHERE id = ?"), {late}).toInt(), 7);
}

TEST(AccountPeriod, RangesUnderThePeriodEndDay)
{
    // End day 0 means the calendar month. Any other end day closes the period on that day and
    // starts it on the day after the previous period's end, with a day a month lacks replaced by
    // its last: end day 30 in 2023 closes February on the 28th, so March starts on the 1st, while
    // February itself starts on 31 January.
    struct Case { int y, m, endDay; QDate start, end; };
    const Case cases[] = {
        {2008, 3, 0, QDate(2008, 3, 1), QDate(2008, 3, 31)},
        {2008, 2, 0, QDate(2008, 2, 1), QDate(2008, 2, 29)},
        {2008, 3, 25, QDate(2008, 2, 26), QDate(2008, 3, 25)},
        {2008, 1, 25, QDate(2007, 12, 26), QDate(2008, 1, 25)},
        {2024, 5, 25, QDate(2024, 4, 26), QDate(2024, 5, 25)},
        {2023, 3, 30, QDate(2023, 3, 1), QDate(2023, 3, 30)},  // February has no 30th
        {2023, 2, 30, QDate(2023, 1, 31), QDate(2023, 2, 28)},
    };
    for (const Case &c : cases) {
        const PeriodRange r = PeriodOf(c.y, c.m, c.endDay);
        EXPECT_EQ(r.start, c.start) << c.y << "/" << c.m << " day " << c.endDay;
        EXPECT_EQ(r.end, c.end) << c.y << "/" << c.m << " day " << c.endDay;
    }
}

TEST_P(VoucherServiceTest, TwoWorkstationsSavingTheSameAccountKeepBalancesRight)
{
    constexpr int kEach = 40;
    QString errors[2];
    auto worker = [&](int n) {
        try {
            auto conn = openAnother(QStringLiteral("saver%1").arg(n));
            VoucherService s(*conn);
            for (int i = 0; i < kEach; ++i) {
                Voucher v = s.newVoucher(operatorId);
                v.bankId = cash;
                // Spreads the saves over 28 days and 24 hours, out of time order, so that they
                // fall between existing vouchers: i = 5 in thread 0 gives (35 % 28) + 1 = 8 April,
                // 05:00.
                v.inoutDate = at(2024, 4, 1 + (i * 7 + n * 3) % 28, i % 24);
                v.voucherWord = QStringLiteral("收");
                // Both threads ask for 001 every time; save gives out another number when it is
                // taken and still succeeds.
                v.voucherNo = QStringLiteral("001");
                v.summary = v.chargeType = QStringLiteral("x");
                v.inMoney = Money::fromCents(100 + i);
                const VoucherCheck c = s.save(v, false);
                // A refusal takes the same way out as a database error, ending the loop and
                // filling errors[n].
                if (!c.ok())
                    throw DbError(c.message);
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
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 2 * kEach);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(DISTINCT bill_no) FROM charge_inout")).toInt(), 2 * kEach)
        << "every voucher keeps a serial of its own";
    expectConsistent(cash);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM change_log WHERE change_kind = 'insert'")).toInt(), 2 * kEach);
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}

// Holds the account's write lock on a connection of its own (PostgreSQL: the
// account row; SQLite: the set), so writers started meanwhile queue behind it.
static void HoldAccount(Database &gate, const QString &account)
{
    // FOR UPDATE locks the account row until the caller's COMMIT, yet plain reads still pass,
    // which the writers need for loading the voucher first.
    if (gate.isPostgres()) {
        gate.exec(QStringLiteral("BEGIN"));
        gate.exec(QStringLiteral("SELECT id FROM bankinfo WHERE id = ? FOR UPDATE"), {account});
    } else {
        // BEGIN IMMEDIATE takes SQLite's single write lock at once; a plain BEGIN would wait for
        // the first write and hold nothing here.
        gate.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

TEST_P(VoucherServiceTest, TwoWorkstationsChangingOneVoucherAtOnceKeepTheChainRight)
{
    // Both read the middle voucher, then write it while the account is held:
    // the second must see what the first did, never its own stale copy.
    enum class Op { Delete, Move, Edit };
    struct Case {
        Op first, second;
        // Two deletes, or an edit or move from a stale copy, can succeed just once. A delete and a
        // move may both succeed: remove is called without a row version, so it also deletes a
        // voucher that was moved a moment before, while a move after the delete is refused.
        bool onlyOne; // the second writer must be refused
    };
    const Case cases[] = {{Op::Delete, Op::Delete, true}, {Op::Move, Op::Move, true}, {Op::Edit, Op::Edit, true},
                          {Op::Move, Op::Edit, true},     {Op::Delete, Op::Move, false}};
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(round++);
        db->exec(QStringLiteral("DELETE FROM charge_inout"));
        saved(cash, at(2024, 3, 1, 9), M("100"));
        const Voucher middle = saved(cash, at(2024, 3, 2, 9), M("100"));
        const Voucher last = saved(cash, at(2024, 3, 3, 9), M("100"));
        auto gate = openAnother(QStringLiteral("gate"));
        HoldAccount(*gate, cash);
        std::barrier bothRead(2);
        QString outcome[2]; // empty when the write was done
        auto writer = [&](int n, Op op) {
            try {
                auto conn = openAnother(QStringLiteral("writer%1").arg(n));
                VoucherService s(*conn);
                Voucher copy = *s.load(middle.id);
                bothRead.arrive_and_wait();
                switch (op) {
                case Op::Delete: outcome[n] = s.remove(middle.id); break;
                case Op::Move:
                    // The targets are 4 and 5 March, both behind the last voucher, so a move also
                    // changes which row is newest.
                    copy.inoutDate = at(2024, 3, 4 + n, 9);
                    outcome[n] = s.save(copy, false).message;
                    break;
                case Op::Edit:
                    copy.inMoney = n ? M("30") : M("20");
                    outcome[n] = s.save(copy, false).message;
                    break;
                }
            } catch (const DbError &e) {
                outcome[n] = QStringLiteral("DbError ") + e.message();
            }
        };
        std::thread a(writer, 0, c.first), b(writer, 1, c.second);
        QThread::msleep(300); // both queue behind the held account
        // Ends the gate's transaction and lets the writers run. It has to come before the joins,
        // since the threads cannot finish while the account is held.
        gate->exec(QStringLiteral("COMMIT"));
        a.join();
        b.join();
        const int done = int(outcome[0].isEmpty()) + int(outcome[1].isEmpty());
        if (c.onlyOne)
            EXPECT_EQ(done, 1) << outcome[0].toStdString() << " | " << outcome[1].toStdString();
        else
            EXPECT_GE(done, 1) << outcome[0].toStdString() << " | " << outcome[1].toStdString();
        // A refusal in words is fine, but an exception from the database, such as a lock error, is
        // not.
        for (const QString &o : outcome)
            EXPECT_FALSE(o.startsWith(QStringLiteral("DbError"))) << o.toStdString();
        expectConsistent(cash);
        EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
        // Whatever the outcome, the newest voucher must carry the opening 1000 plus the sum of
        // what is left: with two edits and 20 winning, 100 + 20 + 100 makes 1220.
        const Money left = Money::fromDb(db->scalar(QStringLiteral("SELECT %1 FROM charge_inout WHERE bank_id = ?")
                                                        .arg(db->sumMoney(QStringLiteral("in_money - out_money"))),
                                                    {cash}));
        const QString newest = db->scalar(QStringLiteral("SELECT id FROM charge_inout WHERE bank_id = ? "
                                                         "ORDER BY inout_date DESC, id DESC"),
                                          {cash}).toString();
        EXPECT_EQ(balanceOf(newest), M("1000") + left);
        // The voucher of 3 March stays newest unless a move put the middle one behind it.
        EXPECT_TRUE(newest == last.id || c.first == Op::Move || c.second == Op::Move);
    }
}

TEST_P(VoucherServiceTest, AStaleCopyIsRefusedAndADeletedVoucherNeverComesBack)
{
    VoucherService s(*db);
    const Voucher v = saved(cash, at(2024, 3, 1, 9), M("100"));
    const Voucher later = saved(cash, at(2024, 3, 2, 9), M("50"));
    Voucher mine = *s.load(v.id);
    Voucher theirs = *s.load(v.id);
    theirs.summary = QStringLiteral("另一台电脑改过");
    ASSERT_TRUE(s.save(theirs, false).ok());

    mine.inMoney = M("999");
    EXPECT_EQ(s.save(mine, false).message, QStringLiteral("该凭证已被其他操作员修改，请刷新后重试。"));
    // remove checks the row version when it is given one; called without, as further down, it
    // skips that comparison.
    EXPECT_EQ(s.remove(v.id, mine.rowVersion), QStringLiteral("该凭证已被其他操作员修改，请刷新后重试。"));
    EXPECT_EQ(s.load(v.id)->summary, QStringLiteral("另一台电脑改过"));
    // Still 1000 + 100 + 50, so neither refused call touched the chain.
    EXPECT_EQ(balanceOf(later.id), M("1150"));

    // Reloaded, the same edit goes through.
    mine = *s.load(v.id);
    mine.inMoney = M("999");
    ASSERT_TRUE(s.save(mine, false).ok());
    EXPECT_EQ(balanceOf(later.id), M("2049"));

    // Deleted elsewhere with its settlement link and attachment: a window
    // still showing it cannot bring it back.
    db->exec(QStringLiteral("INSERT INTO charge_inout_rel (ci_id, pay_money) VALUES (?, 100)"), {v.id});
    db->exec(QStringLiteral("INSERT INTO filedata (id, rel_id) VALUES ('F1', ?)"), {v.id});
    ASSERT_EQ(s.remove(v.id), QString());
    // mine was current after its last save, so the refusal here comes from the missing row and has
    // a message of its own.
    mine.summary = QStringLiteral("还开着的窗口");
    EXPECT_EQ(s.save(mine, false).message, QStringLiteral("该凭证已被其他操作员删除，无法保存！"));
    for (const char *table : {"charge_inout WHERE id = ?", "charge_inout_rel WHERE ci_id = ?", "filedata WHERE rel_id = ?"})
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table), {v.id}).toInt(), 0) << table;
    EXPECT_EQ(balanceOf(later.id), M("1050"));
    expectConsistent(cash);
}

TEST_P(VoucherServiceTest, RandomWorkKeepsEveryBalanceRight)
{
    // The fixed seed repeats the same steps on every run, so a failure can be replayed from its
    // step number.
    std::mt19937 rng(20241214);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    VoucherService s(*db);
    QStringList ids;
    const int steps = isPg() ? 150 : 300;
    for (int step = 0; step < steps; ++step) {
        const QString account = pick(2) ? cash : bank;
        // Few distinct moments, so ties at one moment happen often.
        const QDateTime when = at(2024, 5, 1 + pick(4), 8 + pick(3));
        // From -50.00 to 149.99, so negative receipts turn up as well.
        const Money amount = Money::fromCents(pick(20000) - 5000);
        // With nothing saved yet an insert is the sole choice, and pick(0) would divide by zero.
        // Otherwise 0 and 1 insert, 2 edits, 3 moves and 4 deletes, so the number of vouchers
        // tends to grow.
        const int action = ids.isEmpty() ? 0 : pick(5);
        if (action <= 1) {
            // An amount of zero would be refused, since a voucher needs one side filled.
            ids << saved(account, when, amount.isZero() ? M("1") : amount).id;
        } else if (action == 2) { // edit amount and maybe account
            Voucher v = *s.load(ids[pick(ids.size())]);
            // The receipt is cleared because a voucher with amounts on both sides is refused.
            v.inMoney = Money();
            v.outMoney = Money::fromCents(1 + pick(9999));
            if (pick(3) == 0)
                v.bankId = account;
            ASSERT_TRUE(s.save(v, false).ok());
        } else if (action == 3) { // move in time
            Voucher v = *s.load(ids[pick(ids.size())]);
            v.inoutDate = when;
            ASSERT_TRUE(s.save(v, false).ok());
        } else {
            const int i = pick(ids.size());
            ASSERT_EQ(s.remove(ids[i]), QString());
            ids.removeAt(i);
        }
        // Both accounts are checked after each step, as moving a voucher between accounts changes
        // two chains and a late check could not tell which step broke them.
        for (const QString &acc : {cash, bank}) {
            const auto bad = VerifyRunningBalances(*db, acc);
            ASSERT_FALSE(bad.has_value()) << "step " << step << " action " << action << " row " << bad->id.toStdString();
        }
    }
}

TEST_P(VoucherServiceTest, ANumberTakenMeanwhileIsRedrawn)
{
    Voucher first = draft(cash, at(2024, 3, 5), M("1"));
    Voucher second = draft(cash, at(2024, 3, 6), M("1")); // drew the same "001" and serial
    ASSERT_EQ(first.voucherNo, second.voucherNo);
    ASSERT_EQ(first.billNo, second.billNo);
    EXPECT_TRUE(VoucherService(*db).save(first, false).notice.isEmpty());
    // save overwrites the serial in second, so the old one is kept for the expected notice.
    const QString drawnSerial = second.billNo;
    const VoucherCheck r = VoucherService(*db).save(second, false);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(second.voucherNo, QStringLiteral("002"));
    EXPECT_NE(second.billNo, first.billNo);
    EXPECT_EQ(r.notice, QStringLiteral("凭证号001已被其他凭证使用，已重新编号为002\n流水号%1已被其他凭证使用，已重新编号为%2")
                            .arg(drawnSerial, second.billNo));
    // Saving an existing voucher again keeps its numbers.
    EXPECT_TRUE(VoucherService(*db).save(second, false).notice.isEmpty());
}

TEST_P(VoucherServiceTest, SerialsWidenAndDecemberOf9999IsNumbered)
{
    // A day's 9,999th voucher: the next serials run on to 10000 and 10001.
    const QString today = BillDatePart(QStringLiteral("1"), db->ServerNow().date());
    Voucher v = draft(cash, at(2024, 3, 5), M("1"));
    // The serial is dated with the server's today, not with the voucher's date in March 2024.
    v.billNo = QStringLiteral("JZ-%1-9999").arg(today);
    ASSERT_TRUE(VoucherService(*db).save(v, false).ok());
    // The highest serial has to be found by value: compared as text, 9999 ranks above 10000, and
    // 10000 would be drawn a second time.
    for (const char *expected : {"10000", "10001"}) {
        Voucher next = draft(cash, at(2024, 3, 5), M("1"));
        EXPECT_EQ(next.billNo, QStringLiteral("JZ-%1-%2").arg(today, QLatin1String(expected)));
        ASSERT_TRUE(VoucherService(*db).save(next, false).ok());
    }

    // The month after December 9999 falls in the year 10000, so a search bounded by the first day
    // of the next month would leave the four-digit years.
    const QString far = addAccount(QStringLiteral("远期"), false, M("0"), QDate(9999, 11, 1));
    for (const char *expected : {"001", "002"}) {
        Voucher d = draft(far, QDateTime(QDate(9999, 12, 30), QTime(9, 0)), M("1"));
        EXPECT_EQ(d.voucherNo, QLatin1String(expected));
        ASSERT_TRUE(VoucherService(*db).save(d, false).ok());
    }
}

TEST_P(VoucherServiceTest, BatchSavesAllOrNothing)
{
    saved(cash, at(2024, 3, 10), M("5")); // an existing later voucher is re-chained too
    std::vector<Voucher> batch;
    // Odd indexes go to cash and even ones to bank, and the days start over after 20 vouchers, so
    // the batch is not in time order.
    for (int i = 0; i < 50; ++i)
        batch.push_back(draft(i % 2 ? cash : bank, at(2024, 3, 1 + i % 20, i % 24), Money::fromCents(100 + i)));
    // Voucher 37 fails after 37 good ones, which must not stay stored.
    batch[37].summary.clear();
    VoucherService s(*db);
    auto [index, failed] = s.saveNew(batch, false);
    EXPECT_EQ(index, 37);
    EXPECT_EQ(failed.input, VoucherInput::Summary);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 1);

    batch[37].summary = QStringLiteral("补");
    std::tie(index, failed) = s.saveNew(batch, false);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 51);
    expectConsistent(cash);
    expectConsistent(bank);
}

TEST_P(VoucherServiceTest, ReconciledVouchersAreLockedUntilUnticked)
{
    Voucher v = saved(cash, at(2024, 3, 1, 9), M("100"));
    db->exec(QStringLiteral("UPDATE charge_inout SET check_state = '1' WHERE id = ?"), {v.id});
    VoucherService s(*db);
    Voucher edited = *s.load(v.id);
    edited.inMoney = M("1");
    EXPECT_EQ(s.save(edited, false).message, QStringLiteral("当前凭证已勾对（已对账），无法进行修改！如需修改请先取消勾对。"));
    EXPECT_EQ(s.remove(v.id), QStringLiteral("当前凭证已勾对（已对账），无法进行删除！如需删除请先取消勾对。"));
    db->exec(QStringLiteral("UPDATE charge_inout SET check_state = '0' WHERE id = ?"), {v.id});
    // The copy was loaded while the voucher was ticked, so its own mark is set back to match the
    // row.
    edited.checkState = QStringLiteral("0");
    EXPECT_TRUE(s.save(edited, false).ok());
    EXPECT_EQ(s.remove(v.id), QString());
}

TEST_P(VoucherServiceTest, TheServiceKeepsClosedPeriodsAndWholeFen)
{
    VoucherService s(*db);
    const Voucher march = saved(cash, at(2024, 3, 5, 9), M("100"));
    const Voucher may = saved(cash, at(2024, 5, 5, 9), M("100"));
    // Closed up to March while the March voucher was still unaudited.
    db->exec(QStringLiteral("UPDATE bankinfo SET account_year = 2024, account_month = 4 WHERE id = ?"), {cash});
    const QString closed = QStringLiteral("您录入的发生日期小于帐期的起始日期，请修改后再保存！");
    EXPECT_EQ(CheckBooks(*db), QStringList{QStringLiteral("rule: an unaudited voucher in a closed period ") + march.id});
    EXPECT_TRUE(s.remove(march.id).contains(closed));
    Voucher out = *s.load(march.id);
    out.inoutDate = at(2024, 5, 6, 9);
    EXPECT_TRUE(s.save(out, false).message.contains(closed)) << "moved out of a closed period";
    // Loaded again, so the refusal below is due to the summary edit and not to the date changed
    // above.
    out = *s.load(march.id);
    out.summary = QStringLiteral("改摘要");
    EXPECT_TRUE(s.save(out, false).message.contains(closed)) << "edited in a closed period";
    Voucher in = *s.load(may.id);
    in.inoutDate = at(2024, 3, 6, 9);
    EXPECT_TRUE(s.save(in, false).message.contains(closed)) << "moved into a closed period";

    struct Case {
        const char *in, *out;
    };
    // Money holds four decimals, so these amounts exist as values; it is the service that limits a
    // voucher to two, on either side.
    for (const Case &c : {Case{"1.234", "0"}, Case{"0", "0.001"}, Case{"99.999", "0"}}) {
        Voucher v = draft(cash, at(2024, 5, 7, 9), M(c.in), M(c.out));
        const VoucherCheck r = s.save(v, false);
        EXPECT_EQ(r.message, QStringLiteral("金额只能精确到分（最多两位小数），请修改后再保存凭证！")) << c.in << " " << c.out;
        EXPECT_EQ(r.input, VoucherInput::Amount);
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 2);
    EXPECT_EQ(s.load(march.id)->inoutDate, march.inoutDate);
    expectConsistent(cash);
}

TEST_P(VoucherServiceTest, AmountsAndBalancesStayWithinTheirRange)
{
    VoucherService s(*db);
    // One cent above the largest amount used below, 999,999,999,999.99.
    Voucher tooBig = draft(cash, at(2024, 5, 1, 9), Money::fromYuan(1'000'000'000'000LL));
    EXPECT_EQ(s.save(tooBig, false).message, Money::amountLimitMessage());

    // 1,000.00 opening and 99 of the largest receipts leave 999,999,999,000.99
    // below the balance limit: the largest once more is refused at the end
    // and, backdated, for what it would do to every later balance.
    const Money largest = M("999999999999.99");
    for (int i = 0; i < 99; ++i)
        saved(cash, at(2024, 5, 2, 9).addSecs(i), largest);
    const QString lastId = db->scalar(QStringLiteral("SELECT id FROM charge_inout ORDER BY inout_date DESC LIMIT 1")).toString();
    const Money lastBalance = balanceOf(lastId);
    // 99 * 999,999,999,999.99 + 1000 is 99,000,000,000,999.01, which is this much below
    // 100,000,000,000,000.
    EXPECT_EQ(Money::fromUnits(Money::kBalanceLimitUnits) - lastBalance, M("999999999000.99"));
    Voucher over = draft(cash, at(2024, 5, 3, 9), largest);
    EXPECT_EQ(s.save(over, false).message, Money::balanceLimitMessage());
    // Its own balance would be just 1,000,000,000,999.99; the refusal has to come from the rows
    // after it.
    Voucher backdated = draft(cash, at(2024, 5, 1, 8), largest);
    EXPECT_EQ(s.save(backdated, false).message, Money::balanceLimitMessage());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 99);
    EXPECT_EQ(balanceOf(lastId), lastBalance);
    saved(cash, at(2024, 5, 1, 8), M("999999999000.98")); // up to a cent below the limit
    // Paying out is still possible.
    saved(cash, at(2024, 5, 4, 9), Money(), largest);
    expectConsistent(cash);
}

TEST_P(VoucherServiceTest, TextsLongerThanTheirColumnsAreRefusedOnBothEngines)
{
    VoucherService s(*db);
    // 400 characters fit the summary, counted as the database counts them:
    // a character outside the BMP (two UTF-16 units) is one.
    const QString wide = QString::fromUcs4(U"\U00020000");
    // The second text is 400 characters in 800 UTF-16 units, so a check on QString's size would
    // wrongly refuse it.
    for (const QString &fits : {QString(400, u'账'), wide.repeated(400)}) {
        Voucher v = draft(cash, at(2024, 3, 5), M("1"));
        v.summary = fits;
        const VoucherCheck c = s.save(v, false);
        EXPECT_TRUE(c.ok()) << c.message.toStdString();
    }
    Voucher tooLong = draft(cash, at(2024, 3, 6), M("1"));
    tooLong.summary = QString(128 * 1024, u'x');
    const VoucherCheck c = s.save(tooLong, false);
    EXPECT_EQ(c.message, QStringLiteral("“摘要”最多400个字符，现有131072个字符，请删减后再保存！"));
    EXPECT_EQ(c.input, VoucherInput::Summary);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 2);

    // Every other writer is held to the same widths, with the same words.
    FundAccount a = *AccountService(*db).load(cash);
    a.bankName = QString(201, u'名');
    a.accountName = QStringLiteral("本公司");
    // VoucherService turns an overlong text into a check result with its field, whereas here the
    // width check comes out of save as a DbError.
    try {
        const AccountService::Result r = AccountService(*db).save(a);
        ADD_FAILURE() << "a name past its column was stored: " << r.message.toStdString();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("“帐户名称”最多"))) << e.message().toStdString();
    }
}
