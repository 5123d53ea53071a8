#include "ChangePasswordDialog.h"

#include "staff/OperatorService.h"
#include "staff/StaffService.h"

#include "app/MaintenanceMessages.h"
#include "data/Session.h"
#include "framework/ui/Notice.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace MaintenanceMessages;

ChangePasswordDialog::ChangePasswordDialog(Database &db, const QString &userNo, const QString &userName, bool askOld,
                               QWidget *parent)
    : DialogBase(parent), lblOperator(new QLabel(QStringLiteral("操作员：") + userName, this)),
      edtOldPwd(new QLineEdit(this)), edtNewPwd(new QLineEdit(this)), edtConfirm(new QLineEdit(this)),
      btnOK(new QPushButton(QStringLiteral("确认(&O)"), this)), db_(db), userNo_(userNo), askOld_(askOld)
{
    setWindowTitle(QStringLiteral("修改操作员密码"));
    for (QLineEdit *e : {edtOldPwd, edtNewPwd, edtConfirm})
        e->setEchoMode(QLineEdit::Password);
    // Nothing deciphers a stored password: without the old one asked, its field stays empty.
    edtOldPwd->setEnabled(askOld);
    auto *btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    connect(btnOK, &QPushButton::clicked, this, &ChangePasswordDialog::BtnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原密码："), edtOldPwd);
    form->addRow(QStringLiteral("新密码："), edtNewPwd);
    form->addRow(QStringLiteral("确认新密码："), edtConfirm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(lblOperator);
    box->addLayout(form);
    box->addLayout(buttons);
    (askOld ? edtOldPwd : edtNewPwd)->setFocus();
}

QString ChangePasswordDialog::newPassword() const
{
    return edtNewPwd->text().trimmed();
}

void ChangePasswordDialog::BtnOKClick()
{
    OperatorService s(db_);
    QString message;
    try {
        if (askOld_)
            message = s.checkOwnChange(userNo_, edtOldPwd->text(), edtNewPwd->text(), edtConfirm->text());
        else if (edtNewPwd->text().trimmed() != edtConfirm->text().trimmed())
            message = QStringLiteral("您两次输入的新密码不一致，请再次确认！（注意：密码区分大小写）");
    } catch (const DbError &e) {
        Fail(this, e.message());
        return;
    }
    if (!message.isEmpty()) {
        Notice(message, 2);
        (message.contains(QStringLiteral("旧密码")) ? edtOldPwd : edtNewPwd)->setFocus();
        return;
    }
    accept();
}

void ChangeOwnPassword(QWidget *parent, Database &db)
{
    const Session &s = CurrentSession();
    ChangePasswordDialog dlg(db, s.OperatorNo, s.OperatorName, true, parent);
    dlg.setWindowTitle(QStringLiteral("修改") + s.OperatorName + QStringLiteral("（") + s.OperatorNo +
                       QStringLiteral("）的登陆密码"));
    if (dlg.exec() != QDialog::Accepted)
        return;
    try {
        OperatorService(db).writeOwnPassword(s.OperatorNo, dlg.newPassword());
    } catch (const DbError &) {
        Fail(parent, QStringLiteral("修改密码失败！请与系统管理员联系！"));
        return;
    }
    Inform(parent, QStringLiteral("操作员") + s.OperatorName + QStringLiteral("的密码修改成功，请记着您的新密码！"));
}

void SetStaffPassword(QWidget *parent, Database &db, const QString &staffId)
{
    const Session &session = CurrentSession();
    if (staffId == session.OperatorId) {
        ChangeOwnPassword(parent, db);
        return;
    }
    OperatorService s(db);
    QString userNo, userName;
    try {
        if (!s.maySetPassword(session.OperatorId, staffId)) {
            Warn(parent, QStringLiteral("您没有修改该人员密码的权限！"));
            return;
        }
        const std::optional<StaffMember> m = StaffService(db).staff(staffId);
        if (!m)
            return;
        userNo = m->userNo;
        userName = m->userName;
    } catch (const DbError &e) {
        Fail(parent, e.message());
        return;
    }
    ChangePasswordDialog dlg(db, userNo, userName, false, parent);
    if (dlg.exec() != QDialog::Accepted)
        return;
    QString error;
    try {
        error = s.setPassword(session.OperatorId, staffId, dlg.newPassword());
    } catch (const DbError &) {
        error = QStringLiteral("修改密码失败！请与系统管理员联系！");
    }
    if (!error.isEmpty())
        Fail(parent, error);
    else
        Notice(QStringLiteral("操作员") + userName + QStringLiteral("的密码修改成功！"));
}
