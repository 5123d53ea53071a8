/*
 * Checks bank statement lines, their running balances and their pairing with journal vouchers.
 * Lines are saved through StatementService, which rebuilds the balances that follow a change,
 * while vouchers are inserted as plain rows. ReconcileService then ticks rows by hand or pairs
 * them automatically, and a pair is stored twice, as a check_id on both sides. The two sides are
 * mirrored: money in on a voucher matches outMoney on a line, since a line's inMoney is the bank's
 * debit and lowers the balance.
 */
#include "support/TestDb.h"

#include "data/SchemaMigration.h"

#include "data/Identifiers.h"
#include "funds/BookCheck.h"
#include "funds/RunningBalance.h"
#include "reconcile/ReconcileService.h"
#include "reconcile/StatementService.h"

namespace {
// Midnight of a day in 2024, the year the accounts open and the matching range lies in.
QDateTime day(int m, int d)
{
    return QDate(2024, m, d).startOfDay();
}
} // namespace

class ReconcileTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        op = adminId();
        bank = addBank(QStringLiteral("工行"));
        // A second account lets a line be moved between accounts, where both chains of balances
        // have to stay right.
        other = addBank(QStringLiteral("建行"));
    }

    // The two opening figures differ on purpose of the checks: statement balances start from
    // account_money, 1000, so a chain begun from begin_money, 5000, would be noticed at once.
    QString addBank(const QString &name)
    {
        const QString id = NewId(*db, QStringLiteral("BankInfo"));
        db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_date, begin_money, account_money) "
                                "VALUES (?, ?, '1', '1', ?, ?, ?)"),
                 {id, name, QDate(2024, 1, 1), QVariant::fromValue(M("5000")), QVariant::fromValue(M("1000"))});
        return id;
    }

    // Saves a statement line and returns it with the balance save() gave it. bankIn is the bank's
    // debit and takes away, bankOut its credit and adds: on the opening 1000, a bankOut of 300
    // gives 1300.
    StatementLine line(const QString &account, const QDateTime &when, Money bankIn, Money bankOut, const QString &number = QString())
    {
        StatementService s(*db);
        StatementLine l = s.newLine(op, account);
        l.inoutDate = when;
        l.summary = QStringLiteral("对账单");
        l.payType = QStringLiteral("转账支票");
        l.invoiceNo = number;
        l.inMoney = bankIn;
        l.outMoney = bankOut;
        const auto r = s.save(l);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return l;
    }

    // A voucher row straight into the journal (the voucher rules are tested elsewhere).
    QString voucher(const QDateTime &when, Money in, Money out, const QString &number = QString(),
                    const QString &method = QString())
    {
        const QString id = NewId(*db, QStringLiteral("Charge_Inout"));
        // The row starts unticked and has no running balance, so checks of the journal's own
        // balances would not hold for it.
        db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, in_money, out_money, invoice_no, pay_type, "
                                "state, check_state) VALUES (?, ?, ?, ?, ?, ?, ?, '1', '0')"),
                 {id, bank, when, QVariant::fromValue(in), QVariant::fromValue(out), number, method});
        return id;
    }

    // A table name cannot be bound as a query parameter, so it is put into the text. Callers pass
    // fixed literals; the id is still bound.
    QString stateOf(const char *table, const QString &id)
    {
        return db->scalar(QStringLiteral("SELECT check_state FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id}).toString();
    }
    // The id of the partner on the other side. A NULL and an empty check_id both read as an empty
    // string, so comparing with QString() covers either.
    QString pairOf(const char *table, const QString &id)
    {
        return db->scalar(QStringLiteral("SELECT check_id FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id}).toString();
    }
    Money balanceOf(const QString &id)
    {
        return Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM check_bank WHERE id = ?"), {id}));
    }
    // Matching options for May 2024. days is the greatest distance allowed between the two dates.
    // number makes the matcher compare payment methods as well as numbers, as the method cases
    // further down show.
    ReconcileService::MatchOptions options(int days = 30, bool number = false)
    {
        return {bank, QDate(2024, 5, 1), QDate(2024, 5, 31), number, true, days};
    }
    // VerifyBalances() returns a value when a chain does not add up, so having none means it is
    // sound. Both accounts are checked because moving a line touches two chains.
    void expectChains()
    {
        for (const QString &acc : {bank, other})
            EXPECT_FALSE(VerifyBalances(*db, Ledger::StatementLines, acc).has_value());
    }

    QString op, bank, other;
};
KOVREL_ENGINES(ReconcileTest);

// A migration must turn the balances round once and then leave them alone, since a second pass
// would reverse correct figures.
TEST_P(ReconcileTest, AnOlderSetsStatementBalancesBecomeMoneyHeld)
{
    const StatementLine paidIn = line(bank, day(3, 5), Money(), M("300"));
    const StatementLine paidOut = line(bank, day(3, 6), M("50"), Money());
    EXPECT_EQ(balanceOf(paidIn.id), M("1300"));
    EXPECT_EQ(balanceOf(paidOut.id), M("1250"));
    // As an older release stored them: opening plus debits minus credits.
    db->exec(QStringLiteral("UPDATE check_bank SET end_money = ?, io_type = '1' WHERE id = ?"), {QVariant::fromValue(M("700")), paidIn.id});
    db->exec(QStringLiteral("UPDATE check_bank SET end_money = ?, io_type = '1' WHERE id = ?"), {QVariant::fromValue(M("750")), paidOut.id});
    // Setting the version back makes the next call treat the set as one still to be migrated.
    SetDatabaseVersion(*db, 20261217);
    EXPECT_EQ(MigrateAccountSet(*db), MigrationResult::Migrated);
    EXPECT_EQ(balanceOf(paidIn.id), M("1300"));
    EXPECT_EQ(balanceOf(paidOut.id), M("1250"));
    expectChains();
    EXPECT_EQ(MigrateAccountSet(*db), MigrationResult::UpToDate); // once only
    EXPECT_EQ(balanceOf(paidIn.id), M("1300"));
}

TEST_P(ReconcileTest, StatementBalancesFollowEveryChange)
{
    // The balance is the money held, as the bank prints it: its debit (money
    // out) takes away, its credit (money in) adds.
    StatementLine first = line(bank, day(3, 5), M("200"), Money());
    EXPECT_EQ(first.endMoney, M("800"));
    // io_type follows the sign of the balance: "1" for the 800 here, "2" for the overdrawn -500
    // below.
    EXPECT_EQ(first.ioType, QStringLiteral("1"));
    const StatementLine sameDay = line(bank, day(3, 5), Money(), M("1200"));
    EXPECT_EQ(sameDay.endMoney, M("2200")); // computed from the balance before the day
    EXPECT_EQ(balanceOf(first.id), M("2000")); // re-chained after it
    const StatementLine later = line(bank, day(3, 9), M("50"), Money());
    // On the other account, 1000 - 1500 = -500. It is removed again so that this chain is back at
    // its opening 1000 when a line moves there later.
    const StatementLine overdrawn = line(other, day(3, 9), M("1500"), Money());
    EXPECT_EQ(overdrawn.endMoney, M("-500"));
    EXPECT_EQ(overdrawn.ioType, QStringLiteral("2"));
    ASSERT_TRUE(StatementService(*db).remove(overdrawn.id).ok());
    expectChains();

    first.inoutDate = day(3, 20); // move later; the live figure leaves its stored amount out
    // Must be taken before the save, while the line is still stored under its old date, to show
    // that the preview agrees with what saving then produces.
    const Money shown = StatementService(*db).previewBalance(first);
    ASSERT_TRUE(StatementService(*db).save(first).ok());
    EXPECT_EQ(shown, first.endMoney);
    // In date order: 1000 + 1200 = 2200, less 50 on the 9th = 2150, less the moved 200 on the 20th
    // = 1950.
    EXPECT_EQ(first.endMoney, M("2150") - M("200"));
    EXPECT_EQ(balanceOf(later.id), M("2150"));
    expectChains();
    first.bankId = other; // to another account
    ASSERT_TRUE(StatementService(*db).save(first).ok());
    // The other account's opening 1000 less 200. The line must also have left the first account's
    // chain, which expectChains() confirms.
    EXPECT_EQ(first.endMoney, M("800"));
    expectChains();
    ASSERT_TRUE(StatementService(*db).remove(sameDay.id).ok());
    // With the 1200 credit gone and the 200 debit moved away, 1000 - 50 is left.
    EXPECT_EQ(balanceOf(later.id), M("950")); // deleting repairs the later lines
    expectChains();

    StatementLine bad = StatementService(*db).newLine(op, bank);
    bad.summary = QStringLiteral("x");
    bad.payType = QStringLiteral("y");
    EXPECT_EQ(StatementService(*db).save(bad).message, QStringLiteral("银行借方金额和银行贷方金额不能同时都为零，请录入后再保存对账单！"));
    bad.payType.clear();
    // Both amounts are still zero, yet the payment method is what gets reported, so required
    // fields are checked before amounts.
    EXPECT_EQ(StatementService(*db).save(bad).input, StatementService::Input::PayType);
}

// A tick locks a line against editing. A second tick is refused and must not replace the name of
// whoever ticked first.
TEST_P(ReconcileTest, TickedLinesStayAsTheyAre)
{
    StatementLine l = line(bank, day(5, 4), Money(), M("500"));
    ReconcileService r(*db);
    EXPECT_TRUE(r.tick(ReconcileService::Side::Statement, l.id, QStringLiteral("张三")));
    EXPECT_FALSE(r.tick(ReconcileService::Side::Statement, l.id, QStringLiteral("李四"))); // no second success
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT check_user FROM check_bank WHERE id = ?"), {l.id}).toString(), QStringLiteral("张三"));
    l.summary = QStringLiteral("改");
    EXPECT_EQ(StatementService(*db).save(l).message, QStringLiteral("当前记录已对账，无法进行修改！"));
    EXPECT_TRUE(r.untick(ReconcileService::Side::Statement, l.id));
    EXPECT_FALSE(r.untick(ReconcileService::Side::Statement, l.id));
    // l was read before the tick and is saved again after the untick, so ticking and unticking
    // alone must not make a copy count as outdated.
    EXPECT_TRUE(StatementService(*db).save(l).ok());
}

TEST_P(ReconcileTest, MatcherPairsByAmountDirectionNumberAndDate)
{
    // The statement lines are all paid by "转账支票".
    struct Case { const char *name; int days; bool number; const char *lineNumber; bool lineIsDebit; bool paired; const char *method = ""; };
    // The voucher is always 500 in, number A1, on 2 May; the line is dated 4 May. The " A1 " row
    // shows that spaces around a number are ignored and that a voucher without a method still
    // pairs when numbers are compared.
    const Case cases[] = {
        {"30 days", 30, false, "A1", false, true},
        {"1 day", 1, false, "A1", false, false},
        {"numbers differ", 30, true, "B2", false, false},
        {"numbers agree, blank and spaces", 30, true, " A1 ", false, true},
        {"debit against debit", 30, false, "A1", true, false},
        {"methods differ", 30, true, "A1", false, false, "现金支票"},
        {"methods agree", 30, true, "A1", false, true, "转账支票"},
        {"methods differ, option off", 30, false, "A1", false, true, "现金支票"},
    };
    for (const Case &c : cases) {
        // Emptied for each case, otherwise an unpaired row left by one case could be matched in
        // the next.
        db->exec(QStringLiteral("DELETE FROM charge_inout"));
        db->exec(QStringLiteral("DELETE FROM check_bank"));
        // The voucher is stamped 01:00, which leaves 47 hours to the line's midnight. Cut to whole
        // days that is 1, and the "1 day" case would pair by mistake although the dates are two
        // days apart.
        const QString v = voucher(QDate(2024, 5, 2).startOfDay().addSecs(3600), M("500"), Money(), QStringLiteral("A1"),
                                  QString::fromUtf8(c.method));
        // A debit puts the 500 in the same column as the voucher's money in, which is the wrong
        // side: pairing needs opposite columns.
        const StatementLine l = line(bank, day(5, 4), c.lineIsDebit ? M("500") : Money(), c.lineIsDebit ? Money() : M("500"),
                                     QString::fromLatin1(c.lineNumber));
        const auto result = ReconcileService(*db).autoMatch(options(c.days, c.number), QStringLiteral("出纳"));
        EXPECT_EQ(result.paired, c.paired ? 1 : 0) << c.name;
        EXPECT_EQ(stateOf("charge_inout", v), c.paired ? QStringLiteral("1") : QStringLiteral("0")) << c.name;
        if (c.paired) {
            EXPECT_EQ(pairOf("charge_inout", v), l.id) << c.name;
            EXPECT_EQ(pairOf("check_bank", l.id), v) << c.name;
        }
    }
}

// All amounts are 100, so dates and ticks alone decide. The hand-ticked line has the same date as
// the early voucher and must still be passed over.
TEST_P(ReconcileTest, EachLinePairsOnceAndTheNearestDateWins)
{
    const QString early = voucher(day(5, 2), M("100"), Money());
    const QString late = voucher(day(5, 10), M("100"), Money());
    const StatementLine near = line(bank, day(5, 11), Money(), M("100"));
    const StatementLine handTicked = line(bank, day(5, 2), Money(), M("100"));
    ReconcileService r(*db);
    ASSERT_TRUE(r.tick(ReconcileService::Side::Statement, handTicked.id, QStringLiteral("出纳")));

    auto result = r.autoMatch(options(), QStringLiteral("出纳"));
    // Candidates are vouchers, not lines: two are open here, and the last run counts none although
    // one statement line is still free.
    EXPECT_EQ(result.candidates, 2);
    EXPECT_EQ(result.paired, 1);
    // The early voucher goes first and takes the only free line; the later
    // voucher finds nothing free and stays an outstanding item.
    EXPECT_EQ(pairOf("charge_inout", early), near.id);
    // The late voucher is one day from the line and the early one nine, so the nearest date is
    // sought for one voucher at a time and not over all pairs.
    EXPECT_EQ(stateOf("charge_inout", late), QStringLiteral("0"));
    EXPECT_EQ(pairOf("check_bank", handTicked.id), QString());

    const StatementLine closer = line(bank, day(5, 9), Money(), M("100"));
    const StatementLine farther = line(bank, day(5, 12), Money(), M("100"));
    result = r.autoMatch(options(), QStringLiteral("出纳"));
    EXPECT_EQ(pairOf("charge_inout", late), closer.id); // one day off beats two
    EXPECT_EQ(stateOf("check_bank", farther.id), QStringLiteral("0"));

    result = r.autoMatch(options(), QStringLiteral("出纳")); // a rerun changes nothing
    EXPECT_EQ(result.paired, 0);
    EXPECT_EQ(result.candidates, 0);

    // What stays open: nothing in the journal, the farther line on the statement.
    EXPECT_EQ(r.outstanding(ReconcileService::Side::Journal, bank, QDate(2024, 5, 1)).count, 0);
    const auto open = r.outstanding(ReconcileService::Side::Statement, bank, QDate(2024, 5, 1));
    EXPECT_EQ(open.count, 1);
    // The totals keep the statement's own columns, so a bank credit appears under out.
    EXPECT_EQ(open.out, M("100"));
    EXPECT_EQ(open.in, Money());
}

TEST_P(ReconcileTest, AFailureInsideAPairLeavesBothSidesUnticked)
{
    const QString v = voucher(day(5, 2), M("100"), Money());
    const StatementLine l = line(bank, day(5, 3), Money(), M("100"));
    ReconcileService r(*db);
    // Throws after one side of the pair is written and before the other. autoMatch() lets the
    // error through, and the half already written must be rolled back.
    r.betweenPairWrites = [] { throw DbError(QStringLiteral("injected")); };
    EXPECT_THROW(r.autoMatch(options(), QStringLiteral("出纳")), DbError);
    EXPECT_EQ(stateOf("charge_inout", v), QStringLiteral("0"));
    EXPECT_EQ(stateOf("check_bank", l.id), QStringLiteral("0"));
    EXPECT_EQ(pairOf("charge_inout", v), QString());
}

// Removing the line must also untick the voucher and clear its check_id, or the voucher would
// count as reconciled with a row that no longer exists.
TEST_P(ReconcileTest, DeletingAPairedLineFreesItsVoucher)
{
    const QString v = voucher(day(5, 2), M("100"), Money());
    const StatementLine l = line(bank, day(5, 3), Money(), M("100"));
    ASSERT_EQ(ReconcileService(*db).autoMatch(options(), QStringLiteral("出纳")).paired, 1);
    ASSERT_TRUE(StatementService(*db).remove(l.id).ok());
    EXPECT_EQ(stateOf("charge_inout", v), QStringLiteral("0"));
    EXPECT_EQ(pairOf("charge_inout", v), QString());
}

TEST_P(ReconcileTest, ManyPairsAreWrittenInBatchesEachPairPointingAtTheOther)
{
    // More pairs than one batch holds, with the last batch partly filled.
    constexpr int kPairs = 1203;
    // The rows go in under one transaction, committed before the matcher starts.
    Transaction tx(*db);
    const QStringList vs = NewIds(*db, QStringLiteral("Charge_Inout"), kPairs);
    const QStringList ls = NewIds(*db, QStringLiteral("Check_Bank"), kPairs);
    for (int i = 0; i < kPairs; ++i) {
        const QDateTime when = day(5, 1 + i % 28);
        // Amounts run from 1.00 to 13.02 without repeats, so a voucher has exactly one line it can
        // match, and equal amounts prove the right partner was found.
        const QVariant amount = QVariant::fromValue(Money::fromCents(100 + i));
        db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, in_money, out_money, state, check_state) "
                                "VALUES (?, ?, ?, ?, 0, '1', '0')"),
                 {vs[i], bank, when, amount});
        // check_state is NULL here but '0' on the vouchers, so the matcher has to treat both as
        // unticked.
        db->exec(QStringLiteral("INSERT INTO check_bank (id, bank_id, inout_date, in_money, out_money, state, check_state) "
                                "VALUES (?, ?, ?, 0, ?, '1', NULL)"),
                 {ls[i], bank, when, amount});
    }
    tx.commit();
    const auto result = ReconcileService(*db).autoMatch(options(), QStringLiteral("出纳"));
    EXPECT_EQ(result.paired, kPairs);
    // Counts a pair only if both rows are ticked, point at each other and carry the same amount,
    // so a batch that mixed up its ids would lower the number.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout v JOIN check_bank l ON v.check_id = l.id "
                                        "AND l.check_id = v.id AND v.in_money = l.out_money "
                                        "WHERE v.check_state = '1' AND l.check_state = '1' AND l.check_user = '出纳'"))
                  .toInt(),
              kPairs);
}

