#include "DialogBase.h"

#include "CommandKeys.h"
#include "EnterKey.h"

#include <QMessageBox>

DialogBase::DialogBase(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    EnableEnterAsTab(this);
}

void DialogBase::showEvent(QShowEvent *event)
{
    GiveCommandsTheirKeys(this);
    GiveCommandsTheirIcons(this);
    QDialog::showEvent(event);
}

void DialogBase::done(int result)
{
    if (mayClose(result, hasUnsavedInput()))
        QDialog::done(result);
}

bool DialogBase::mayClose(int result, bool unsaved)
{
    return result == Accepted || !unsaved
           || QMessageBox::warning(this, QStringLiteral("提示信息"), QStringLiteral("您录入的数据没有保存，是否继续关闭窗口？"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                  == QMessageBox::Yes;
}
