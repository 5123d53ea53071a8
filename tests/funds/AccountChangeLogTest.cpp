/*
 * Takes one fund account through insert, edit, disable and delete with AccountService and checks
 * that every step adds one bankinfo row to the change log, in that order. The sequence mark read
 * before the first save keeps earlier log rows out of the comparison.
 */
#include "support/ChangeLogRows.h"
#include "support/TestDb.h"

#include "data/ChangeLog.h"
#include "funds/AccountService.h"

class AccountChangeLogTest : public DbTest {};
KOVREL_ENGINES(AccountChangeLogTest);

TEST_P(AccountChangeLogTest, FundAccountsAreLogged)
{
    AccountService s(*db);
    FundAccount a = s.newAccount(true, QStringLiteral("测试单位"));
    a.bankName = QStringLiteral("工行基本户");
    a.bankNo = QStringLiteral("6222 0001");
    a.accountName = QStringLiteral("测试单位");
    a.beginMoney = M("5000.50");
    a.beginDate = QDate(2024, 1, 1);
    const qint64 mark = LastChangeSeq(*db);
    const AccountService::Result saved = s.save(a);
    ASSERT_TRUE(saved.ok()) << saved.message.toStdString();
    a.openingBank = QStringLiteral("城南支行");
    const AccountService::Result edited = s.save(a);
    ASSERT_TRUE(edited.ok()) << edited.message.toStdString();
    ASSERT_TRUE(s.disable(a.id).ok());
    ASSERT_TRUE(s.remove(a.id).ok());
    const std::vector<LoggedChange> rows = ChangesSince(*db, mark);
    ASSERT_EQ(KindsOf(rows), QStringLiteral("bankinfo insert, bankinfo update, bankinfo update, bankinfo delete"));
    EXPECT_EQ(rows[0].after.value(QStringLiteral("begin_money")).toString(), QStringLiteral("5000.5"));
    // The whole account is saved again, yet the update row names just the column whose value
    // differs.
    EXPECT_EQ(rows[1].after.keys(), QStringList{QStringLiteral("opening_bank")});
    EXPECT_EQ(rows[2].after, QJsonObject({{QStringLiteral("state"), QStringLiteral("0")}}));
    // With the account gone, its last contents are found under before.
    EXPECT_EQ(rows[3].before.value(QStringLiteral("bank_no")).toString(), QStringLiteral("6222 0001"));
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}
