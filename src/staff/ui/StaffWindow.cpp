/*
 * Puts a department tree beside a staff list and keeps the list in step with the tree. Selecting a
 * node runs deptChanged, which gives the list model a new query. Commands take their target from
 * the tree's current item or the grid's current row, work through StaffService or a dialog, and
 * then reload the tree with loadTree or the list with requery. Staff can also be dragged from the
 * list onto a node, which eventFilter handles for both widgets. Database errors raised in these
 * steps are shown to the user, and the window stays open.
 */
#include "StaffWindow.h"

#include "ChangePasswordDialog.h"
#include "DepartmentEditor.h"
#include "StaffEditor.h"
#include "staff/StaffService.h"

#include "app/MaintenanceMessages.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/Notice.h"
#include "framework/ui/TreeMaker.h"
#include "print/ui/TemplateManagerDialog.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace MaintenanceMessages;

namespace {
// A format of its own lets the tree tell a dragged staff row from any other drag; the data is the
// staff id in UTF-8.
const QString kStaffMime = QStringLiteral("application/x-kovrel-staff-id");
}

// Adapts the toolbar and layout inherited from ListWindowBase, then loads the data. The signals
// are connected before loadTree runs, since its selection of a node is what fills the list.
StaffWindow::StaffWindow(Database &db, QWidget *parent)
    : ListWindowBase(db, parent), tvDept(new QTreeWidget(this)), edtSearch(new QLineEdit(this)),
      btnQuery(new QPushButton(QStringLiteral("查询(&Q)"), this)), maker_(new TreeMaker(this))
{
    setWindowTitle(QStringLiteral("部门与员工管理"));
    runDialog = [](QDialog &d) { return d.exec(); };

    tbAddDept = new QAction(QStringLiteral(" 新增部门 "), this);
    tbEditDept = new QAction(QStringLiteral("修改部门"), this);
    tbDelDept = new QAction(QStringLiteral("删除部门"), this);
    // Both inserts go directly before tbAdd, so the department commands come first, then the
    // separator, then the staff commands.
    toolBar()->insertActions(tbAdd, {tbAddDept, tbEditDept, tbDelDept});
    toolBar()->insertSeparator(tbAdd);
    tbAdd->setText(QStringLiteral("增加员工"));
    tbEdit->setText(QStringLiteral("修改资料"));
    tbDel->setText(QStringLiteral("删除员工"));
    tbPassword = new QAction(QStringLiteral("修改密码"), this);
    // tbSave is hidden just below but stays in the toolbar, so it still serves to mark the place.
    toolBar()->insertAction(tbSave, tbPassword);
    for (QAction *a : {tbSave, tbView, tbQuery})
        a->setVisible(false);
    tbExport->setText(QStringLiteral("导出到Excel"));
    tbClose->setText(QStringLiteral("关 闭"));

    connect(tbAddDept, &QAction::triggered, this, &StaffWindow::BtnAddDeptClick);
    connect(tbEditDept, &QAction::triggered, this, &StaffWindow::BtnEditDeptClick);
    connect(tbDelDept, &QAction::triggered, this, &StaffWindow::BtnDelDeptClick);
    connect(tbAdd, &QAction::triggered, this, &StaffWindow::BtnAddUserClick);
    connect(tbEdit, &QAction::triggered, this, &StaffWindow::BtnEditUserClick);
    connect(tbDel, &QAction::triggered, this, &StaffWindow::BtnDelUserClick);
    connect(tbPassword, &QAction::triggered, this, &StaffWindow::BtnPasswordClick);
    connect(tbPrintDirect, &QAction::triggered, this, [this] { print(QStringLiteral("1")); });
    connect(tbPrintPreview, &QAction::triggered, this, [this] { print(QStringLiteral("2")); });
    connect(tbPrintDesign, &QAction::triggered, this, [this] { print(QStringLiteral("3")); });
    connect(grid(), &ListGrid::rowActivated, this, &StaffWindow::BtnEditUserClick);
    connect(btnQuery, &QPushButton::clicked, this, &StaffWindow::BtnQueryClick);
    KeepOwnEnter(edtSearch);
    connect(edtSearch, &QLineEdit::returnPressed, this, &StaffWindow::BtnQueryClick);

    tvDept->setHeaderHidden(true);
    maker_->TreeView = tvDept;
    // Runs for a node the maker has added. A row whose parent key is "0" is the root and gets the
    // home icon; the others get a folder.
    maker_->AfterAddNode = [this](TreeMaker &m, QTreeWidgetItem *item, int row) {
        const bool root = m.Rows.parent(row) == u"0";
        item->setIcon(0, style()->standardIcon(root ? QStyle::SP_DirHomeIcon : QStyle::SP_DirIcon));
    };
    connect(tvDept, &QTreeWidget::currentItemChanged, this, &StaffWindow::deptChanged);
    // Mouse and drag events of a scrolling view arrive at its viewport, so the drops are enabled
    // and the filters installed there and not on the tree or grid itself.
    tvDept->viewport()->setAcceptDrops(true);
    tvDept->viewport()->installEventFilter(this);
    grid()->view()->viewport()->installEventFilter(this);

    // The grid moves beside the tree, under the search box.
    auto *box = static_cast<QVBoxLayout *>(layout());
    // removeWidget only takes the grid out of this layout and does not delete it; adding it to
    // rbox below gives it its new parent.
    box->removeWidget(grid());
    auto *right = new QWidget(this);
    auto *search = new QHBoxLayout;
    search->addWidget(edtSearch, 1);
    search->addWidget(btnQuery);
    auto *rbox = new QVBoxLayout(right);
    rbox->setContentsMargins(0, 0, 0, 0);
    rbox->addLayout(search);
    rbox->addWidget(grid(), 1);
    auto *split = new QSplitter(this);
    split->addWidget(tvDept);
    split->addWidget(right);
    // Extra width goes to the list side; the tree keeps its stretch of 0.
    split->setStretchFactor(1, 1);
    box->insertWidget(1, split, 1);

    const auto centred = Qt::AlignHCenter;
    QList<ListColumn> columns = {ListColumn::recNo(),
                                 ListColumn::text(QStringLiteral("user_no"), QStringLiteral("人员编号"), 80, centred),
                                 ListColumn::text(QStringLiteral("user_name"), QStringLiteral("姓名"), 80),
                                 ListColumn::text(QStringLiteral("card_no"), QStringLiteral("身份证号"), 140, centred),
                                 ListColumn::text(QStringLiteral("job_role"), QStringLiteral("职务"), 80),
                                 ListColumn::text(QStringLiteral("other_phone"), QStringLiteral("联系电话"), 100),
                                 ListColumn::text(QStringLiteral("mobile_phone"), QStringLiteral("手机"), 100),
                                 ListColumn::text(QStringLiteral("address"), QStringLiteral("现住址"), 200)};
    // The root must be there before the tree is read. If this fails the window still opens, with
    // rootId_ empty, and loadTree tries to read it again.
    try {
        rootId_ = StaffService(db).ensureRoot(CurrentSession().CompanyName);
    } catch (const DbError &e) {
        Fail(this, e.message());
    }
    // Comes before loadTree, because selecting a node there replaces this list's query through
    // model(). The empty department id lists everybody.
    setList(columns, StaffService::StaffOfDepartment(QString()), kFormName);
    loadTree(rootId_);
}

