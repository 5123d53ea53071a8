/*
 * Tests settling receivables against money received: the sign an item is stored with, how an
 * amount is spread over open items, and the commit that writes settlement lines and updates each
 * item's settled total and state. The usual path is to save items, read them as open rows, set or
 * allocate the payment on the rows, and commit. Rows are snapshots, so the commit has to check
 * them against the database again. Further tests undo settlements, tie them to vouchers, and check
 * that a refused or failed operation leaves nothing half written. Stored states seen here are '0'
 * open, '1' partly settled, '2' settled and '3' voided.
 */
#include "support/TestDb.h"

#include "data/Identifiers.h"
#include "funds/BookCheck.h"
#include "funds/VoucherService.h"
#include "receivables/ReceivableService.h"
#include "receivables/SettlementService.h"

class SettlementTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        op = adminId();
        customer = NewId(*db, QStringLiteral("ClientInfo"));
        db->exec(QStringLiteral("INSERT INTO clientinfo (id, type, client_name, pay_day) VALUES (?, '2', '华东商贸', 60)"), {customer});
    }

    // Returns the item as it stood after saving. Later settlements do not reach this copy, so
    // tests use reload to see the current total and state.
    AccountMoney item(int typeIndex, const char *amount, const QDate &date, const QString &kind = QStringLiteral("1"))
    {
        ReceivableService s(*db);
        AccountMoney a = s.newItem(kind, typeIndex, op);
        a.clientId = customer;
        a.clientName = QStringLiteral("华东商贸");
        a.summary = QStringLiteral("货款");
        a.inoutDate = date.startOfDay();
        a.oughtMoney = M(amount);
        EXPECT_TRUE(s.save(a).ok());
        return a;
    }

    // Dereferences the loaded result without a check, so it may be used just for items that still
    // exist.
    AccountMoney reload(const AccountMoney &a) { return *ReceivableService(*db).load(a.id); }

    // A receipt on a cash account of its own, saved through the voucher rules.
    Voucher receipt(const char *amount)
    {
        const QString cash = addAccount(QStringLiteral("现金"), false, Money(), QDate(2024, 1, 1));
        return saveVoucher(op, cash, QDateTime(QDate(2024, 6, 1), QTime(9, 0)), M(amount));
    }

    // The amount is the money received, an upper limit for the rows' payments taken together. An
    // empty voucher id commits without tying the lines to a voucher.
    SettlementInput input(const char *amount, const QString &voucherId = QString())
    {
        return {QStringLiteral("1"), M(amount), voucherId, QDate(2024, 6, 1), QStringLiteral("现金"), op};
    }

    // Tests address these rows by index and rely on the earlier-dated item coming first.
    std::vector<OpenItem> open()
    {
        SettlementFilter f;
        f.clientId = customer;
        return SettlementService(*db).openItems(f);
    }

    QString op, customer;
};
KOVREL_ENGINES(SettlementTest);

TEST_P(SettlementTest, TypesCarryTheirSign)
{
    // Pairs the amount as typed with the amount expected in the database, and says whether the
    // user must be told that the sign was changed.
    struct Case { const char *kind; int type; const char *typed; const char *stored; bool notice; };
    const Case cases[] = {
        {"1", 1, "500", "-500", true},  // 客户预付款
        {"1", 2, "80", "-80", true},    // 销售退货应退款
        {"1", 0, "120", "120", false},  // 销售应收款
        {"2", 1, "60", "-60", true},    // 预付款
        {"1", 1, "-40", "-40", false},  // already negative
    };
    for (const Case &c : cases) {
        ReceivableService s(*db);
        AccountMoney a = s.newItem(QString::fromLatin1(c.kind), c.type, op);
        a.clientId = customer;
        a.summary = QStringLiteral("x");
        a.oughtMoney = M(c.typed);
        const auto r = s.save(a);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(a.inoutMoney, M(c.stored)) << a.billType.toStdString();
        EXPECT_EQ(reload(a).oughtMoney, M(c.stored));
        // A notice is due only when the sign was really changed: 500 typed for a prepayment
        // becomes -500 with a notice, while -40 is kept silently.
        EXPECT_EQ(!r.signNotice.isEmpty(), c.notice) << a.billType.toStdString();
    }
    ReceivableService s(*db);
    AccountMoney a = s.newItem(QStringLiteral("1"), 1, op);
    a.oughtMoney = M("500");
    EXPECT_EQ(ReceivableService::applySign(a, QStringLiteral("应收类型：")),
              QStringLiteral("应收类型：客户预付款，则结算金额应该为负数，系统自动调整为负数！"));
    // Zero has no sign to correct, so the save refuses it. Client and summary are filled in so
    // that the amount is the one input left to object to.
    a.oughtMoney = Money();
    a.clientId = customer;
    a.summary = QStringLiteral("x");
    EXPECT_EQ(s.save(a).message, QStringLiteral("请录入结算金额，否则无法保存单据！"));
}

