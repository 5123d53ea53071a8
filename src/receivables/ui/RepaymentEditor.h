#pragma once

#include "data/FormNames.h"
#include "framework/ui/DialogBase.h"
#include "receivables/LoanService.h"

#include <functional>

class ListModel;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ListGrid;
class MoneyEdit;

// "借款归还": one repayment of a loan in cash and receipts handed in, booked
// into the journal as the account-set option asks.
class RepaymentEditor : public DialogBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Repayment;
    RepaymentEditor(Database &db, const QString &loanId, QWidget *parent = nullptr);

    // Without its loan the window has nothing to do: exec() returns at once.
    int exec() override;
    bool hasLoan() const { return !loan_.id.isEmpty(); }
    // The line once saved.
    const LoanLine &line() const { return line_; }
    bool saved() const { return saved_; }
    Money cleared() const { return cleared_; }
    Money remaining() const { return loan_.inoutMoney - cleared_; }

    // The voucher window; tests replace it.
    std::function<QString(const VoucherWindowParams &)> openVoucher;

    QLineEdit *edtBorrower, *edtCashier, *edtDept, *edtLoanDate, *edtLoanMoney, *edtReason, *edtBookDate;
    QLineEdit *edtCleared, *edtRemaining;
    ListGrid *gridLines;
    QDateTimeEdit *dtReturnDate;
    QComboBox *cbPayType;
    MoneyEdit *edtCash;
    MoneyEdit *edtReceipts;
    QLineEdit *edtTotal;
    QLineEdit *edtNote;
    QToolButton *btnExample;
    QPushButton *btnCalculator;
    QPushButton *btnSave;
    QPushButton *btnSaveAndBook;
    QPushButton *btnClose;

    bool BtnSaveClick();
    void BtnSaveAndBookClick();
    void BtnExampleClick();

private:
    void load(const QString &loanId);
    void refreshFigures();
    void amountsChanged();
    void lockLine();
    void book();

    Database &db_;
    LoanService service_;
    AccountMoney loan_;
    QString borrowerName_;
    QString deptName_;
    LoanLine line_;
    bool hasLine_ = false;
    bool saved_ = false;
    Money cleared_;
    ListModel *linesModel_;
};
