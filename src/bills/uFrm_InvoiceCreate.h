#pragma once

#include "InvoiceService.h"
#include "framework/StaffSearch.h"
#include "framework/uFrmBase.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "登记发票": a run of numbered blank sales invoices bought from the tax office.
class TFrm_InvoiceCreate : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrm_InvoiceCreate(Database &db, QWidget *parent = nullptr);

    // The staff picker and the dictionary window; tests replace them.
    std::function<StaffChoice()> pickStaff;
    std::function<void(const QString &domain)> editDictionary;
    QStringList registeredIds() const { return ids_; }

    QDateEdit *dtRegister;
    QComboBox *cbYear;
    QComboBox *cbMonth;
    QComboBox *cbKind;
    QPushButton *btnKinds;
    QLineEdit *edtWord;
    QLineEdit *edtStart;
    QLineEdit *edtCount;
    QComboBox *cbAmount;
    QLineEdit *edtRegisterUser;
    QPushButton *btnRegisterUser;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    bool BtnOKClick();
    void BtnRegisterUserClick();
    void BtnKindsClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Database &db_;
    QStringList ids_;
};
