#pragma once

#include "framework/TreeRows.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <stdexcept>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TreeFindDialog;

enum TTreeMakeOption {
    tamAutoExpand = 0x001,
    tamShowRootMenu = 0x002,
    tamUseAdvMakeTree = 0x004,
    tamShowProgress = 0x008,
    tamFilterDataSet = 0x010,
    tamTreeFindMenu = 0x020,
    tamMoreActionMenu = 0x040,
    tamOtherActionMenu = 0x080,
    tamCreateSubMenu = 0x100,
};
using TTreeMakeOptions = int;
inline constexpr TTreeMakeOptions kDefaultTreeMakeOptions =
    tamAutoExpand | tamUseAdvMakeTree | tamTreeFindMenu | tamMoreActionMenu | tamOtherActionMenu | tamCreateSubMenu;

// "节点不存在。", "树不存在。", "不存在选择的树节点。"
class TreeError : public std::runtime_error {
public:
    explicit TreeError(const QString &m) : std::runtime_error(m.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Fills a tree widget from rows with key, parent and caption, and gives the
// tree its context menu: find, expand and collapse, levels.
class TreeMaker : public QObject {
    Q_OBJECT
public:
    explicit TreeMaker(QObject *parent = nullptr);

    QTreeWidget *TreeView = nullptr;
    TreeRows Rows;
    TTreeMakeOptions Options = kDefaultTreeMakeOptions;
    int InsertMenuIndex = -1;
    // Called after each node is added, with the node's row.
    std::function<void(TreeMaker &, QTreeWidgetItem *, int row)> AfterAddNode;

    // Clears the tree and builds it under rootValue (the parent key of the
    // top-level rows). Nothing is built from rows without usable fields.
    void MakeTree(const QString &rootValue);

    QString keyOf(const QTreeWidgetItem *node) const;
    QString selectedKey() const;
    int rowOf(const QTreeWidgetItem *node) const; // -1 for foreign nodes
    int nodeCount() const { return int(keys_.size()); }

    // Menu actions.
    void expandAllNodes();
    void collapseAllNodes();
    void expandSelected(bool expand);
    void showLevelDialog();
    // Applies "显示层次" N to the selected node and its descendants.
    void applyLevel(int n);
    TreeFindDialog *findDialog();

    static int levelOf(const QTreeWidgetItem *node);

private:
    void buildMenu();

    QStringList keys_;
    QStringList types_;
    std::vector<int> rows_;
    QMenu *menu_ = nullptr;
    bool ownMenu_ = false;
    QPointer<TreeFindDialog> find_;
};