TEST_P(SettlementTest, AllocationOldestFirstAndCommit)
{
    const AccountMoney first = item(0, "100", QDate(2024, 5, 1));
    const AccountMoney second = item(0, "100", QDate(2024, 5, 2));
    std::vector<OpenItem> rows = open();
    // The first item takes its full 100 and the remaining 50 goes to the second, which ends up
    // partly settled.
    SettlementService::allocate(rows, M("150"));
    EXPECT_EQ(rows[0].payMoney, M("100"));
    EXPECT_EQ(rows[1].payMoney, M("50"));
    const SettlementResult r = SettlementService(*db).commit(rows, input("150"));
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    EXPECT_EQ(r.lineIds.size(), 2);
    EXPECT_EQ(reload(first).state, QStringLiteral("2"));
    EXPECT_EQ(reload(second).state, QStringLiteral("1"));
    EXPECT_EQ(reload(second).havedMoney, M("50"));
    // The amount settled sits in the line's pay_money. Its haved_money stays zero, because the
    // item's total adds both columns and would otherwise count the payment twice.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT haved_money FROM account_money_rel WHERE id = ?"), {r.lineIds[1]}).toLongLong(), 0);

    // Un-settling the only line of the partly settled item returns it to '0'.
    EXPECT_EQ(SettlementService(*db).unsettle(r.lineIds[1]), QString());
    EXPECT_EQ(reload(second).state, QStringLiteral("0"));
    EXPECT_EQ(reload(second).havedMoney, Money());
}

TEST_P(SettlementTest, PrepaymentsAreTakenWholeAndZeroTakesOnlyThem)
{
    const AccountMoney prepaid = item(1, "30", QDate(2024, 5, 1)); // stored −30
    const AccountMoney due = item(0, "100", QDate(2024, 5, 2));
    std::vector<OpenItem> rows = open();
    // With no money received, the negative item is still taken whole and the positive one gets
    // nothing.
    SettlementService::allocate(rows, M("0"));
    EXPECT_EQ(rows[0].payMoney, M("-30"));
    EXPECT_EQ(rows[1].payMoney, Money());
    // The prepayment adds its 30 to the 100 received, so 130 is available and the due item can be
    // paid in full. The rows then total 70, which is within the 100 passed to the commit.
    SettlementService::allocate(rows, M("100"));
    EXPECT_EQ(rows[0].payMoney, M("-30"));
    EXPECT_EQ(rows[1].payMoney, M("100"));
    ASSERT_TRUE(SettlementService(*db).commit(rows, input("100")).ok());
    EXPECT_EQ(reload(prepaid).state, QStringLiteral("2"));
    EXPECT_EQ(reload(due).state, QStringLiteral("2"));
}

