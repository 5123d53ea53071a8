#include "BillRunDialogBase.h"

#include "data/Session.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

BillRunDialogBase::BillRunDialogBase(Database &db, const QString &billWord, QWidget *parent)
    : DialogBase(parent), db_(db), billWord_(billWord)
{
    setWindowTitle(QStringLiteral("登记") + billWord_);
    pickStaff = [this] { return SelectStaff(this, db_); };
}

void BillRunDialogBase::finishLayout(QGridLayout *grid, QWidget *note)
{
    edtRegisterUser = new QLineEdit(CurrentSession().OperatorName, this);
    edtRegisterUser->setReadOnly(true);
    edtRegisterUser->setToolTip(QStringLiteral("双击选择经手人"));
    OpenPickerOnRequest(edtRegisterUser, [this] { BtnRegisterUserClick(); });
    btnRegisterUser = new QPushButton(QStringLiteral("选择经手人"), this);
    btnOK = new QPushButton(QStringLiteral("确认登记"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);

    const int r = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("登 记 人："), this), r, 0);
    grid->addWidget(edtRegisterUser, r, 1);
    grid->addWidget(btnRegisterUser, r, 2, 1, qMax(1, grid->columnCount() - 2));

    auto *buttons = new QHBoxLayout;
    if (note)
        buttons->addWidget(note);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addSpacing(8);
    box->addLayout(buttons);

    connect(btnRegisterUser, &QPushButton::clicked, this, &BillRunDialogBase::BtnRegisterUserClick);
    connect(btnOK, &QPushButton::clicked, this, &BillRunDialogBase::BtnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool BillRunDialogBase::BtnOKClick()
{
    RunOutcome r;
    try {
        r = registerRun(ids_);
    } catch (const DbError &) {
        QMessageBox::warning(this, QStringLiteral("提示信息"),
                             QStringLiteral("登记%1失败，请检查您录入的数据是否正确！").arg(billWord_));
        return false;
    }
    if (!r.refusal.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), r.refusal);
        if (r.input)
            r.input->setFocus();
        return false;
    }
    if (!r.registered)
        return false;
    Notice(billWord_ + QStringLiteral("已经登记！"), 1);
    accept();
    return true;
}

void BillRunDialogBase::BtnRegisterUserClick()
{
    const StaffChoice who = pickStaff();
    if (!who.isEmpty())
        edtRegisterUser->setText(who.userName);
}
