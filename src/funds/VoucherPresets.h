#pragma once

#include "Voucher.h"

// How the voucher window is opened: an existing voucher, or a new one with
// preset values prepared by another function.
struct VoucherWindowParams {
    QString VoucherId;
    QString EditExisting;  // "1": existing voucher, disabled accounts listed too
    QString ViewOnly;      // "1": read-only with previous/next
    QString AccountKind;   // "1" bank, "0" cash, empty all
    QString CallerList;    // "Frm_CashList", "Frm_BankList", "Frm_Stat_DetailList"
    QString PresetMode;    // "1": prepared by another function
    QString PresetAccountId;
    QDateTime PresetDate;
    QString PresetClientId, PresetClientName;
    QString PresetSummary, PresetNote;
    QString PresetDeptId, PresetDeptName;
    QString PresetHandlerId, PresetHandlerName;
    QString PresetVoucherWord, PresetSubject, PresetPayType;
    Money PresetInMoney, PresetOutMoney;
    QString Caption;       // replaces "凭证信息" when set
    bool LockAccountAndDate = false; // reversal: account and date fixed
};

// An existing voucher opened to look at, with previous/next through the
// calling list.
VoucherWindowParams ViewVoucherParams(const QString &id, const QString &accountKind, const QString &callerList = QString());

// The five "保存并转记" transfers.
enum class Transfer { None = 0, BankDeposit = 1, BankWithdrawal = 2, CashFromWithdrawal = 3, CashForDeposit = 4, BankToBank = 5 };

// The menu entries of "保存并转记".
enum class TransferEntry { CashToBankIn, CashToBankOut, BankToCashWithdrawal, BankToCashDeposit, BankToOtherBank };

// What an entry asks before it runs: a warning (Yes → the other transfer),
// or only the confirmation.
struct TransferQuestion {
    QString warningTitle; // empty: no warning
    QString warningText;
    Transfer onYes = Transfer::None;
    Transfer onConfirm = Transfer::None;
};

TransferQuestion AskTransfer(TransferEntry entry, Money debit, Money credit);

// The new voucher a transfer prepares from the saved one: mirror amounts, same
// moment, partner, handler and department, no account.
VoucherWindowParams TransferPreset(Transfer transfer, const Voucher &saved, const QString &deptName, const QString &handlerName);

// The red reversal of a voucher: negated amounts, one hour later.
VoucherWindowParams ReversalPreset(const Voucher &v, bool bankJournal, const QString &deptName, const QString &handlerName);