// Rebuilds the tree and selects a department, the root if selectId is empty. Everything is read
// before the widget is touched, so a failed read leaves the old nodes standing.
void StaffWindow::loadTree(const QString &selectId)
{
    try {
        StaffService s(database());
        rootId_ = s.rootId();
        maker_->Rows = s.departmentRows();
    } catch (const DbError &e) {
        Fail(this, e.message());
        return;
    }
    // Rebuilding can change the current item several times, and each change would run a staff
    // query. With signals blocked, the list is loaded once, by selectDept below.
    tvDept->blockSignals(true);
    maker_->MakeTree(QStringLiteral("0"));
    tvDept->blockSignals(false);
    selectDept(selectId.isEmpty() ? rootId_ : selectId);
}

// Walks the whole tree and compares keys; null means no node has this id. Node pointers do not
// outlast a loadTree, so keep the id and look the node up again.
QTreeWidgetItem *StaffWindow::nodeOf(const QString &deptId) const
{
    for (QTreeWidgetItemIterator it(tvDept); *it; ++it)
        if (maker_->keyOf(*it) == deptId)
            return *it;
    return nullptr;
}

// Falls back to the first top-level node when the id is no longer in the tree, for instance after
// another user deleted the department.
void StaffWindow::selectDept(const QString &deptId)
{
    QTreeWidgetItem *node = nodeOf(deptId);
    if (!node && tvDept->topLevelItemCount() > 0)
        node = tvDept->topLevelItem(0);
    // Setting the item that is already current emits no signal, so the list would not be
    // refreshed; deptChanged is called directly instead. This also covers an empty tree, where
    // both sides are null.
    if (node == tvDept->currentItem())
        deptChanged();
    else
        tvDept->setCurrentItem(node);
}

