/*
 * Clicks through the fund account list and its cash and bank editors without a user. A toolbar
 * action builds an editor and passes it to the runDialog callback, where the test fills in fields,
 * presses save and returns the dialog's result; afterwards the list model and the bankinfo table
 * are compared. BoxAnswerer records the message boxes, while the notice sink set by the fixture
 * gathers notices as kind and text. A last test types into a MoneyEdit on its own, with no
 * database.
 */
#include "support/TestDb.h"

#include "accountsets/BoxAnswerer.h"
#include "data/Identifiers.h"
#include "data/Session.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "funds/ui/BankAccountEditor.h"
#include "funds/ui/CashAccountEditor.h"
#include "funds/ui/FundAccountListWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

class AccountWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Notices are kept as kind, colon, text, so a successful save reads 1:保存资金账户信息成功！ in the
        // lists compared below.
        SetNoticeSink([this](const QString &text, int kind) { notices << QStringLiteral("%1:%2").arg(kind).arg(text); });
        CurrentSession().CompanyName = QStringLiteral("测试公司");
    }
    void TearDown() override
    {
        // The sink holds this fixture's address, so it is removed before the fixture is destroyed;
        // a notice sent later would otherwise append to a dead list.
        SetNoticeSink({});
        DbTest::TearDown();
    }
    int count(const char *where = "1 = 1")
    {
        return db->scalar(QStringLiteral("SELECT count(*) FROM bankinfo WHERE %1").arg(QString::fromUtf8(where))).toInt();
    }
    QStringList notices;
};
KOVREL_ENGINES(AccountWindowTest);

TEST_P(AccountWindowTest, AddingWithContinueRestartsWithDefaults)
{
    BoxAnswerer boxes;
    FundAccountListWindow list(*db);
    list.runDialog = [&](FundAccountEditor &dlg) {
        EXPECT_EQ(dlg.edtAccountName->text(), QStringLiteral("测试公司"));
        // With this box ticked, a successful save leaves the editor usable for the next account,
        // which is how one run of the dialog stores two.
        dlg.chkContinue->setChecked(true);
        dlg.edtBankName->clear();
        EXPECT_FALSE(dlg.BtnSaveClick());
        EXPECT_TRUE(boxes.saw(QStringLiteral("您没有填写账户名称，请填写后再保存资金账户信息！")));

        dlg.edtBankName->setText(QStringLiteral("现金一"));
        dlg.dtBeginDate->setDate(QDate(2009, 7, 15));
        dlg.edtBeginMoney->setText(QStringLiteral("1,200.50"));
        dlg.cbCurrency->setCurrentText(QStringLiteral("美元"));
        EXPECT_TRUE(dlg.BtnSaveClick());
        // A fresh row with the defaults again.
        EXPECT_TRUE(dlg.edtBankName->text().isEmpty());
        EXPECT_EQ(dlg.dtBeginDate->date(), db->ServerNow().date());
        EXPECT_EQ(dlg.cbCurrency->currentText(), QStringLiteral("人民币"));
        EXPECT_EQ(dlg.edtBeginMoney->money(), Money());
        EXPECT_EQ(dlg.edtAccountName->text(), QStringLiteral("测试公司"));
        dlg.edtBankName->setText(QStringLiteral("现金二"));
        EXPECT_TRUE(dlg.BtnSaveClick());
        dlg.edtBankName->setText(QStringLiteral("没保存"));
        dlg.reject(); // closing drops the typing without asking
        return int(dlg.result());
    };
    list.tbAddCash->trigger();
    EXPECT_EQ(notices, (QStringList{"1:保存资金账户信息成功！", "1:保存资金账户信息成功！"}));
    EXPECT_EQ(count(), 2);
    // Year and month of the account's period come from the begin date typed above: 2009-07-15
    // gives 2009 and 7.
    EXPECT_EQ(count("bank_name = '现金一' AND account_year = 2009 AND account_month = 7 AND is_bank = '0' AND state = '1' "
                    "AND currency_name = '美元'"),
              1);
    EXPECT_EQ(Money::fromDb(db->scalar("SELECT begin_money FROM bankinfo WHERE bank_name = '现金一'")), M("1200.5"));
    EXPECT_EQ(list.model()->rowCount(), 2);

    list.runDialog = [&](FundAccountEditor &dlg) {
        EXPECT_FALSE(dlg.edtBankNo->isHidden());
        EXPECT_FALSE(dlg.edtAccountMoney->isHidden()) << "a bank account takes its statement's opening balance";
        dlg.edtAccountMoney->setText(QStringLiteral("8,000.25"));
        dlg.edtBankName->setText(QStringLiteral("工行"));
        dlg.edtAccountName->clear();
        EXPECT_FALSE(dlg.BtnSaveClick());
        EXPECT_TRUE(boxes.saw(QStringLiteral("您没有填写开户名（将显示在账簿上），请填写后再保存资金账户信息！")));
        dlg.edtAccountName->setText(QStringLiteral("测试公司"));
        dlg.cbOpeningBank->setCurrentText(QStringLiteral("中国银行"));
        EXPECT_TRUE(dlg.BtnSaveClick());
        return int(dlg.result());
    };
    list.tbAddBank->trigger();
    EXPECT_EQ(count("is_bank = '1' AND opening_bank = '中国银行'"), 1);
    EXPECT_EQ(Money::fromDb(db->scalar("SELECT account_money FROM bankinfo WHERE bank_name = '工行'")), M("8000.25"));
    // Three accounts exist by now; the radio buttons filter them to the one bank account or the
    // two cash accounts.
    list.rbBank->click();
    EXPECT_EQ(list.model()->rowCount(), 1);
    list.rbCash->click();
    EXPECT_EQ(list.model()->rowCount(), 2);
}

