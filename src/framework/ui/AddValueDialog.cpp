/*
 * Asks for one text and either closes with it or stores it at once. With the box unticked, OK only
 * accepts and the caller reads value() afterwards. With it ticked, each OK writes an entry under
 * domain and parentId, so the caller has to set those before showing the dialog. Cancel then still
 * reports a rejection, although entries were stored.
 */
#include "AddValueDialog.h"

#include "EnterKey.h"
#include "framework/RefcodeService.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

AddValueDialog::AddValueDialog(Database &db, QWidget *parent)
    : DialogBase(parent), lblPrompt(new QLabel(QStringLiteral("请输入类别："), this)),
      lblCaption(new QLabel(QStringLiteral("数据输入"), this)), edtValue(new QLineEdit(this)),
      chkContinue(new QCheckBox(QStringLiteral("同类别下连续新增"), this)), db_(db)
{
    setWindowTitle(QStringLiteral("回车Enter确定输入，ESC取消输入"));
    KeepOwnEnter(edtValue); // Enter confirms, as the caption says
    auto *btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    auto *btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &AddValueDialog::BtnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblCaption, 0, 0, 1, 2);
    grid->addWidget(lblPrompt, 1, 0);
    grid->addWidget(edtValue, 1, 1);
    grid->addWidget(chkContinue, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
}

QString AddValueDialog::value() const
{
    return edtValue->text().trimmed();
}

void AddValueDialog::BtnOKClick()
{
    // value() is trimmed, so an input of blanks alone counts as empty and OK does nothing.
    if (value().isEmpty())
        return;
    if (!chkContinue->isChecked()) {
        accept();
        return;
    }
    try {
        AddRefcodeEntry(db_, domain, parentId, value());
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        // The text stays in the field, so the operator can correct it or try again.
        return;
    }
    edtValue->clear();
    edtValue->setFocus();
}