QString StaffWindow::selectedDeptId() const
{
    QTreeWidgetItem *node = tvDept->currentItem();
    return node ? maker_->keyOf(node) : QString();
}

// Also false when nothing is selected, so a caller that needs a department has to test for a
// current node as well.
bool StaffWindow::rootSelected() const
{
    QTreeWidgetItem *node = tvDept->currentItem();
    return node && !node->parent();
}

// Replaces the list's query by that of the selected department, which also ends a search. With no
// node selected the id is empty and everybody is listed.
void StaffWindow::deptChanged()
{
    const QString id = selectedDeptId();
    try {
        // The root lists everybody, those of deleted departments included.
        model()->setQuery(StaffService::StaffOfDepartment(rootSelected() ? QString() : id));
    } catch (const DbError &e) {
        Fail(this, e.message());
    }
}

// Empty when the grid has no current row; the staff commands and the drag take that as nothing to
// do.
QString StaffWindow::currentStaffId() const
{
    return grid()->currentRow() >= 0 ? grid()->currentKey() : QString();
}

// The search gets the typed text and not the selected department. Its result stays in the list
// until deptChanged sets a query again, while the tree selection does not move.
void StaffWindow::BtnQueryClick()
{
    try {
        model()->setQuery(StaffService::SearchStaff(edtSearch->text()));
    } catch (const DbError &e) {
        Fail(this, e.message());
    }
}

void StaffWindow::BtnAddDeptClick()
{
    DepartmentEditor dlg(database(), this);
    // Without a selection the new department goes under the root.
    const QString parent = selectedDeptId().isEmpty() ? rootId_ : selectedDeptId();
    try {
        dlg.openNew(parent);
    } catch (const DbError &e) {
        Fail(this, e.message());
        return;
    }
    runDialog(dlg);
    // The saved id decides, not the dialog's result; the tree is rebuilt with the new department
    // selected.
    if (!dlg.savedId().isEmpty())
        loadTree(dlg.savedId());
}

// The root has just its name changed, in a plain input box; other departments open in
// DepartmentEditor.
void StaffWindow::BtnEditDeptClick()
{
    QTreeWidgetItem *node = tvDept->currentItem();
    if (!node)
        return;
    const QString id = selectedDeptId();
    if (rootSelected()) {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("修改部门名称(根节点只能修改部门名称)"),
                                                   QStringLiteral("根节点部门名称"), QLineEdit::Normal, node->text(0), &ok);
        // ok tells a cancelled box from one confirmed with an empty name.
        if (!ok)
            return;
        try {
            if (StaffService(database()).renameRoot(name))
                node->setText(0, name.trimmed()); // only once the row has it
        } catch (const DbError &e) {
            Fail(this, e.message());
        }
        return;
    }
    DepartmentEditor dlg(database(), this);
    try {
        // False means there is nothing to edit, so the tree is reloaded to match the database and
        // the root is selected.
        if (!dlg.openEdit(id)) {
            loadTree(QString());
            return;
        }
    } catch (const DbError &e) {
        Fail(this, e.message());
        return;
    }
    if (runDialog(dlg) == QDialog::Accepted || !dlg.savedId().isEmpty())
        loadTree(id);
}

// Checks selection and root before asking, and asks before touching the database. The service may
// still refuse: a non-empty text is its reason, an empty one means the department is deleted.
void StaffWindow::BtnDelDeptClick()
{
    QTreeWidgetItem *node = tvDept->currentItem();
    if (!node) {
        Notice(QStringLiteral("请选择要删除的部门后，再进行删除操作！"));
        return;
    }
    if (rootSelected()) {
        Notice(QStringLiteral("不允许删除根节点！"));
        return;
    }
    if (!Ask(this, QStringLiteral("您真的要删除") + node->text(0) + QStringLiteral("吗？")))
        return;
    // Taken as a key and before the reload, which replaces the nodes; afterwards the parent is
    // selected in place of the deleted department.
    const QString parent = node->parent() ? maker_->keyOf(node->parent()) : QString();
    try {
        const QString refusal = StaffService(database()).deleteDepartment(selectedDeptId());
        if (!refusal.isEmpty()) {
            Notice(refusal, 2);
            return;
        }
    } catch (const DbError &e) {
        Fail(this, e.message());
        return;
    }
    loadTree(parent);
}

void StaffWindow::BtnAddUserClick()
{
    StaffEditor dlg(database(), this);
    const QString dept = selectedDeptId().isEmpty() ? rootId_ : selectedDeptId();
    // Proposes the sort number after the rows now listed: with 12 rows the new member gets 13.
    dlg.openNew(dept, model()->rowCount() + 1);
    runDialog(dlg);
    // One run of the dialog can save several members and then be cancelled, so the saved id is
    // tested and not the result. It is the id of the last one saved.
    if (!dlg.savedId().isEmpty())
        requery(dlg.savedId());
}

