/*
 * Asks how many tree levels to show and gives the number back through level(), which the caller
 * reads after the dialog is accepted.
 */
#include "TreeLevelDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

TreeLevelDialog::TreeLevelDialog(QWidget *parent) : DialogBase(parent), edtLevel(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("树节点层次设置"));
    // The spin box holds the value within 1 to 99, so callers need no range check of their own.
    edtLevel->setRange(1, 99);
    edtLevel->setValue(3);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("请输入节点显示层次："), edtLevel);
    form->addRow(buttons);
}

int TreeLevelDialog::level() const
{
    return edtLevel->value();
}
