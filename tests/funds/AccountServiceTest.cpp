/*
 * Checks the rules AccountService applies to accounts: what a save refuses, which fields it
 * writes, and what a journal entry locks. Each test acts through the service and then reads the
 * result back through load(), list() or plain SQL. Journal entries, statement lines and another
 * workstation's changes are put in directly with db->exec(). save() works on the caller's object
 * in place, so later steps depend on the id it fills in.
 */
#include "support/TestDb.h"

#include "data/Identifiers.h"
#include "funds/AccountService.h"
#include "funds/RunningBalance.h"

class AccountServiceTest : public DbTest {
protected:
    // A bank account "工行" opened on 2024-01-01 with the statement opening given.
    FundAccount savedBank(Money statementOpening = Money())
    {
        AccountService s(*db);
        FundAccount a = s.newAccount(true, QString());
        a.bankName = QStringLiteral("工行");
        a.accountName = QStringLiteral("测试单位");
        a.beginDate = QDate(2024, 1, 1);
        a.accountMoney = statementOpening;
        // EXPECT is needed here: a gtest ASSERT does a plain return, which does not compile in a
        // function that returns an account.
        EXPECT_TRUE(s.save(a).ok());
        return a;
    }
};
KOVREL_ENGINES(AccountServiceTest);

TEST_P(AccountServiceTest, ChecksDefaultsAndPeriod)
{
    AccountService s(*db);
    FundAccount cash = s.newAccount(false, QStringLiteral("测试单位"));
    EXPECT_EQ(cash.accountName, QStringLiteral("测试单位"));
    EXPECT_EQ(cash.currencyName, QStringLiteral("人民币"));
    EXPECT_TRUE(cash.isEnabled());

    EXPECT_EQ(s.save(cash).input, AccountService::Input::BankName);
    cash.bankName = QStringLiteral("现金");
    cash.accountName = QStringLiteral("  ");
    // Two spaces count as not filled in. The same field is reported in different words for a cash
    // account and for a bank account.
    EXPECT_EQ(s.save(cash).message, QStringLiteral("您没有填写单位名称（将显示账簿上），请填写后再保存资金账户信息！"));
    FundAccount bank = s.newAccount(true, QString());
    bank.bankName = QStringLiteral("工行");
    EXPECT_EQ(s.save(bank).message, QStringLiteral("您没有填写开户名（将显示在账簿上），请填写后再保存资金账户信息！"));
    // A refused save must leave the id empty, or the next save of this object would look like a
    // change to a stored row.
    EXPECT_TRUE(cash.id.isEmpty());

    cash.accountName = QStringLiteral("测试单位");
    cash.beginDate = QDate(2009, 7, 15);
    cash.beginMoney = M("1000.5");
    ASSERT_TRUE(s.save(cash).ok());
    const FundAccount stored = *s.load(cash.id);
    // The period is derived from the opening date: 2009-07-15 gives year 2009 and month 7.
    EXPECT_EQ(stored.accountYear, 2009);
    EXPECT_EQ(stored.accountMonth, 7);
    EXPECT_EQ(stored.beginMoney, M("1000.5"));
    EXPECT_EQ(stored.beginDate, QDate(2009, 7, 15));
    EXPECT_EQ(s.list(AccountService::Filter::Cash).size(), 1u);
    EXPECT_EQ(s.list(AccountService::Filter::Bank).size(), 0u);
    EXPECT_EQ(s.findByName(QStringLiteral("现金"))->id, cash.id);
}