void StaffWindow::BtnEditUserClick()
{
    const QString id = currentStaffId();
    if (id.isEmpty())
        return;
    StaffEditor dlg(database(), this);
    // The member is gone or could not be read, so the list is refreshed instead of opening the
    // form.
    if (!dlg.openEdit(id)) {
        requery();
        return;
    }
    runDialog(dlg);
    if (!dlg.savedId().isEmpty())
        requery(id);
}

void StaffWindow::BtnDelUserClick()
{
    const QString id = currentStaffId();
    if (id.isEmpty())
        return;
    // Judged by the number in the listed row, before the question is asked, so the administrator
    // never reaches deleteStaff from here.
    if (IsAdminOperator(model()->value(grid()->currentRow(), QStringLiteral("user_no")).toString())) {
        Notice(QStringLiteral("系统管理员为系统默认用户，无法删除！"));
        return;
    }
    if (!Ask(this, QStringLiteral("您真的要删除当前员工？（如果是离职，在员工资料中设置为离职即可）")))
        return;
    try {
        // As with departments, a non-empty text is the reason for a refusal, and the list is then
        // left as it is.
        const QString refusal = StaffService(database()).deleteStaff(id);
        if (!refusal.isEmpty()) {
            Notice(refusal);
            return;
        }
    } catch (const DbError &e) {
        Fail(this, e.message());
        return;
    }
    requery();
}

void StaffWindow::BtnPasswordClick()
{
    const QString id = currentStaffId();
    if (!id.isEmpty())
        SetStaffPassword(this, database(), id);
}

// Takes the rows from the list model, so after a search it is the search result that goes to the
// printout.
void StaffWindow::print(const QString &mode)
{
    const PrintTable rows = PrintTable::fromList(*model());
    PrintInMode(database(), kFormName, QStringLiteral("部门人员列表打印"), mode, rows, PrintTable(), this);
}

void StaffWindow::dropStaffOn(const QString &staffId, QTreeWidgetItem *node)
{
    // There is no node when the row is dropped on the empty area of the tree.
    if (!node) {
        Warn(this, QStringLiteral("您没有选择目标部门，请拖动到目标部门上！"));
        return;
    }
    try {
        StaffService(database()).moveStaff(staffId, maker_->keyOf(node));
    } catch (const DbError &e) {
        Fail(this, e.message());
        return;
    }
    // Runs the selected department's query again, so a member moved elsewhere disappears from the
    // list.
    deptChanged();
}

// Starts drags on the grid's viewport and receives them on the tree's. Returning true ends the
// event here; the rest, the mouse press included, goes on to the base class.
bool StaffWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid()->view()->viewport()) {
        // Dragging is offered from a department's own list, not from the root's.
        if (event->type() == QEvent::MouseButtonPress)
            dragStart_ = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A drag begins once the pointer is far enough from the press point, which keeps a shaky
        // click from moving anybody. With a start distance of 10, a move by 4 and 3 counts 7 and
        // does nothing, while 7 and 4 counts 11 and starts it.
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)
            && !rootSelected() && !currentStaffId().isEmpty()
            && (static_cast<QMouseEvent *>(event)->position().toPoint() - dragStart_).manhattanLength()
                   >= QApplication::startDragDistance()) {
            auto *drag = new QDrag(this);
            auto *data = new QMimeData;
            data->setData(kStaffMime, currentStaffId().toUtf8());
            drag->setMimeData(data);
            // exec returns when the drag is over, so a drop on the tree is handled by the branch
            // below while this call is still running. Qt disposes of the drag object, and that
            // owns the data.
            drag->exec(Qt::MoveAction);
            return true;
        }
    } else if (watched == tvDept->viewport()) {
        // Both events have to be accepted, or Qt will not deliver the drop. Their classes derive
        // from QDropEvent, which makes the cast valid.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData()->hasFormat(kStaffMime)) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData()->hasFormat(kStaffMime)) {
                e->acceptProposedAction();
                // The position is relative to the viewport, as itemAt expects; it gives null
                // beside the nodes, which dropStaffOn answers with a warning.
                dropStaffOn(QString::fromUtf8(e->mimeData()->data(kStaffMime)),
                            tvDept->itemAt(e->position().toPoint()));
                return true;
            }
        }
    }
    return ListWindowBase::eventFilter(watched, event);
}
