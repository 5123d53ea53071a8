/*
 * Gives dialogs modality, Enter navigation and command keys, and routes closing through one
 * unsaved-input check.
 */
#include "uFrmBase.h"

#include "uiCommandKeys.h"
#include "uiEnterKey.h"

#include <QMessageBox>

TFrmBase::TFrmBase(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    EnableEnterAsTab(this);
}

void TFrmBase::showEvent(QShowEvent *event)
{
    // Done at show time because a derived constructor adds its buttons only after the base
    // constructor has run.
    GiveCommandsTheirKeys(this);
    GiveCommandsTheirIcons(this);
    QDialog::showEvent(event);
}

void TFrmBase::done(int result)
{
    if (mayClose(result, hasUnsavedInput()))
        QDialog::done(result);
}

bool TFrmBase::mayClose(int result, bool unsaved)
{
    return result == Accepted || !unsaved
           || QMessageBox::warning(this, QStringLiteral("提示信息"), QStringLiteral("您录入的数据没有保存，是否继续关闭窗口？"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                  == QMessageBox::Yes;
}
