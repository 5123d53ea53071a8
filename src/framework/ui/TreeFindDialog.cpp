/*
 * Searches a tree for a node by caption, by key or by a field of its source rows, then makes the
 * match current and scrolls to it. The dialog works on the TreeMaker it was given, reading the
 * tree, the rows and the node keys through it. Both the button and F3 lead to findNext(), which
 * walks the nodes in display order from the current one, so repeated calls move through the tree.
 * The direction buttons set which way it walks and how the related captions read.
 */
#include "TreeFindDialog.h"

#include "TreeMaker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TreeFindDialog::TreeFindDialog(TreeMaker *maker, QWidget *parent)
    : QDialog(parent, Qt::Tool), maker_(maker)
{
    setWindowTitle(QStringLiteral("查找"));
    // TreeMaker keeps one dialog and shows it again, so closing must only hide it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    cbField = new QComboBox(this);
    // Caption and key hold indexes 0 and 1 and the row fields follow from 2 on. findNext() depends
    // on this order and on that offset.
    cbField->addItem(QStringLiteral("标题"));
    cbField->addItem(QStringLiteral("键值"));
    for (const QString &f : maker_->Rows.fields)
        cbField->addItem(f);
    edtValue = new QLineEdit(this);
    chkIgnoreCase = new QCheckBox(QStringLiteral("忽略大小写"), this);
    chkIgnoreCase->setChecked(true);
    chkFuzzy = new QCheckBox(QStringLiteral("模糊查找"), this);
    chkFuzzy->setChecked(true);

    // Makes a titled pair of radio buttons and stores them in the members passed by reference.
    // Each pair has its own box as parent, so choosing in one pair does not uncheck a button in
    // another. The first of the pair starts checked.
    auto group = [this](const QString &title, QRadioButton *&a, const QString &ta, QRadioButton *&b, const QString &tb) {
        auto *box = new QGroupBox(title, this);
        a = new QRadioButton(ta, box);
        b = new QRadioButton(tb, box);
        a->setChecked(true);
        auto *l = new QVBoxLayout(box);
        l->addWidget(a);
        l->addWidget(b);
        return box;
    };
    QGroupBox *dir = group(QStringLiteral("查找方向"), rbForward, QStringLiteral("向后查找"), rbBackward, QStringLiteral("向前查找"));
    QGroupBox *range = group(QStringLiteral("查找范围"), rbAllNodes, QStringLiteral("所有节点"), rbSelectedNodes, QStringLiteral("选择的节点"));
    QGroupBox *start = group(QStringLiteral("查找起点"), rbFromCurrent, QStringLiteral("从当前节点开始查找"), rbFromFirst,
                             QStringLiteral("从第一个节点开始查找"));
    // Searching within the selected nodes makes sense only where several can be selected.
    // Otherwise the group is disabled and stays on all nodes.
    const bool multi = maker_->TreeView && maker_->TreeView->selectionMode() == QAbstractItemView::ExtendedSelection;
    range->setEnabled(multi);

    btnFind = new QPushButton(QStringLiteral("查找(&F)"), this);
    btnFind->setDefault(true);
    auto *btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    connect(btnFind, &QPushButton::clicked, this, &TreeFindDialog::findNext);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // Listening to one button is enough, since it toggles on either change of direction.
    connect(rbBackward, &QRadioButton::toggled, this, &TreeFindDialog::directionChanged);
    findNextAction_ = new QAction(QStringLiteral("查找下一个(&N)"), this);
    findNextAction_->setShortcut(QKeySequence(Qt::Key_F3));
    findNextAction_->setShortcutContext(Qt::WindowShortcut);
    connect(findNextAction_, &QAction::triggered, this, &TreeFindDialog::findNext);
    addAction(findNextAction_);
    if (maker_->TreeView) {
        // The dialog's own F3 works while its window is active. This second action gives the key
        // to the tree and its children, so the search can go on with the focus there. It belongs
        // to the tree, while the connection ends with the dialog.
        auto *f3 = new QAction(maker_->TreeView);
        f3->setShortcut(QKeySequence(Qt::Key_F3));
        f3->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        maker_->TreeView->addAction(f3);
        connect(f3, &QAction::triggered, this, &TreeFindDialog::findNext);
    }

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("查找项"), cbField);
    form->addRow(QStringLiteral("查找值"), edtValue);
    auto *opts = new QHBoxLayout;
    opts->addWidget(chkIgnoreCase);
    opts->addWidget(chkFuzzy);
    form->addRow(opts);
    auto *groups = new QHBoxLayout;
    groups->addWidget(dir);
    groups->addWidget(range);
    groups->addWidget(start);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnFind);
    buttons->addWidget(btnClose);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(groups);
    box->addLayout(buttons);
}

