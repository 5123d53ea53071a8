#pragma once

#include "ChequeService.h"
#include "framework/StaffSearch.h"
#include "framework/uFrmBase.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "登记支票": a run of numbered blank cheques of one bank account.
class TFrm_ChequeCreate : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrm_ChequeCreate(Database &db, QWidget *parent = nullptr);

    // The staff picker; tests replace it.
    std::function<StaffChoice()> pickStaff;
    // The keys of the run registered (empty until then).
    QStringList registeredIds() const { return ids_; }

    QComboBox *cbBank;
    QLabel *lblBankInfo;
    QComboBox *cbType;
    QDateEdit *dtRegister;
    QLineEdit *edtPrefix;
    QLineEdit *edtStart;
    QLineEdit *edtCount;
    QLineEdit *edtValidity;
    QLineEdit *edtRegisterUser;
    QPushButton *btnRegisterUser;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // "确认登记": true when the run was registered (the dialog then closes).
    bool BtnOKClick();
    void BtnRegisterUserClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bankChanged();

    Database &db_;
    QStringList ids_;
};
