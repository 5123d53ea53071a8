/*
 * Keeps the check boxes of a tree consistent. A click reaches changed() through itemChanged, and
 * setState() calls it directly; from there radio siblings are cleared, the state goes down to the
 * children and the ancestors are worked out again. Each node also records its last settled state
 * under kPrevRole, and every write to a box here has to update that record too. busy_ is set
 * during such writes, so the signals they emit do not start another round.
 */
#include "CheckTreeView.h"

namespace {
constexpr int kKindRole = Qt::UserRole + 200;
constexpr int kDownRole = Qt::UserRole + 201;
constexpr int kUpRole = Qt::UserRole + 202;
constexpr int kPrevRole = Qt::UserRole + 203;

// A role that was never stored reads as true, which is why a new node cascades both ways without
// setCascade().
bool flag(const QTreeWidgetItem *n, int role)
{
    const QVariant v = n->data(0, role);
    return !v.isValid() || v.toBool();
}
} // namespace

CheckTreeView::CheckTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setExpandsOnDoubleClick(false); // a double click on the box only toggles
    connect(this, &QTreeWidget::itemChanged, this, &CheckTreeView::changed);
}

QTreeWidgetItem *CheckTreeView::addNode(QTreeWidgetItem *parent, const QString &text)
{
    busy_ = true;
    auto *item = parent ? new QTreeWidgetItem(parent, QStringList{text}) : new QTreeWidgetItem(this, QStringList{text});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, kPrevRole, int(Qt::Unchecked));
    busy_ = false;
    return item;
}

void CheckTreeView::setNodeKind(QTreeWidgetItem *node, NodeKind kind)
{
    // This emits itemChanged too, but the box still equals its recorded state, so changed()
    // returns early.
    node->setData(0, kKindRole, int(kind));
    if (kind == NodeKind::None) {
        node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
        node->setData(0, Qt::CheckStateRole, QVariant());
    }
}

CheckTreeView::NodeKind CheckTreeView::nodeKind(const QTreeWidgetItem *node) const
{
    const QVariant v = node->data(0, kKindRole);
    return v.isValid() ? NodeKind(v.toInt()) : NodeKind::CheckBox;
}

void CheckTreeView::setNodeEnabled(QTreeWidgetItem *node, bool enabled)
{
    // Only the flags change; the check state stays, and recomputeUp() goes on counting a disabled
    // node.
    node->setFlags(enabled ? node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                           : node->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
}

void CheckTreeView::setCascade(QTreeWidgetItem *node, bool toChildren, bool toParent)
{
    node->setData(0, kDownRole, toChildren);
    node->setData(0, kUpRole, toParent);
}

bool CheckTreeView::isChecked(const QTreeWidgetItem *node) const
{
    const Qt::CheckState s = node->checkState(0);
    return s == Qt::Checked || (grayedChecked_ && s == Qt::PartiallyChecked);
}

void CheckTreeView::toggle(QTreeWidgetItem *node)
{
    if (!node || !(node->flags() & Qt::ItemIsEnabled) || nodeKind(node) == NodeKind::None)
        return;
    // A grayed node becomes checked, and only a checked one becomes unchecked.
    setState(node, node->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void CheckTreeView::setState(QTreeWidgetItem *node, Qt::CheckState state)
{
    busy_ = true;
    node->setCheckState(0, state);
    node->setData(0, kPrevRole, int(state));
    busy_ = false;
    // Column -1 says that the state is already set and recorded, so changed() goes straight to the
    // cascades.
    changed(node, -1);
}

void CheckTreeView::changed(QTreeWidgetItem *item, int column)
{
    if (busy_ || column > 0)
        return;
    if (column == 0) {
        // A click or Space: Qt has already flipped the box; a disabled node
        // or a grayed parent clicked goes the toggle's way.
        const Qt::CheckState prev = Qt::CheckState(item->data(0, kPrevRole).toInt());
        // itemChanged also comes for a new text or other data; an unchanged state means the box
        // was not touched.
        const Qt::CheckState now = item->checkState(0);
        if (now == prev)
            return;
        busy_ = true;
        // Worked out from the recorded state, not from what Qt has set: grayed or unchecked gives
        // checked, checked gives unchecked.
        const Qt::CheckState want = prev == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        item->setCheckState(0, want);
        item->setData(0, kPrevRole, int(want));
        busy_ = false;
    }
    const Qt::CheckState s = item->checkState(0);
    busy_ = true;
    // Siblings are the parent's children, or the top-level nodes when there is no parent. Only
    // their own boxes are cleared; nothing cascades from them.
    if (nodeKind(item) == NodeKind::Radio && s == Qt::Checked) {
        QTreeWidgetItem *p = item->parent();
        const int n = p ? p->childCount() : topLevelItemCount();
        for (int i = 0; i < n; ++i) {
            QTreeWidgetItem *sib = p ? p->child(i) : topLevelItem(i);
            if (sib != item && nodeKind(sib) == NodeKind::Radio) {
                sib->setCheckState(0, Qt::Unchecked);
                sib->setData(0, kPrevRole, int(Qt::Unchecked));
            }
        }
    }
    // A grayed state is not passed down, as it stands for a mix and would wipe out the children's
    // own states.
    if (flag(item, kDownRole) && s != Qt::PartiallyChecked)
        cascadeDown(item, s);
    if (flag(item, kUpRole))
        recomputeUp(item);
    busy_ = false;
}

void CheckTreeView::cascadeDown(QTreeWidgetItem *node, Qt::CheckState state)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *c = node->child(i);
        // Skips the whole subtree: enabled nodes below a disabled one keep their state too.
        if (!(c->flags() & Qt::ItemIsEnabled) || nodeKind(c) == NodeKind::None)
            continue;
        c->setCheckState(0, state);
        c->setData(0, kPrevRole, int(state));
        cascadeDown(c, state);
    }
}

void CheckTreeView::recomputeUp(QTreeWidgetItem *node)
{
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent()) {
        int checked = 0, unchecked = 0, counted = 0;
        for (int i = 0; i < p->childCount(); ++i) {
            const QTreeWidgetItem *c = p->child(i);
            const NodeKind k = nodeKind(c);
            // Radio and box-less children have no say in the parent's state.
            if (k != NodeKind::CheckBox && k != NodeKind::Custom)
                continue;
            ++counted;
            if (c->checkState(0) == Qt::Checked)
                ++checked;
            else if (c->checkState(0) == Qt::Unchecked)
                ++unchecked;
        }
        // With nothing to count the parent keeps its state and the climb ends, so nodes further up
        // stay as they are.
        if (counted == 0)
            break;
        // A grayed child adds to counted only. Two checked and one grayed give checked 2,
        // unchecked 0, counted 3, so the parent is grayed.
        const Qt::CheckState s = checked == counted ? Qt::Checked : unchecked == counted ? Qt::Unchecked : Qt::PartiallyChecked;
        p->setCheckState(0, s);
        p->setData(0, kPrevRole, int(s));
        // Tested after the update: an ancestor with this flag off still follows its children but
        // passes nothing further up.
        if (!flag(p, kUpRole))
            break;
    }
}
