/*
 * Fills a tree widget from table rows and gives it expand, level and find commands. MakeTree()
 * turns Rows into a forest, creates the items, and stores in each an index into the lists keys_,
 * types_ and rows_, through which keyOf() and rowOf() later answer. TreeView, Rows, Options and
 * AfterAddNode must be set before that call. The context menu is attached at the end of the first
 * build that has rows, and the find dialog is made when first asked for.
 */
#include "TreeMaker.h"

#include "TreeFindDialog.h"
#include "TreeLevelDialog.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace {
// Item data role for the node's index into the parallel lists. Code that sets its own data on
// these items must keep off this role.
constexpr int kIndexRole = Qt::UserRole + 100;

// Sets the item itself and everything below it, whereas setExpanded alone changes one node.
void setExpandedDeep(QTreeWidgetItem *item, bool expand)
{
    item->setExpanded(expand);
    for (int i = 0; i < item->childCount(); ++i)
        setExpandedDeep(item->child(i), expand);
}
} // namespace

TreeMaker::TreeMaker(QObject *parent) : QObject(parent) {}

// Counts the ancestors: a top-level node is 0, its child 1, its grandchild 2. A null node also
// gives 0, and so does an item not yet attached to a parent.
int TreeMaker::levelOf(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

// Replaces the whole tree, so item pointers taken before the call are no longer valid. Does
// nothing without a TreeView.
void TreeMaker::MakeTree(const QString &rootValue)
{
    if (!TreeView)
        return;
    // With no key column or no rows, the tree and its lists are emptied together, and neither the
    // callback nor the menu setup runs.
    if (Rows.keyColumn < 0 || Rows.rows.empty()) {
        TreeView->clear();
        keys_.clear();
        types_.clear();
        rows_.clear();
        return;
    }
    // Built before anything is cleared, so if this throws, the old tree and its lists are still
    // intact and painting has not been turned off.
    const std::vector<TreeNodeSpec> forest = BuildForest(Rows, rootValue);
    TreeView->setUpdatesEnabled(false);
    TreeView->clear();
    keys_.clear();
    types_.clear();
    rows_.clear();

    // Items are made detached and handed to the tree in one call per level;
    // AfterAddNode sees each once the tree holds them all, so a node's level
    // and parent are known to it.
    std::vector<std::pair<QTreeWidgetItem *, int>> added;
    // Makes one node and, by recursion, its subtree. A std::function is used because the lambda
    // has to call itself by name.
    std::function<QTreeWidgetItem *(const TreeNodeSpec &)> make = [&](const TreeNodeSpec &spec) {
        auto *item = new QTreeWidgetItem(QStringList{Rows.caption(spec.row)});
        // The index is the list size before the appends below, so the three lists must grow
        // together. Parents come before children: a root gets 0, its first child 1, that child's
        // own child 2, and the root's second child 3.
        item->setData(0, kIndexRole, int(keys_.size()));
        keys_ << Rows.key(spec.row);
        types_ << QStringLiteral("-1");
        rows_.push_back(spec.row);
        added.emplace_back(item, spec.row);
        QList<QTreeWidgetItem *> kids;
        kids.reserve(qsizetype(spec.children.size()));
        for (const TreeNodeSpec &c : spec.children)
            kids << make(c);
        item->addChildren(kids);
        return item;
    };
    QList<QTreeWidgetItem *> top;
    for (const TreeNodeSpec &spec : forest)
        top << make(spec);
    TreeView->addTopLevelItems(top);
    if (AfterAddNode)
        for (const auto &[item, row] : added)
            AfterAddNode(*this, item, row);
    TreeView->setUpdatesEnabled(true);

    if (Options & tamAutoExpand)
        TreeView->expandAll();
    // Called on every build; buildMenu() returns at once when the menu exists.
    buildMenu();
}

// Throws TreeError for a null node, for an item without an index because it was not made here, and
// for an index outside the list.
QString TreeMaker::keyOf(const QTreeWidgetItem *node) const
{
    const QVariant v = node ? node->data(0, kIndexRole) : QVariant();
    const int i = v.isValid() ? v.toInt() : -1;
    if (i < 0 || i >= keys_.size())
        throw TreeError(QStringLiteral("节点不存在。"));
    return keys_[i];
}

// Same lookup as keyOf(), but an unknown node gives -1 instead of an exception. The result indexes
// Rows as it was at the last build.
int TreeMaker::rowOf(const QTreeWidgetItem *node) const
{
    const QVariant v = node ? node->data(0, kIndexRole) : QVariant();
    const int i = v.isValid() ? v.toInt() : -1;
    return i >= 0 && i < int(rows_.size()) ? rows_[i] : -1;
}

// Throws when there is no tree or no current node, so menu or button code must be ready to catch
// TreeError.
QString TreeMaker::selectedKey() const
{
    if (!TreeView)
        throw TreeError(QStringLiteral("树不存在。"));
    QTreeWidgetItem *item = TreeView->currentItem();
    if (!item)
        throw TreeError(QStringLiteral("不存在选择的树节点。"));
    return keyOf(item);
}

void TreeMaker::expandAllNodes()
{
    if (TreeView)
        TreeView->expandAll();
}

void TreeMaker::collapseAllNodes()
{
    if (TreeView)
        TreeView->collapseAll();
}

void TreeMaker::expandSelected(bool expand)
{
    if (TreeView && TreeView->currentItem())
        setExpandedDeep(TreeView->currentItem(), expand);
}

// Opens or closes nodes in the subtree of the current node; the rest of the tree stays as it is.
// Each node's level is passed along with the selected one, so that n can be judged relative to the
// selection.
void TreeMaker::applyLevel(int n)
{
    QTreeWidgetItem *sel = TreeView ? TreeView->currentItem() : nullptr;
    if (!sel)
        return;
    const int selLevel = levelOf(sel);
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        item->setExpanded(TreeLevelExpanded(n, selLevel, levelOf(item)));
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    walk(sel);
}

void TreeMaker::showLevelDialog()
{
    TreeLevelDialog dlg(TreeView);
    if (dlg.exec() == QDialog::Accepted)
        applyLevel(dlg.level());
}

// Made on first use, because its constructor reads Rows.fields and TreeView. The tree's window is
// its parent, so the dialog stays above that window and is deleted with it.
TreeFindDialog *TreeMaker::findDialog()
{
    if (!find_)
        find_ = new TreeFindDialog(this, TreeView ? TreeView->window() : nullptr);
    return find_;
}

void TreeMaker::buildMenu()
{
    if (!TreeView || menu_)
        return; // the menu is made once per tree
    // A local copy, so that dropping a flag below does not alter the caller's Options.
    TTreeMakeOptions opts = Options;
    menu_ = TreeView->findChild<QMenu *>(QStringLiteral("treeMenu"), Qt::FindDirectChildrenOnly);
    // True when the tree already came with a menu named treeMenu, and false when one has to be
    // made here.
    ownMenu_ = menu_ != nullptr;
    if (!ownMenu_)
        opts &= ~tamMoreActionMenu; // nothing to keep short
    if (!menu_ && (opts & (tamTreeFindMenu | tamOtherActionMenu))) {
        menu_ = new QMenu(TreeView);
        menu_->setObjectName(QStringLiteral("treeMenu"));
    }
    if (!menu_)
        return;
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, hence the mapping through the viewport. With
    // menu_ as the context object, the connection ends when the menu is destroyed.
    connect(TreeView, &QWidget::customContextMenuRequested, menu_,
            [this](const QPoint &pos) { menu_->popup(TreeView->viewport()->mapToGlobal(pos)); });

    if (opts & tamTreeFindMenu) {
        auto *find = new QAction(QStringLiteral("查找(&F)"), menu_);
        find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
        find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Adding the action to the tree as well makes Ctrl+F work there without the menu being
        // open.
        TreeView->addAction(find);
        connect(find, &QAction::triggered, this, [this] {
            TreeFindDialog *f = findDialog();
            f->show();
            f->raise();
            f->activateWindow();
        });
        const QList<QAction *> existing = menu_->actions();
        // Both inserts go before the same action, giving find, separator, old entry. With three
        // entries and index 1, find lands second. An index of -1 or 3 is out of range, so find
        // goes to the end, after a separator if the menu has entries.
        if (InsertMenuIndex >= 0 && InsertMenuIndex < existing.size()) {
            QAction *before = existing[InsertMenuIndex];
            menu_->insertAction(before, find);
            menu_->insertSeparator(before);
        } else {
            if (!existing.isEmpty())
                menu_->addSeparator();
            menu_->addAction(find);
        }
    }
    if (opts & tamOtherActionMenu) {
        QMenu *target = menu_;
        if (!menu_->actions().isEmpty())
            menu_->addSeparator();
        // Still set only when the tree brought its own menu; the commands then go into a submenu
        // instead of lengthening that menu.
        if (opts & tamMoreActionMenu)
            target = menu_->addMenu(QStringLiteral("更多操作..."));
        target->addAction(QStringLiteral("全部展开"), this, &TreeMaker::expandAllNodes);
        target->addAction(QStringLiteral("全部收缩"), this, &TreeMaker::collapseAllNodes);
        target->addAction(QStringLiteral("展开"), this, [this] { expandSelected(true); });
        target->addAction(QStringLiteral("收缩"), this, [this] { expandSelected(false); });
        target->addSeparator();
        target->addAction(QStringLiteral("显示层次..."), this, &TreeMaker::showLevelDialog);
    }
    TreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
}