// Searching backwards starts from the last node, so the caption of the from-first button changes
// too, though the button keeps its role.
void TreeFindDialog::directionChanged()
{
    const bool back = rbBackward->isChecked();
    findNextAction_->setText(back ? QStringLiteral("查找上一个(&N)") : QStringLiteral("查找下一个(&N)"));
    rbFromFirst->setText(back ? QStringLiteral("从最后一个节点开始查找") : QStringLiteral("从第一个节点开始查找"));
}

// Lists each node before its children, including nodes hidden under collapsed parents: A with
// child A1, then B, gives A, A1, B. Without a tree the list is empty.
QList<QTreeWidgetItem *> TreeFindDialog::nodesInOrder() const
{
    QList<QTreeWidgetItem *> out;
    if (!maker_->TreeView)
        return out;
    for (QTreeWidgetItemIterator it(maker_->TreeView); *it; ++it)
        out << *it;
    return out;
}

// Returns false on no tree, an empty value, an empty tree or no match, without telling the user in
// any of these cases.
bool TreeFindDialog::findNext()
{
    QTreeWidget *tree = maker_->TreeView;
    const QString typed = edtValue->text();
    if (!tree || typed.isEmpty())
        return false;
    const bool ignoreCase = chkIgnoreCase->isChecked();
    const bool fuzzy = chkFuzzy->isChecked();
    // Collected anew for each search, because MakeTree() may have replaced the items since the
    // last one.
    const QList<QTreeWidgetItem *> nodes = nodesInOrder();
    if (nodes.isEmpty())
        return false;

    // A row field: find the row, then look for its node by key.
    QString value = typed;
    bool byKey = cbField->currentIndex() == 1;
    if (cbField->currentIndex() >= 2) {
        // Skips the two fixed entries: combo index 4 is row field 2.
        const int field = cbField->currentIndex() - 2;
        int found = -1;
        for (int r = 0; r < maker_->Rows.size() && found < 0; ++r)
            if (TreeTextMatches(maker_->Rows.rows[r].value(field), typed, ignoreCase, fuzzy))
                found = r;
        if (found < 0)
            return false;
        // From here on the key of the matching row is sought instead of the typed text, and it
        // must match exactly; a fuzzy match on key 1 could also stop at 10.
        value = maker_->Rows.key(found);
        byKey = true;
    }

    const bool back = rbBackward->isChecked();
    int start;
    if (rbFromFirst->isChecked()) {
        start = back ? int(nodes.size()) - 1 : 0;
        // Starting from the end of the tree holds for one search. Without the switch back, the
        // next press would start there again and find the same node.
        rbFromCurrent->setChecked(true);
    } else {
        // The current node itself is left out: with it at 4, a forward search starts at 5 and a
        // backward one at 3. With no current node the start is 0.
        const int cur = int(nodes.indexOf(tree->currentItem()));
        start = cur < 0 ? 0 : (back ? cur - 1 : cur + 1);
    }
    // There is no wrap-around. A start outside the list, such as -1 when searching back from the
    // first node, skips the loop and gives false.
    for (int i = start; i >= 0 && i < nodes.size(); i += back ? -1 : 1) {
        QTreeWidgetItem *node = nodes[i];
        if (!back && rbSelectedNodes->isChecked() && !node->isSelected())
            continue;
        QString text = node->text(0);
        if (byKey) {
            // A node that TreeMaker has no key for cannot match by key and is passed over.
            try {
                text = maker_->keyOf(node);
            } catch (const TreeError &) {
                continue;
            }
        }
        // a field row matched: its node is the one with exactly that key
        const bool match = cbField->currentIndex() >= 2 ? text == value : TreeTextMatches(text, value, ignoreCase, fuzzy);
        if (!match)
            continue;
        tree->setCurrentItem(node);
        // The tree can refuse the change of current item, so the result is checked before
        // reporting success.
        if (tree->currentItem() != node) {
            QMessageBox::warning(this, QStringLiteral("系统提示"), QStringLiteral("找到了一个匹配的节点,但该树不允许选中该节点"));
            return false;
        }
        tree->scrollToItem(node);
        return true;
    }
    return false;
}