TEST_P(SettlementTest, RefusalsAreGatheredAndWriteNothing)
{
    item(0, "100", QDate(2024, 5, 1));
    item(0, "100", QDate(2024, 5, 2));
    std::vector<OpenItem> rows = open();
    rows[0].payMoney = M("150"); // over the remainder
    rows[1].payMoney = M("-50"); // opposite sign
    // The two bad rows add up to 150 - 50 = 100, which is above the 90 received, so the total is
    // refused along with both rows. All three reasons must arrive in one message, in row order.
    SettlementResult r = SettlementService(*db).commit(rows, input("90"));
    EXPECT_EQ(r.refusal, QStringLiteral("第1行记录的本次收款金额大于剩余应收款，请修改！\n"
                                        "第2行记录的本次收款金额与剩余应收款方向相反，请修改！\n"
                                        "应收款记录列表中您设置的本次收款金额合计（红色显示的列）大于收款信息中的\n\n本次收款金额，请修改后再核销！"));
    // Rows without a payment are skipped, so clearing both leaves nothing to settle, which is
    // refused in its own right.
    rows[0].payMoney = rows[1].payMoney = Money();
    r = SettlementService(*db).commit(rows, input("90"));
    EXPECT_EQ(r.refusal, QStringLiteral("应收款记录列表中没有设置本次收款情况，请设置后再核销！"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM account_money_rel")).toInt(), 0);
}

TEST_P(SettlementTest, ACommitIsAllOrNothing)
{
    const AccountMoney a = item(0, "100", QDate(2024, 5, 1));
    const AccountMoney b = item(0, "100", QDate(2024, 5, 2));
    std::vector<OpenItem> rows = open();
    SettlementService::allocate(rows, M("200"));
    SettlementService s(*db);
    // The hook fails the commit from inside, after at least one item has been written, so the
    // checks below prove that this work is rolled back.
    s.afterItemWritten = [](int i) {
        if (i == 1)
            throw DbError(QStringLiteral("injected"));
    };
    EXPECT_THROW(s.commit(rows, input("200")), DbError);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM account_money_rel")).toInt(), 0);
    EXPECT_EQ(reload(a).state, QStringLiteral("0"));
    EXPECT_EQ(reload(b).havedMoney, Money());

    // Settled meanwhile on another workstation: 60 of the first item is gone, 100 no longer fits.
    const std::unique_ptr<Database> elsewhere = openAnother(QStringLiteral("elsewhere"));
    // These rows are read afresh, while the older ones keep their allocation of 100 each for the
    // late commit.
    std::vector<OpenItem> other = open();
    other[0].payMoney = M("60");
    ASSERT_TRUE(SettlementService(*elsewhere).commit(other, input("60")).ok());
    // The first item has 40 left, so the 100 allocated earlier no longer fits. The second row
    // would still fit, but one refused row must stop the whole commit.
    const SettlementResult late = SettlementService(*db).commit(rows, input("200"));
    EXPECT_EQ(late.refusal, QStringLiteral("第1行记录的本次收款金额大于剩余应收款，请修改！"));
    EXPECT_EQ(reload(a).havedMoney, M("60"));
    EXPECT_EQ(reload(b).havedMoney, Money());
}

TEST_P(SettlementTest, DeletingTheVoucherReopensWhatItSettled)
{
    VoucherService vs(*db);
    const Voucher v = receipt("100");

    const AccountMoney a = item(0, "100", QDate(2024, 5, 1));
    std::vector<OpenItem> rows = open();
    SettlementService::allocate(rows, M("100"));
    const SettlementResult r = SettlementService(*db).commit(rows, input("100"));
    // The line ids exist only once the commit has succeeded, so the voucher is tied in a second
    // step.
    SettlementService(*db).linkVoucher(r.lineIds, v.id);
    EXPECT_EQ(reload(a).state, QStringLiteral("2"));

    // Removing the voucher has to take its settlement lines along and recompute the item, which
    // returns to '0' with nothing settled.
    EXPECT_EQ(vs.remove(v.id), QString());
    EXPECT_EQ(reload(a).state, QStringLiteral("0"));
    EXPECT_EQ(reload(a).havedMoney, Money());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM account_money_rel")).toInt(), 0);
}

TEST_P(SettlementTest, EditAndDeleteRulesFollowTheState)
{
    AccountMoney a = item(0, "100", QDate(2024, 5, 1));
    std::vector<OpenItem> rows = open();
    rows[0].payMoney = M("40");
    ASSERT_TRUE(SettlementService(*db).commit(rows, input("40")).ok());
    ReceivableService s(*db);
    EXPECT_EQ(s.remove(a.id), QStringLiteral("当前应收款已部分结销，无法删除！"));

    // An edit keeps the settled total written meanwhile and follows it.
    a.oughtMoney = M("40");
    ASSERT_TRUE(s.save(a).ok());
    EXPECT_EQ(reload(a).havedMoney, M("40"));
    EXPECT_EQ(reload(a).state, QStringLiteral("2"));
    a = reload(a);
    // Even a change of the summary alone is refused once the item is settled.
    a.summary = QStringLiteral("改");
    EXPECT_EQ(s.save(a).message, QStringLiteral("当前应收款已结销，无法进行修改！"));
    EXPECT_EQ(s.remove(a.id), QStringLiteral("当前应收款已结销，无法删除！"));

    const AccountMoney fresh = item(0, "10", QDate(2024, 5, 3));
    // A line that pays nothing leaves the item open. The delete is therefore allowed, and it must
    // remove the line too so that no orphan stays behind.
    db->exec(QStringLiteral("INSERT INTO account_money_rel (id, rel_id, pay_money) VALUES ('x1', ?, 0)"), {fresh.id});
    EXPECT_EQ(s.remove(fresh.id), QString());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM account_money_rel WHERE rel_id = ?"), {fresh.id}).toInt(), 0);
}

TEST_P(SettlementTest, AnAmountBelowWhatIsSettledIsRefused)
{
    AccountMoney a = item(0, "100", QDate(2024, 5, 1));
    std::vector<OpenItem> rows = open();
    rows[0].payMoney = M("60");
    ASSERT_TRUE(SettlementService(*db).commit(rows, input("60")).ok());
    ReceivableService s(*db);
    // With 60 settled, 50 is too small and -100 reverses the direction. Both are refused with the
    // same message and point the user to the amount field.
    for (const char *amount : {"50", "-100"}) {
        AccountMoney edit = reload(a);
        edit.oughtMoney = M(amount);
        const auto r = s.save(edit);
        EXPECT_EQ(r.input, ReceivableService::Input::Amount) << amount;
        EXPECT_EQ(r.message, QStringLiteral("当前应收款已结销60.00，结算金额不能小于已结销金额！"));
    }
    EXPECT_EQ(reload(a).inoutMoney, M("100"));
    EXPECT_EQ(reload(a).state, QStringLiteral("1"));
}

TEST_P(SettlementTest, ASalespersonsLoanIsClearedWithoutCountingTwice)
{
    const QString person = adminId();
    // The loan is inserted directly with 300 already settled, matching the repayment line added
    // below.
    const QString loan = NewId(*db, QStringLiteral("Account_Money"));
    db->exec(QStringLiteral("INSERT INTO account_money (id, io_type, client_id, busiuser_id, inout_date, summary, ought_money, "
                            "inout_money, haved_money, state) VALUES (?, '3', '0', ?, ?, '差旅', ?, ?, ?, '1')"),
             {loan, person, QDate(2024, 4, 1).startOfDay(), QVariant::fromValue(M("1000")), QVariant::fromValue(M("1000")),
              QVariant::fromValue(M("300"))});
    // An earlier repayment: cash 100 and receipts 200.
    db->exec(QStringLiteral("INSERT INTO account_money_rel (id, rel_id, pay_money, haved_money) VALUES ('r1', ?, ?, ?)"),
             {loan, QVariant::fromValue(M("100")), QVariant::fromValue(M("200"))});
    // The line's cash of 100 and receipts of 200 make the 300 on the loan, which leaves 1000 - 300
    // = 700 open.
    EXPECT_EQ(SettlementService(*db).openLoansOf(person), M("700"));

    SettlementFilter f;
    f.busiuserId = person;
    f.includeLoans = true;
    std::vector<OpenItem> rows = SettlementService(*db).openItems(f);
    ASSERT_EQ(rows.size(), 1u);
    // Paying 400 brings the settled total to 300 + 400 = 700. The new line records it as cash
    // alone, so its receipts column must be zero.
    rows[0].payMoney = M("400");
    const SettlementResult r = SettlementService(*db).commit(rows, input("400"));
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT haved_money FROM account_money_rel WHERE id = ?"), {r.lineIds[0]})),
              Money());
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT haved_money FROM account_money WHERE id = ?"), {loan})), M("700"));

    // Undoing the line counts cash and receipts of the lines left, as the repayment does.
    ASSERT_EQ(SettlementService(*db).unsettle(r.lineIds[0]), QString());
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT haved_money FROM account_money WHERE id = ?"), {loan})), M("300"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT state FROM account_money WHERE id = ?"), {loan}).toString(), QStringLiteral("1"));

    // A loan voided meanwhile is refused.
    rows = SettlementService(*db).openItems(f);
    rows[0].payMoney = M("100");
    // The rows were read before the loan was voided, so the refusal has to come from the state
    // found at commit time.
    db->exec(QStringLiteral("UPDATE account_money SET state = '3' WHERE id = ?"), {loan});
    EXPECT_EQ(SettlementService(*db).commit(rows, input("100")).refusal, QStringLiteral("第1行记录已作废，请重新查询！"));
}

