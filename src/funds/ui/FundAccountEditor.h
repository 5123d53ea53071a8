#pragma once

#include "framework/ui/DialogBase.h"
#include "funds/FundAccount.h"

class Database;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class MoneyEdit;

// What the cash and the bank account dialogs share: one bankinfo row, its
// inputs, the checks of the service and "保存后继续新增".
class FundAccountEditor : public DialogBase {
    Q_OBJECT
public:
    // editFlag "1" edits the account id; anything else creates one.
    void prepare(const QString &editFlag, const QString &id = QString());
    // Opening balances of an account with vouchers cannot change.
    void lockOpenings();
    bool isBank() const { return bank_; }
    QString accountId() const { return account_.id; }

    QLineEdit *edtBankName;
    MoneyEdit *edtBeginMoney;
    MoneyEdit *edtAccountMoney; // the bank statement's opening balance (bank accounts)
    QComboBox *cbCurrency;
    QPushButton *btnCurrency;
    QDateEdit *dtBeginDate;
    QLineEdit *edtAccountName;
    QComboBox *cbOpeningBank; // bank only
    QLineEdit *edtBankNo;     // bank only
    QLabel *lblTip;           // shown when the openings are locked
    QCheckBox *chkContinue;
    QPushButton *btnSave;
    QPushButton *btnClose;

    bool BtnSaveClick();
    void BtnCurrencyClick();

protected:
    FundAccountEditor(Database &db, bool bank, QWidget *parent);

private:
    void fillCurrencies();
    void display(const FundAccount &a);
    FundAccount gather() const;
    void startNew();

    Database &db_;
    bool bank_;
    FundAccount account_;
    bool editing_ = false;
};
