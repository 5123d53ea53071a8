#pragma once

#include <QTreeWidget>

// A tree whose nodes carry three-state check boxes: toggling a node passes
// its state down to its enabled descendants and recomputes every ancestor
// (all children checked -> checked, none -> unchecked, else grayed).
class CheckTreeView : public QTreeWidget {
    Q_OBJECT
public:
    enum class NodeKind { None, CheckBox, Radio, Custom };

    explicit CheckTreeView(QWidget *parent = nullptr);

    // A new node: an enabled check box, cascading both ways.
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text);
    void setNodeKind(QTreeWidgetItem *node, NodeKind kind);
    NodeKind nodeKind(const QTreeWidgetItem *node) const;
    void setNodeEnabled(QTreeWidgetItem *node, bool enabled);
    void setCascade(QTreeWidgetItem *node, bool toChildren, bool toParent);

    void toggle(QTreeWidgetItem *node);
    void setState(QTreeWidgetItem *node, Qt::CheckState state); // with the cascades
    Qt::CheckState state(const QTreeWidgetItem *node) const { return node->checkState(0); }
    bool isChecked(const QTreeWidgetItem *node) const;
    void setGrayedCountsAsChecked(bool on) { grayedChecked_ = on; }

private:
    void changed(QTreeWidgetItem *item, int column);
    void cascadeDown(QTreeWidgetItem *node, Qt::CheckState state);
    void recomputeUp(QTreeWidgetItem *node);

    bool grayedChecked_ = false;
    bool busy_ = false;
};