TEST_P(ReconcileTest, AStatementLineChangedOrDeletedElsewhereIsNotWrittenBack)
{
    StatementService s(*db);
    const StatementLine l = line(bank, day(5, 4), M("300"), Money());
    const StatementLine later = line(bank, day(5, 6), M("100"), Money());
    // Two copies of the same stored line, as two open windows would hold them. The first save wins
    // and the other copy must be refused rather than overwrite it.
    StatementLine mine = *s.load(l.id);
    StatementLine theirs = *s.load(l.id);
    theirs.summary = QStringLiteral("他处修改");
    ASSERT_TRUE(s.save(theirs).ok());
    mine.inMoney = M("999");
    EXPECT_EQ(s.save(mine).message, QStringLiteral("该对账单记录已被其他操作员修改，请刷新后重试。"));

    ASSERT_TRUE(s.remove(l.id).ok());
    // Takes the copy that was saved last, so the deletion is the one reason left for refusing, and
    // saving must not insert the row again.
    mine = theirs;
    mine.summary = QStringLiteral("旧窗口");
    EXPECT_EQ(s.save(mine).message, QStringLiteral("该对账单记录已被其他操作员删除，无法保存！"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM check_bank WHERE id = ?"), {l.id}).toInt(), 0);
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM check_bank WHERE id = ?"), {later.id})),
              M("900")) << "statement opening 1,000.00 less the debit that is left";
}

TEST_P(ReconcileTest, AStatementLineIsNeverClaimedByTwoVouchers)
{
    ReconcileService r(*db);
    // The journal rows here are written straight in, without balances: only the rules count.
    auto rules = [&] { return CheckBooks(*db).filter(QStringLiteral("rule: ")); };
    const QString v1 = voucher(day(5, 2), M("100"), Money());
    const StatementLine l1 = line(bank, day(5, 3), Money(), M("100"));
    ASSERT_EQ(r.autoMatch(options(), QStringLiteral("出纳")).paired, 1);

    // Unticking either row of an automatic pair takes the pair apart.
    EXPECT_TRUE(r.untick(ReconcileService::Side::Statement, l1.id));
    EXPECT_EQ(stateOf("charge_inout", v1), QStringLiteral("0"));
    EXPECT_EQ(pairOf("charge_inout", v1), QString());
    EXPECT_EQ(pairOf("check_bank", l1.id), QString());
    EXPECT_TRUE(rules().isEmpty()) << rules().join(u'\n').toStdString();

    // A second 100.00 deposit: one of the two gets the line, the other stays outstanding.
    voucher(day(5, 4), M("100"), Money());
    EXPECT_EQ(r.autoMatch(options(), QStringLiteral("出纳")).paired, 1);
    EXPECT_EQ(r.outstanding(ReconcileService::Side::Journal, bank, QDate(2024, 5, 1)).count, 1);
    EXPECT_TRUE(rules().isEmpty()) << rules().join(u'\n').toStdString();

    // A line a ticked voucher still points at (left so by an older program) is not free.
    db->exec(QStringLiteral("UPDATE check_bank SET check_state = '0' WHERE id = ?"), {l1.id});
    const QString v3 = voucher(day(5, 5), M("100"), Money());
    r.autoMatch(options(), QStringLiteral("出纳"));
    EXPECT_EQ(stateOf("charge_inout", v3), QStringLiteral("0"));
    const QStringList found = rules();
    EXPECT_TRUE(found.join(u'\n').contains(QStringLiteral("a voucher's pair that does not pair back"))) << found.join(u'\n').toStdString();

    // check names a line claimed by two vouchers.
    db->exec(QStringLiteral("UPDATE check_bank SET check_state = '1' WHERE id = ?"), {l1.id});
    db->exec(QStringLiteral("UPDATE charge_inout SET check_state = '1', check_id = ? WHERE id = ?"), {l1.id, v3});
    EXPECT_TRUE(rules().join(u'\n').contains(QStringLiteral("a statement line claimed by two vouchers ") + l1.id));
}