TEST_P(SettlementTest, TyingLinesToAVoucherIsAllOrNothing)
{
    item(0, "100", QDate(2024, 5, 1));
    std::vector<OpenItem> rows = open();
    SettlementService::allocate(rows, M("100"));
    const SettlementResult r = SettlementService(*db).commit(rows, input("100"));
    SettlementService s(*db);
    // One id exists and the other does not. The message counts the missing line, and the existing
    // one must stay untied instead of being linked by half.
    EXPECT_EQ(s.linkVoucher(r.lineIds + QStringList{QStringLiteral("gone")}, QStringLiteral("v1")),
              QStringLiteral("有1条核销记录已不存在，凭证未能关联核销记录！"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT rel_io_id FROM account_money_rel WHERE id = ?"), {r.lineIds[0]}).toString(),
              QString());
    EXPECT_EQ(s.linkVoucher(r.lineIds, QStringLiteral("v1")), QString());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT rel_io_id FROM account_money_rel WHERE id = ?"), {r.lineIds[0]}).toString(),
              QStringLiteral("v1"));
}

TEST_P(SettlementTest, AVoucherNeverSettlesMoreThanItCarries)
{
    VoucherService vs(*db);
    const Voucher v = receipt("100");
    item(0, "500", QDate(2024, 5, 1));
    item(0, "500", QDate(2024, 5, 2));
    SettlementService s(*db);
    const QString tooMuch = QStringLiteral("一张凭证核销的金额不能超过凭证金额");
    // Queries again on every call, so it reflects the settlements made up to that moment.
    auto settled = [&] { return SettledByVoucher(*db, v.id); };

    // 600 typed into the amount box against a 100.00 voucher.
    std::vector<OpenItem> rows = open();
    SettlementService::allocate(rows, M("600"));
    // The amount given is also 600, so the rows agree with it and both items have room. What
    // refuses the commit is the voucher's own 100.
    EXPECT_TRUE(s.commit(rows, input("600", v.id)).refusal.contains(tooMuch));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM account_money_rel")).toInt(), 0);

    // 100 fits; settling again through the same voucher does not.
    rows = open();
    SettlementService::allocate(rows, M("100"));
    ASSERT_TRUE(s.commit(rows, input("100", v.id)).ok());
    rows = open();
    // The first item has 500 - 100 = 400 left, so the rows themselves are valid. Through this
    // voucher, though, the total would reach 100 + 400 = 500 against the 100 it carries.
    SettlementService::allocate(rows, M("400"));
    EXPECT_TRUE(s.commit(rows, input("400", v.id)).refusal.contains(tooMuch));
    // Nor does tying a later settlement to it.
    const SettlementResult later = s.commit(rows, input("400"));
    ASSERT_TRUE(later.ok());
    EXPECT_TRUE(s.linkVoucher(later.lineIds, v.id).contains(tooMuch));
    EXPECT_EQ(settled(), M("100"));

    // The voucher cannot be edited below what it settled; to a larger amount it can.
    Voucher edit = *vs.load(v.id);
    // 1 is below the 100 already settled, so the save is refused and the stored amount stays. 150
    // still covers it and is accepted.
    edit.inMoney = M("1");
    const VoucherCheck refused = vs.save(edit, false);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("核销金额合计为100.00"))) << refused.message.toStdString();
    EXPECT_EQ(vs.load(v.id)->inMoney, M("100"));
    edit.inMoney = M("150");
    EXPECT_TRUE(vs.save(edit, false).ok());

    // The books must be consistent at this point, so that the finding below can come only from the
    // direct update.
    EXPECT_TRUE(CheckBooks(*db).isEmpty()) << CheckBooks(*db).join(u'\n').toStdString();
    // Writing 50 straight into the table skips the voucher rules and leaves a voucher that settles
    // 100 but carries 50, the case the book check has to report with the voucher's id.
    db->exec(QStringLiteral("UPDATE charge_inout SET in_money = ? WHERE id = ?"), {QVariant::fromValue(M("50")), v.id});
    EXPECT_TRUE(CheckBooks(*db).contains(QStringLiteral("rule: a voucher settling more than its amount ") + v.id))
        << CheckBooks(*db).join(u'\n').toStdString();
}

TEST_P(SettlementTest, SettledAmountsAreWholeFen)
{
    item(0, "100", QDate(2024, 5, 1));
    std::vector<OpenItem> rows = open();
    // The amount must reach the check unrounded, so Money holds finer steps than a fen. The input
    // has the same value, which keeps the total from adding a second reason to the refusal.
    rows[0].payMoney = M("10.005");
    EXPECT_EQ(SettlementService(*db).commit(rows, input("10.005")).refusal,
              QStringLiteral("第1行记录的本次金额只能精确到分（最多两位小数），请修改！"));
}
