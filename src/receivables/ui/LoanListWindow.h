#pragma once

#include "data/FormNames.h"
#include "framework/StaffSearch.h"
#include "framework/ui/ListPrint.h"
#include "framework/ui/ListWindowBase.h"
#include "framework/ui/TreePicker.h"
#include "receivables/LoanService.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class LoanEditor;
class RepaymentEditor;

// "个人借款管理": the loans of a date range with their repayments below.
class LoanListWindow : public ListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::LoanList;
    explicit LoanListWindow(Database &db, QWidget *parent = nullptr);

    // The modal windows and pickers; tests replace them to drive the register.
    std::function<int(LoanEditor &)> runLoanDialog;
    std::function<int(RepaymentEditor &)> runRepayDialog;
    std::function<StaffChoice()> pickStaff;
    std::function<TreeChoice()> pickDept;

    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QLineEdit *edtDept;
    QPushButton *btnDept;
    QLineEdit *edtBorrower;
    QPushButton *btnBorrower;
    QComboBox *cbState;
    QPushButton *btnQuery;
    QAction *tbVoid;
    QAction *tbRepay;
    QAction *actWriteOff;
    ListGrid *gridLines;
    ListModel *linesModel;

    LoanFilter filter() const;
    void BtnQueryClick();
    void BtnAddClick();
    void BtnEditClick();
    void BtnViewClick();
    void BtnDelClick();
    void BtnVoidClick();
    void BtnRepayClick();
    void BtnWriteOffClick();
    void BtnDeptClick();
    void BtnBorrowerClick();
    void print(ListPrintAction action);

private:
    void runQuery(const QString &locateId);
    void loadLines();
    // The current loan read afresh; empty (after a notice) when it is gone.
    std::optional<AccountMoney> currentLoan();
    QString details(const AccountMoney &loan);
    bool refuse(const QString &refusal);
    // What is still owed on the loan; nothing when it could not be read.
    std::optional<Money> remainingOf(const AccountMoney &loan);
    // The void and write-off questions over the loan's details; true on Yes.
    bool confirmOn(const AccountMoney &loan, const QString &title, const QString &question);

    QString deptId_;
    QString borrowerId_;
};