TEST_P(AccountWindowTest, AnAccountUsedAsTheOtherSideIsLockedAndKept)
{
    BoxAnswerer boxes;
    const QString a = NewId(*db, "BankInfo"), b = NewId(*db, "BankInfo");
    db->exec("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_money, account_name) VALUES "
             "(?, '建行', '1', '1', 10000, '公司'), (?, '农行', '1', '1', 0, '公司')",
             {a, b});
    // The voucher belongs to b and names a just as outbank_id, so whatever locks a below must look
    // at that column too, not at bank_id alone.
    db->exec("INSERT INTO charge_inout (id, bank_id, outbank_id) VALUES (?, ?, ?)", {NewId(*db, "Charge_Inout"), b, a});
    FundAccountListWindow list(*db);
    ASSERT_TRUE(list.grid()->selectKey(a));

    bool shown = false;
    list.runDialog = [&](FundAccountEditor &dlg) {
        shown = true;
        EXPECT_TRUE(dlg.isBank());
        EXPECT_FALSE(dlg.edtBeginMoney->isEnabled());
        EXPECT_FALSE(dlg.lblTip->isHidden());
        // The raw 10000 from the INSERT reads as 1, because the column counts ten-thousandths of a
        // unit.
        EXPECT_EQ(dlg.edtBeginMoney->money(), M("1"));
        dlg.edtBankNo->setText(QStringLiteral("6222"));
        EXPECT_TRUE(dlg.BtnSaveClick());
        return int(dlg.result());
    };
    list.tbEdit->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(db->scalar("SELECT bank_no FROM bankinfo WHERE id = ?", {a}).toString(), QStringLiteral("6222"));
    EXPECT_EQ(list.grid()->currentKey(), a);

    list.tbDel->trigger();
    EXPECT_TRUE(boxes.saw(QStringLiteral("该资金账户已经有日记账记录，无法删除！如确需删除需要先删除相应的凭证记录。")));
    EXPECT_EQ(count(), 2);

    notices.clear();
    // The account was inserted with state 1, so enabling it is refused in a box and sends no
    // notice.
    list.tbEnable->trigger();
    EXPECT_TRUE(boxes.saw(QStringLiteral("当前账户已启用，不需要再启用！")));
    EXPECT_TRUE(notices.isEmpty());
    list.tbDisable->trigger();
    EXPECT_EQ(notices, QStringList{"1:停用账户成功！该账户无法再录入日记账。"});
    EXPECT_EQ(db->scalar("SELECT state FROM bankinfo WHERE id = ?", {a}).toString(), "0");
    list.tbDisable->trigger();
    EXPECT_TRUE(boxes.saw(QStringLiteral("当前账户已停用，不需要再停用！")));
    list.tbEnable->trigger();
    EXPECT_EQ(notices.last(), QStringLiteral("1:启用账户成功！"));

    // This removes the one voucher that refers to a, after which the same delete action gets as
    // far as its question.
    db->exec("DELETE FROM charge_inout");
    list.grid()->selectKey(a);
    list.tbDel->trigger(); // answered Yes
    EXPECT_TRUE(boxes.saw(QStringLiteral("您真的要删除当前资金账户吗？")));
    EXPECT_EQ(count(), 1);
}

TEST(MoneyEdit, RefusesWhatIsNotAnAmount)
{
    MoneyEdit e;
    e.clear();
    // The keys arrive one at a time and the field drops a and x, which turns -12a.5x into -12.5.
    QTest::keyClicks(&e, QStringLiteral("-12a.5x"));
    EXPECT_EQ(e.text(), QStringLiteral("-12.5"));
    EXPECT_EQ(e.money(), M("-12.5"));
    e.setMoney(M("1.2345"));
    EXPECT_EQ(e.money(), M("1.2345")); // nothing of a stored amount is lost
    // setText, unlike typing, can put in text that is no number; money() then answers zero.
    e.setText(QStringLiteral("abc"));
    EXPECT_EQ(e.money(), Money());
}
