/*
 * Turns one voucher into the parameters that open the voucher window for another, without touching
 * the database. A transfer takes two steps: AskTransfer picks the Transfer from the menu entry and
 * the amounts, then TransferPreset fills a new voucher from the saved one for that Transfer.
 * ReversalPreset and ViewVoucherParams each build their parameters in a single step. Preset
 * vouchers carry PresetMode "1", while a viewed voucher carries only its id and the flags for
 * opening it.
 */
#include "VoucherPresets.h"

// onConfirm holds the transfer the entry names, and onYes the opposite one, set only together with
// a warning. Amounts must be strictly positive to warn, so zero and negative ones go straight to
// the confirmation.
TransferQuestion AskTransfer(TransferEntry entry, Money debit, Money credit)
{
    TransferQuestion q;
    switch (entry) {
    case TransferEntry::CashToBankIn:
        q.onConfirm = Transfer::BankDeposit;
        // A cash debit means cash came in, so the bank side must be a withdrawal: debit 500 on
        // this entry offers BankWithdrawal in place of BankDeposit.
        if (debit > Money()) {
            q.warningTitle = QStringLiteral("是否应该是取款？");
            q.warningText = QStringLiteral("当前现金凭单的借方金额大于0，您应该转记转出银行凭证（取款 - 现金增加，银行减少），是否继续？");
            q.onYes = Transfer::BankWithdrawal;
        }
        break;
    case TransferEntry::CashToBankOut:
        q.onConfirm = Transfer::BankWithdrawal;
        if (credit > Money()) {
            q.warningTitle = QStringLiteral("提示信息");
            q.warningText = QStringLiteral("当前现金凭单的贷方金额大于0，您应该转记转入银行凭证（存款 - 现金减少，银行增加），是否继续？");
            q.onYes = Transfer::BankDeposit;
        }
        break;
    case TransferEntry::BankToCashWithdrawal:
        q.onConfirm = Transfer::CashFromWithdrawal;
        if (debit > Money()) {
            q.warningTitle = QStringLiteral("提示信息");
            q.warningText = QStringLiteral("当前银行凭单的借方金额大于0，您应该转记转入银行凭证（存款 - 银行金额增加），是否继续？");
            q.onYes = Transfer::CashForDeposit;
        }
        break;
    case TransferEntry::BankToCashDeposit:
        q.onConfirm = Transfer::CashForDeposit;
        if (credit > Money()) {
            q.warningTitle = QStringLiteral("是否应该是取款？");
            q.warningText = QStringLiteral("当前银行凭单的贷方金额大于0，您应该转记转出银行凭证（取款 - 银行金额减少），是否继续？");
            q.onYes = Transfer::CashFromWithdrawal;
        }
        break;
    case TransferEntry::BankToOtherBank:
        q.onConfirm = Transfer::BankToBank;
        break;
    }
    return q;
}

VoucherWindowParams TransferPreset(Transfer transfer, const Voucher &saved, const QString &deptName, const QString &handlerName)
{
    struct Row { const char *kind, *text, *word, *payType, *caption; };
    // Row order follows the Transfer values less one: CashFromWithdrawal is 3 and takes rows[2]. A
    // new transfer needs its row here and a higher bound in the index test.
    static const Row rows[] = {
        {"1", "银行存款", "收", "现金", "银行凭证信息（转记 - 银行存款）"},
        {"1", "银行取款", "付", "现金", "银行凭证信息（转记 - 银行取款）"},
        {"0", "银行取款", "收", "现金", "现金凭证信息（转记 - 银行取款）"},
        {"0", "银行存款", "付", "现金", "现金凭证信息（转记 - 银行存款）"},
        {"1", "银行转账", "转", "", "银行凭证信息（转记 - 银行转账）"},
    };
    VoucherWindowParams p;
    const int index = int(transfer) - 1;
    // Transfer::None gives index -1 and returns empty parameters, with PresetMode unset.
    if (index < 0 || index >= 5)
        return p;
    const Row &r = rows[index];
    p.AccountKind = QString::fromLatin1(r.kind);
    p.PresetSummary = p.PresetSubject = QString::fromUtf8(r.text);
    p.PresetVoucherWord = QString::fromUtf8(r.word);
    p.PresetPayType = QString::fromUtf8(r.payType);
    p.Caption = QString::fromUtf8(r.caption);
    p.PresetMode = QStringLiteral("1");
    p.PresetInMoney = saved.outMoney; // the other side of the same money
    p.PresetOutMoney = saved.inMoney;
    p.PresetDate = saved.inoutDate;
    p.PresetClientId = saved.clientId;
    p.PresetClientName = saved.clientName;
    p.PresetDeptId = saved.deptId;
    p.PresetDeptName = deptName;
    p.PresetHandlerId = saved.busiuserId;
    p.PresetHandlerName = handlerName;
    return p;
}

VoucherWindowParams ReversalPreset(const Voucher &v, bool bankJournal, const QString &deptName, const QString &handlerName)
{
    VoucherWindowParams p;
    p.AccountKind = bankJournal ? QStringLiteral("1") : QStringLiteral("0");
    p.PresetAccountId = v.bankId;
    // The extra hour can cross a day or month end: a voucher of 31 March 23:30 is reversed on 1
    // April 00:30.
    p.PresetDate = v.inoutDate.addSecs(3600);
    p.PresetClientId = v.clientId;
    p.PresetClientName = v.clientName;
    p.PresetSummary = QStringLiteral("冲销凭证(%1%2)").arg(v.voucherWord.trimmed(), v.voucherNo.trimmed());
    p.PresetSubject = v.chargeType;
    p.PresetDeptId = v.deptId;
    p.PresetDeptName = deptName;
    p.PresetHandlerId = v.busiuserId;
    p.PresetHandlerName = handlerName;
    p.PresetVoucherWord = v.voucherWord;
    p.PresetPayType = v.payType;
    // A zero side is left unset, so the reversal has one amount like its source: 200 in becomes
    // -200 in, not 200 out.
    if (!v.inMoney.isZero())
        p.PresetInMoney = -v.inMoney;
    if (!v.outMoney.isZero())
        p.PresetOutMoney = -v.outMoney;
    p.PresetMode = QStringLiteral("1");
    p.LockAccountAndDate = true;
    return p;
}

VoucherWindowParams ViewVoucherParams(const QString &id, const QString &accountKind, const QString &callerList)
{
    VoucherWindowParams p;
    p.VoucherId = id;
    p.EditExisting = QStringLiteral("1");
    p.ViewOnly = QStringLiteral("1");
    p.AccountKind = accountKind;
    p.CallerList = callerList;
    return p;
}