TEST_P(AccountServiceTest, UsedAccountsKeepOpeningsAndCannotBeDeleted)
{
    AccountService s(*db);
    FundAccount a = s.newAccount(true, QString());
    a.bankName = QStringLiteral("建行");
    a.accountName = QStringLiteral("公司");
    ASSERT_TRUE(s.save(a).ok());
    FundAccount b = a;
    // Without an id the copy is stored as a second account instead of overwriting the first.
    b.id.clear();
    b.bankName = QStringLiteral("农行");
    ASSERT_TRUE(s.save(b).ok());

    // Used only as the second account of a transfer still counts.
    db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, outbank_id) VALUES (?, ?, ?)"),
             {NewId(*db, QStringLiteral("Charge_Inout")), b.id, a.id});
    EXPECT_EQ(s.remove(a.id).message, QStringLiteral("该资金账户已经有日记账记录，无法删除！如确需删除需要先删除相应的凭证记录。"));
    a.beginMoney = M("1");
    EXPECT_EQ(s.save(a).input, AccountService::Input::Opening);
    // The lock compares amounts: 1 against the stored 0 was refused, while sending the stored 0
    // back lets the other fields through.
    a.beginMoney = Money();
    a.bankNo = QStringLiteral("6222");
    EXPECT_TRUE(s.save(a).ok()); // other fields may change

    EXPECT_EQ(s.enable(a.id).message, QStringLiteral("当前账户已启用，不需要再启用！"));
    EXPECT_TRUE(s.disable(a.id).ok());
    EXPECT_EQ(s.disable(a.id).message, QStringLiteral("当前账户已停用，不需要再停用！"));
    // Account a is disabled by now, so only b is offered; passing true brings a back.
    EXPECT_EQ(s.forVouchers(QStringLiteral("1"), false).size(), 1u);
    EXPECT_EQ(s.forVouchers(QStringLiteral("1"), true).size(), 2u);

    // The lock follows the journal rows themselves, so removing them makes the account deletable
    // again, even while it is disabled.
    db->exec(QStringLiteral("DELETE FROM charge_inout"));
    EXPECT_TRUE(s.remove(a.id).ok());
    EXPECT_FALSE(s.load(a.id).has_value());
}

TEST_P(AccountServiceTest, TheAccountDialogWritesOnlyWhatItEditsAndRefusesAStaleCopy)
{
    AccountService s(*db);
    const FundAccount a = savedBank();
    FundAccount open = *s.load(a.id); // a dialog opened in period 2024/1

    // Meanwhile another workstation closes January and disables the account.
    db->exec(QStringLiteral("UPDATE bankinfo SET account_year = 2024, account_month = 2, state = '0' WHERE id = ?"), {a.id});
    open.bankNo = QStringLiteral("6222 0000");
    // The dialog's copy still says month 1 while the row says 2. The save must succeed without
    // writing the period or the state, or it would undo the closing.
    ASSERT_TRUE(s.save(open).ok());
    FundAccount stored = *s.load(a.id);
    EXPECT_EQ(stored.bankNo, QStringLiteral("6222 0000"));
    EXPECT_EQ(stored.accountMonth, 2) << "the closing stands";
    EXPECT_EQ(stored.state, QStringLiteral("0"));
    EXPECT_EQ(open.accountMonth, 2) << "the dialog's copy follows what is stored";

    FundAccount stale = a; // read before the edit above
    stale.openingBank = QStringLiteral("旧窗口");
    EXPECT_EQ(s.save(stale).message, QStringLiteral("该资金账户已被其他操作员修改或删除，请刷新后重试。"));
    EXPECT_EQ(s.load(a.id)->openingBank, stored.openingBank);
}

TEST_P(AccountServiceTest, TheStatementOpeningBalanceCarriesThroughTheStatement)
{
    AccountService s(*db);
    FundAccount a = savedBank(M("1000"));
    db->exec(QStringLiteral("INSERT INTO check_bank (id, bank_id, inout_date, in_money, out_money, state, check_state) "
                            "VALUES ('L1', ?, '2024-01-05 00:00:00', 0, 30000000, '1', '0')"), // paid in: the bank's credit
             {a.id});
    // Plain SQL left end_money unset, so the running balances have to be computed before the
    // opening is changed.
    RecalcBalancesFrom(*db, Ledger::StatementLines, a.id, QDate(2024, 1, 1).startOfDay());
    // Vouchers already in the journal do not lock the statement's opening.
    db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, in_money, out_money) "
                            "VALUES ('V1', ?, '2024-01-05 09:00:00', 10000, 0)"),
             {a.id});
    a.accountMoney = M("2500.50");
    ASSERT_TRUE(s.save(a).ok());
    // Stored amounts count ten-thousandths, so 30000000 is 3000.00 and 2500.50 + 3000.00 =
    // 5500.50. Nothing recalculates in between, so save() itself must carry the new opening into
    // the lines.
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM check_bank WHERE id = 'L1'"))), M("5500.50"));
    // Money can hold a third decimal, but a statement opening of 0.001 is refused.
    a.accountMoney = M("0.001");
    EXPECT_EQ(s.save(a).input, AccountService::Input::StatementOpening);
}
