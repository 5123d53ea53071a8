#include "OperatorRightsWindow.h"

#include "staff/OperatorService.h"

#include "app/MaintenanceMessages.h"
#include "app/WaitWindow.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "framework/ui/CheckTreeView.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/Notice.h"
#include "framework/ui/StaffPicker.h"
#include "framework/ui/TreeMaker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace MaintenanceMessages;

namespace {
enum UserColumn { NoColumn = 0, NameColumn = 1, IdColumn = 2 };
}

OperatorRightsWindow::OperatorRightsWindow(Database &db, QWidget *parent)
    : QWidget(parent), toolBar(new QToolBar(this)), lvUser(new QTreeWidget(this)), edtLocate(new QLineEdit(this)),
      CheckTreeView1(new CheckTreeView(this)), db_(db), maker_(new TreeMaker(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("操作员管理及授权"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setMovable(false);
    tbAdd = toolBar->addAction(QStringLiteral(" 添加操作员 "));
    tbAdd->setToolTip(QStringLiteral("从部门人员中选择，只有设置为操作员的人员才能登录系统"));
    tbDel = toolBar->addAction(QStringLiteral("删除操作员"));
    tbDel->setToolTip(QStringLiteral("删除当前操作员，删除后该人员无法登录系统，但并不删除其人员资料"));
    tbReset = toolBar->addAction(QStringLiteral("重置密码"));
    tbLocate = toolBar->addAction(QStringLiteral(" 定位用户 "));
    toolBar->addSeparator();
    tbSelectAll = toolBar->addAction(QStringLiteral("选中全部"));
    tbSave = toolBar->addAction(QStringLiteral("保存设置"));
    tbInit = toolBar->addAction(QStringLiteral("初始化权限"));
    toolBar->addSeparator();
    tbClose = toolBar->addAction(QStringLiteral("关 闭"));
    connect(tbAdd, &QAction::triggered, this, &OperatorRightsWindow::BtnAddClick);
    connect(tbDel, &QAction::triggered, this, &OperatorRightsWindow::BtnDelClick);
    connect(tbReset, &QAction::triggered, this, &OperatorRightsWindow::BtnResetClick);
    connect(tbLocate, &QAction::triggered, this, &OperatorRightsWindow::BtnLocateClick);
    connect(tbSelectAll, &QAction::triggered, this, &OperatorRightsWindow::BtnSelectAllClick);
    connect(tbSave, &QAction::triggered, this, &OperatorRightsWindow::BtnSaveClick);
    connect(tbInit, &QAction::triggered, this, &OperatorRightsWindow::BtnInitClick);
    connect(tbClose, &QAction::triggered, this, &OperatorRightsWindow::closeWindow);

    lvUser->setColumnCount(3);
    lvUser->setHeaderLabels({QStringLiteral("用户编号"), QStringLiteral("姓名"), QStringLiteral("编号")});
    lvUser->setColumnHidden(IdColumn, true);
    lvUser->setRootIsDecorated(false);
    lvUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(lvUser, &QTreeWidget::currentItemChanged, this, &OperatorRightsWindow::userChanged);

    KeepOwnEnter(edtLocate);
    auto *btnLocate = new QPushButton(QStringLiteral("定位"), this);
    connect(btnLocate, &QPushButton::clicked, this, &OperatorRightsWindow::BtnLocateClick);
    connect(edtLocate, &QLineEdit::returnPressed, this, &OperatorRightsWindow::BtnLocateClick);

    // A partly ticked menu counts as granted, so a granted command is never
    // hidden under a revoked menu.
    CheckTreeView1->setGrayedCountsAsChecked(true);
    maker_->TreeView = CheckTreeView1;
    maker_->AfterAddNode = [this](TreeMaker &m, QTreeWidgetItem *item, int row) {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        const bool top = m.Rows.parent(row) == u"0"; // the node is not attached yet
        item->setIcon(0, style()->standardIcon(top ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    };

    auto *left = new QWidget(this);
    auto *locate = new QHBoxLayout;
    locate->addWidget(new QLabel(QStringLiteral("请输入编号："), left));
    locate->addWidget(edtLocate, 1);
    locate->addWidget(btnLocate);
    auto *lbox = new QVBoxLayout(left);
    lbox->setContentsMargins(0, 0, 0, 0);
    lbox->addWidget(lvUser, 1);
    lbox->addLayout(locate);
    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(CheckTreeView1);
    split->setStretchFactor(1, 1);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(toolBar);
    box->addWidget(split, 1);

    try {
        loadObjects();
        loadOperators(QString());
    } catch (const DbError &e) {
        Fail(this, e.message());
    }
}

void OperatorRightsWindow::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void OperatorRightsWindow::loadObjects()
{
    maker_->Rows = OperatorService(db_).objectTree();
    CheckTreeView1->blockSignals(true);
    maker_->MakeTree(QStringLiteral("0"));
    CheckTreeView1->blockSignals(false);
    if (CheckTreeView1->topLevelItemCount() > 0)
        CheckTreeView1->setCurrentItem(CheckTreeView1->topLevelItem(0));
}

void OperatorRightsWindow::loadOperators(const QString &selectId)
{
    const QList<OperatorService::Operator> ops = OperatorService(db_).operators();
    lvUser->blockSignals(true);
    lvUser->clear();
    QTreeWidgetItem *select = nullptr;
    for (const OperatorService::Operator &op : ops) {
        auto *item = new QTreeWidgetItem(lvUser, {op.userNo, op.left ? op.userName + QStringLiteral("（离职）") : op.userName, op.id});
        if (op.left)
            for (int c = 0; c < 2; ++c)
                item->setForeground(c, palette().brush(QPalette::Disabled, QPalette::Text));
        if (op.id == selectId)
            select = item;
    }
    lvUser->blockSignals(false);
    if (select || lvUser->topLevelItemCount() > 0)
        lvUser->setCurrentItem(select ? select : lvUser->topLevelItem(0));
    else
        userChanged();
}

QString OperatorRightsWindow::currentOperatorId() const
{
    QTreeWidgetItem *item = lvUser->currentItem();
    return item && item->isSelected() ? item->text(IdColumn) : QString();
}

QString OperatorRightsWindow::currentUserNo() const
{
    QTreeWidgetItem *item = lvUser->currentItem();
    return item && item->isSelected() ? item->text(NoColumn) : QString();
}

QTreeWidgetItem *OperatorRightsWindow::nodeOf(const QString &objectId) const
{
    for (QTreeWidgetItemIterator it(CheckTreeView1); *it; ++it)
        if (maker_->keyOf(*it) == objectId)
            return *it;
    return nullptr;
}

QString OperatorRightsWindow::objectIdOf(QTreeWidgetItem *node) const
{
    return maker_->keyOf(node);
}

void OperatorRightsWindow::userChanged()
{
    const QString id = currentOperatorId();
    QSet<QString> granted;
    ShowWait(QStringLiteral("请稍候，系统正在查询权限..."));
    try {
        if (!id.isEmpty())
            granted = OperatorService(db_).grantedObjects(id);
    } catch (const DbError &e) {
        CloseWait();
        Fail(this, e.message());
        return;
    }
    // Each box shows exactly what is stored: no cascade while filling.
    for (QTreeWidgetItemIterator it(CheckTreeView1); *it; ++it) {
        CheckTreeView1->setCascade(*it, false, false);
        CheckTreeView1->setState(*it, granted.contains(maker_->keyOf(*it)) ? Qt::Checked : Qt::Unchecked);
        CheckTreeView1->setCascade(*it, true, true);
    }
    CloseWait();
    CheckTreeView1->setEnabled(!id.isEmpty() && !IsAdminOperator(currentUserNo()));
}

void OperatorRightsWindow::BtnAddClick()
{
    const StaffChoice choice = SelectStaff(this, db_);
    if (choice.isEmpty())
        return;
    try {
        OperatorService(db_).appoint(choice.id);
        loadOperators(choice.id);
    } catch (const DbError &e) {
        Fail(this, e.message());
    }
}

void OperatorRightsWindow::BtnDelClick()
{
    QTreeWidgetItem *item = lvUser->currentItem();
    const QString id = currentOperatorId();
    if (id.isEmpty())
        return;
    if (IsAdminOperator(currentUserNo())) {
        Warn(this, QStringLiteral("系统管理员admin为默认操作员，具有系统所有权限，不允许删除！"));
        return;
    }
    if (QMessageBox::warning(this, QStringLiteral("提示信息"),
                             QStringLiteral("您真的要删除当前操作员吗？（此操作仅删除该操作员，不删除用户）"),
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    try {
        const QString refusal = OperatorService(db_).remove(id);
        if (!refusal.isEmpty()) {
            Warn(this, refusal);
            return;
        }
    } catch (const DbError &e) {
        Fail(this, e.message());
        return;
    }
    delete item;
    userChanged();
}

void OperatorRightsWindow::BtnResetClick()
{
    QTreeWidgetItem *item = lvUser->currentItem();
    const QString id = currentOperatorId();
    if (id.isEmpty())
        return;
    const QString name = item->text(NameColumn);
    if (!Confirm(this, QStringLiteral("是否要重置操作员：") + name + QStringLiteral("的密码？（重置后密码为空，可登录后再修改密码）"),
                 QStringLiteral("重置操作员密码？")))
        return;
    QString error;
    try {
        error = OperatorService(db_).resetPassword(CurrentSession().OperatorId, id);
    } catch (const DbError &) {
        error = QStringLiteral("重置密码失败！请与开发公司客服联系！");
    }
    if (!error.isEmpty()) {
        Fail(this, error);
        return;
    }
    Inform(this, QStringLiteral("操作员") + name + QStringLiteral("的密码已经重置为空，请登录后尽快重设密码！"));
}

void OperatorRightsWindow::BtnLocateClick()
{
    const QString text = edtLocate->text().trimmed();
    if (text.isEmpty()) {
        Warn(this, QStringLiteral("您没有输入用户编号，请输入后再进行定位操作！"));
        edtLocate->setFocus();
        return;
    }
    for (int i = 0; i < lvUser->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvUser->topLevelItem(i);
        if (item->text(NoColumn).startsWith(text, Qt::CaseInsensitive)) {
            lvUser->setCurrentItem(item);
            lvUser->scrollToItem(item);
            lvUser->setFocus();
            return;
        }
    }
    lvUser->clearSelection();
    lvUser->setCurrentItem(nullptr);
    userChanged();
}

void OperatorRightsWindow::BtnSelectAllClick()
{
    if (!CheckTreeView1->isEnabled())
        return;
    for (int i = 0; i < CheckTreeView1->topLevelItemCount(); ++i)
        CheckTreeView1->setState(CheckTreeView1->topLevelItem(i), Qt::Checked);
}

void OperatorRightsWindow::BtnSaveClick()
{
    const QString id = currentOperatorId();
    if (id.isEmpty()) {
        Notice(QStringLiteral("请选择要授权的用户，然后执行保存操作！"));
        return;
    }
    if (!CheckTreeView1->isEnabled())
        return;
    QSet<QString> ticked;
    for (QTreeWidgetItemIterator it(CheckTreeView1); *it; ++it)
        if (CheckTreeView1->isChecked(*it))
            ticked.insert(maker_->keyOf(*it));
    ShowWait(QStringLiteral("请稍候，系统正在保存权限数据..."));
    QString refusal;
    try {
        refusal = OperatorService(db_).saveRights(id, ticked);
    } catch (const DbError &e) {
        CloseWait();
        Fail(this, e.message());
        return;
    }
    CloseWait();
    if (!refusal.isEmpty())
        Warn(this, refusal);
    else
        Notice(QStringLiteral("保存权限设置成功！"));
}

void OperatorRightsWindow::BtnInitClick()
{
    if (!Ask(this, QStringLiteral("您是否要初始化权限？（初始化权限将会重新遍历系统功能，不会影响已经设置的权限）")))
        return;
    ShowWait(QStringLiteral("请稍候，系统正在初始化权限..."));
    try {
        OperatorService(db_).rebuildCatalogue();
        loadObjects();
    } catch (const DbError &e) {
        CloseWait();
        Fail(this, e.message());
        return;
    }
    CloseWait();
    userChanged();
    Notice(QStringLiteral("初始化权限功能成功！"));
}
