/*
 * Declares the dialog for a single loan, run in one of three modes: new, edit or view. The loan
 * being worked on sits in loan_, and the dirty_ flag and mode_ together decide whether closing
 * would lose input. Pickers, the voucher window and printing go through replaceable function
 * members, so the dialog can be driven without opening them. The register builds it, runs it
 * modally and then asks loanId() which row to select.
 */
#pragma once

#include "data/FormNames.h"
#include "framework/ListColumn.h"
#include "framework/StaffSearch.h"
#include "framework/ui/DialogBase.h"
#include "framework/ui/TreePicker.h"
#include "receivables/LoanService.h"

#include <functional>

class ListModel;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class ListGrid;
class MoneyEdit;

// "借款单信息": one personal loan, new, changed or shown, with its
// repayments; books the loan into the journal through the voucher window.
class LoanEditor : public DialogBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Loan;
    enum class Mode { New, Edit, View };

    // id names the loan for Edit and View; the register passes an empty one for New.
    LoanEditor(Database &db, Mode mode, const QString &id = QString(), QWidget *parent = nullptr);

    // The loan shown last (the register moves its cursor there).
    QString loanId() const { return loan_.id.isEmpty() ? savedId_ : loan_.id; }
    const AccountMoney &loan() const { return loan_; }
    bool hasUnsavedChanges() const { return dirty_; }

    // Pickers, the voucher window and printing; tests replace them.
    std::function<StaffChoice()> pickStaff;
    std::function<TreeChoice()> pickDept;
    std::function<QString(const VoucherWindowParams &)> openVoucher;
    std::function<void()> editReasons;
    // mode "1" print, "2" preview, "3" templates
    std::function<void(const QString &mode, const PrintTable &loan, const PrintTable &lines, const PrintTable &params)>
        printer;

    QLineEdit *edtBorrower;
    QPushButton *btnBorrower;
    QLineEdit *edtDept;
    QPushButton *btnDept;
    QDateEdit *dtLoanDate;
    MoneyEdit *edtMoney;
    QComboBox *cbReason;
    QPushButton *btnReasons;
    QLineEdit *edtCashier;
    QLabel *lblState;
    QLabel *lblHaved;
    QLineEdit *edtHaved;
    QPlainTextEdit *edtNote;
    QWidget *pnlLines;
    ListGrid *gridLines;
    QPushButton *btnSave;
    QPushButton *btnSaveAndBook;
    QPushButton *btnAddNew;
    QToolButton *btnPrint;
    QAction *actPrint, *actPreview, *actTemplates;
    QPushButton *btnClose;

    bool BtnSaveClick();
    void BtnSaveAndBookClick();
    void BtnAddNewClick();
    void BtnBorrowerClick();
    void BtnDeptClick();
    void BtnReasonsClick();
    void print(const QString &mode);

protected:
    // Viewing never counts as unsaved input, even if dirty_ is set, whereas hasUnsavedChanges()
    // reports the bare flag whatever the mode.
    bool hasUnsavedInput() const override { return dirty_ && mode_ != Mode::View; }

private:
    void display();
    void gather();
    void refreshTitle();
    void markDirty();

    // Members are initialised in declaration order, so db_ has to stay ahead of service_ if the
    // service is built from it.
    Database &db_;
    LoanService service_;
    Mode mode_;
    AccountMoney loan_;
    QString borrowerName_;
    QString deptName_;
    QString savedId_;
    ListModel *linesModel_;
    bool loading_ = false;
    bool dirty_ = false;
};
