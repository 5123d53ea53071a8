#pragma once

#include "framework/ui/DialogBase.h"

class QLabel;
class QLineEdit;

// "检查操作员密码": asks the operator for his password before a guarded
// action; the opener checks what was typed (CheckPassword).
class PasswordCheckDialog : public DialogBase {
    Q_OBJECT
public:
    PasswordCheckDialog(const QString &userNo, const QString &userName, QWidget *parent = nullptr);

    QString password() const; // trimmed
    void BtnOKClick();

    QLabel *lblUser;
    QLineEdit *edtPassword;
};

// Shows the dialog; false when cancelled, else the typed password in *password.
bool AskOperatorPassword(QWidget *parent, const QString &userNo, const QString &userName, QString *password);
