/*
 * Checks the values with which a second voucher window is filled in from an existing voucher,
 * either as the other half of a transfer between cash and bank or as a reversal. For a transfer,
 * AskTransfer first looks at the entry and the two amounts and offers a Transfer value, which
 * TransferPreset then combines with the voucher. ReversalPreset works from the voucher alone. No
 * database is involved.
 */
#include "support/TestDb.h"

#include "funds/VoucherPresets.h"

TEST(VoucherPresets, TransfersMirrorTheSavedVoucher)
{
    Voucher cashPayment;
    cashPayment.bankId = QStringLiteral("CASH");
    cashPayment.inoutDate = QDateTime(QDate(2024, 5, 2), QTime(10, 30));
    cashPayment.outMoney = M("500");
    cashPayment.clientId = QStringLiteral("C1");
    cashPayment.clientName = QStringLiteral("华东");
    cashPayment.busiuserId = QStringLiteral("U1");
    cashPayment.deptId = QStringLiteral("D1");

    // Money leaving cash fits a deposit, so no warning comes up and onConfirm holds the transfer
    // to use.
    const TransferQuestion q = AskTransfer(TransferEntry::CashToBankIn, cashPayment.inMoney, cashPayment.outMoney);
    EXPECT_TRUE(q.warningText.isEmpty());
    const VoucherWindowParams p = TransferPreset(q.onConfirm, cashPayment, QStringLiteral("财务部"), QStringLiteral("王芳"));
    EXPECT_EQ(p.AccountKind, QStringLiteral("1"));
    // The sides swap: 500 paid out of cash is 500 received by the bank.
    EXPECT_EQ(p.PresetInMoney, M("500"));
    EXPECT_TRUE(p.PresetOutMoney.isZero());
    EXPECT_EQ(p.PresetVoucherWord, QStringLiteral("收"));
    EXPECT_EQ(p.PresetSummary, QStringLiteral("银行存款"));
    EXPECT_EQ(p.PresetSubject, QStringLiteral("银行存款"));
    EXPECT_EQ(p.PresetPayType, QStringLiteral("现金"));
    EXPECT_EQ(p.PresetDate, cashPayment.inoutDate);
    EXPECT_EQ(p.PresetClientName, QStringLiteral("华东"));
    EXPECT_EQ(p.PresetHandlerName, QStringLiteral("王芳"));
    EXPECT_EQ(p.PresetDeptName, QStringLiteral("财务部"));
    // The voucher knows only its cash account, so the bank account is left open.
    EXPECT_TRUE(p.PresetAccountId.isEmpty());
    EXPECT_EQ(p.PresetMode, QStringLiteral("1"));
    EXPECT_EQ(p.Caption, QStringLiteral("银行凭证信息（转记 - 银行存款）"));

    // A cash receipt on the deposit entry warns that a withdrawal is expected.
    Voucher cashReceipt = cashPayment;
    cashReceipt.outMoney = Money();
    cashReceipt.inMoney = M("300");
    // With 300 received in cash, the matching bank voucher is a payment of 300, which is the
    // transfer held in onYes.
    const TransferQuestion w = AskTransfer(TransferEntry::CashToBankIn, cashReceipt.inMoney, cashReceipt.outMoney);
    EXPECT_EQ(w.warningTitle, QStringLiteral("是否应该是取款？"));
    const VoucherWindowParams withdrawal = TransferPreset(w.onYes, cashReceipt, {}, {});
    EXPECT_EQ(withdrawal.PresetVoucherWord, QStringLiteral("付"));
    EXPECT_EQ(withdrawal.PresetSummary, QStringLiteral("银行取款"));
    EXPECT_EQ(withdrawal.PresetOutMoney, M("300"));

    EXPECT_EQ(TransferPreset(Transfer::BankToBank, cashPayment, {}, {}).PresetPayType, QString());
    EXPECT_EQ(TransferPreset(Transfer::CashForDeposit, cashPayment, {}, {}).AccountKind, QStringLiteral("0"));
}

TEST(VoucherPresets, ReversalNegatesOneHourLater)
{
    Voucher v;
    v.bankId = QStringLiteral("B");
    // One hour after 23:30 on 31 May is 00:30 on 1 June, so the day and the month both roll over.
    v.inoutDate = QDateTime(QDate(2024, 5, 31), QTime(23, 30));
    // The spaces around the word and the number must not reach the summary, which reads 付007.
    v.voucherWord = QStringLiteral(" 付 ");
    v.voucherNo = QStringLiteral("007 ");
    v.outMoney = M("80");
    const VoucherWindowParams p = ReversalPreset(v, false, {}, {});
    EXPECT_EQ(p.PresetDate, QDateTime(QDate(2024, 6, 1), QTime(0, 30)));
    EXPECT_EQ(p.PresetSummary, QStringLiteral("冲销凭证(付007)"));
    // The amount stays on its own side with the sign turned, rather than moving to the receipt
    // side.
    EXPECT_EQ(p.PresetOutMoney, M("-80"));
    EXPECT_TRUE(p.PresetInMoney.isZero());
    EXPECT_EQ(p.PresetAccountId, QStringLiteral("B"));
    EXPECT_TRUE(p.LockAccountAndDate);
}
