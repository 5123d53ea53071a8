#pragma once

#include "framework/ui/DialogBase.h"

class Database;
class QLabel;
class QLineEdit;
class QPushButton;

// "修改操作员密码": the old password (unless someone with authority sets
// another person's), the new one and its confirmation. Nothing is written
// here; the opener writes the returned password.
class ChangePasswordDialog : public DialogBase {
    Q_OBJECT
public:
    // askOld: the operator changes his own password and must know the old one.
    ChangePasswordDialog(Database &db, const QString &userNo, const QString &userName, bool askOld, QWidget *parent = nullptr);

    QString newPassword() const; // trimmed
    void BtnOKClick();

    QLabel *lblOperator;
    QLineEdit *edtOldPwd;
    QLineEdit *edtNewPwd;
    QLineEdit *edtConfirm;
    QPushButton *btnOK;

private:
    Database &db_;
    QString userNo_;
    bool askOld_;
};

// The main menu's "修改操作员密码" for the logged-in operator.
void ChangeOwnPassword(QWidget *parent, Database &db);
// "修改密码" on another staff member's row; the notices are shown here.
void SetStaffPassword(QWidget *parent, Database &db, const QString &staffId);
