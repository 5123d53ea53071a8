#pragma once

#include "framework/uFrmBase.h"

class QLabel;
class QLineEdit;

// "检查操作员密码": asks the operator for his password before a guarded
// action; the opener checks what was typed (CheckPassword).
class TFrm_CheckPwd : public TFrmBase {
    Q_OBJECT
public:
    TFrm_CheckPwd(const QString &userNo, const QString &userName, QWidget *parent = nullptr);

    QString password() const; // trimmed
    void BtnOKClick();

    QLabel *lblUser;
    QLineEdit *edtPassword;
};

// Shows the dialog; false when cancelled, else the typed password in *password.
bool AskOperatorPassword(QWidget *parent, const QString &userNo, const QString &userName, QString *password);
