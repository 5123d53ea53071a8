#include "PasswordCheckDialog.h"

#include "app/MaintenanceMessages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordCheckDialog::PasswordCheckDialog(const QString &userNo, const QString &userName, QWidget *parent)
    : DialogBase(parent), lblUser(new QLabel(userName + u'(' + userNo + u')', this)), edtPassword(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("检查操作员密码"));
    edtPassword->setEchoMode(QLineEdit::Password);
    auto *btnOK = new QPushButton(QStringLiteral("确认(&O)"), this);
    auto *btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    connect(btnOK, &QPushButton::clicked, this, &PasswordCheckDialog::BtnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用 户 名："), lblUser);
    form->addRow(QStringLiteral("确认密码："), edtPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("您执行的操作需要验证权限，请输入密码"), this));
    box->addLayout(form);
    box->addLayout(buttons);
    edtPassword->setFocus();
}

QString PasswordCheckDialog::password() const
{
    return edtPassword->text().trimmed();
}

void PasswordCheckDialog::BtnOKClick()
{
    if (password().isEmpty()) {
        MaintenanceMessages::Inform(this, QStringLiteral("请输入用户密码！"));
        edtPassword->setFocus();
        return;
    }
    accept();
}

bool AskOperatorPassword(QWidget *parent, const QString &userNo, const QString &userName, QString *password)
{
    PasswordCheckDialog dlg(userNo, userName, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *password = dlg.password();
    return true;
}
