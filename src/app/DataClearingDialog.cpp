/*
 * Offers a check box for each clearing group and erases the checked ones after a confirmation. The
 * constructor fills boxes from ClearGroupsInOrder and ties the journals box to the accounts box;
 * BtnClearClick collects the checked groups and hands them to ClearAccountSetData in one call.
 */
#include "DataClearingDialog.h"

#include "DialogRows.h"
#include "MaintenanceMessages.h"
#include "NoticePopup.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace MaintenanceMessages;

DataClearingDialog::DataClearingDialog(Database &db, QWidget *parent) : QDialog(parent), db_(db)
{
    setWindowTitle(QStringLiteral("帐套数据初始化"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("在正式使用系统前，可初始化帐套数据库，清理掉试用数据")));
    auto *group = new QGroupBox(QStringLiteral(" 初始化数据选项（复选则清除相应的数据）： "));
    auto *g = new QVBoxLayout(group);
    for (ClearGroup c : ClearGroupsInOrder()) {
        auto *box = new QCheckBox(ClearGroupCaption(c));
        box->setChecked(true);
        g->addWidget(box);
        boxes.insert(c, box);
    }
    root->addWidget(group);
    btnClear = new QPushButton(QStringLiteral("清理数据"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"));
    AddButtonRow(root, {btnClear, btnClose});

    QCheckBox *accounts = boxes.value(ClearGroup::Accounts);
    QCheckBox *journals = boxes.value(ClearGroup::Journals);
    // The journals cannot outlive their accounts.
    connect(accounts, &QCheckBox::toggled, this, [accounts, journals](bool on) {
        // Checking accounts forces journals on and locks it; unchecking accounts only unlocks
        // journals and leaves it checked.
        if (on) {
            journals->setChecked(true);
            ShowNotice(QStringLiteral("初始化账户资料后，日记账数据也必须清除！"), NoticeWarning);
        }
        journals->setEnabled(!on);
    });
    // The boxes were checked before the connection existed, so no toggled signal reached the
    // handler; the starting lock is set here, without the notice.
    journals->setEnabled(!accounts->isChecked());
    connect(btnClear, &QPushButton::clicked, this, &DataClearingDialog::BtnClearClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void DataClearingDialog::BtnClearClick()
{
    // boxes is a QMap, so the groups come out in the order of the enum values, whatever order the
    // dialog shows. A locked journals box still counts, as isChecked ignores the enabled state.
    QList<ClearGroup> chosen;
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        if (it.value()->isChecked())
            chosen << it.key();
    if (chosen.isEmpty())
        return;
    if (!Ask(this, QStringLiteral("您确认要对当前账套数据进行初始化操作？（初始化将删除相应的数据且无法恢复，请慎重操作！）"),
             QStringLiteral("初始化账套数据？")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        ClearAccountSetData(db_, chosen);
    } catch (const DbError &e) {
        failure = e.message();
    }
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        Fail(this, QStringLiteral("帐套数据初始化失败，请与软件开发商联系！\r\n\r\n") + failure, QStringLiteral("初始化失败"));
        return;
    }
    Inform(this, QStringLiteral("帐套数据初始化成功！"), QStringLiteral("初始化成功"));
}
