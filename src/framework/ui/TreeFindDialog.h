#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class TreeMaker;

// "查找": finds the next tree node whose caption, key or row field holds the
// value. Modeless, one per tree, kept over the tree's window.
class TreeFindDialog : public QDialog {
    Q_OBJECT
public:
    TreeFindDialog(TreeMaker *maker, QWidget *parent = nullptr);

    // One search from the current node; true when a node was selected.
    bool findNext();

    QComboBox *cbField;    // "查找项": 标题, 键值, then row fields
    QLineEdit *edtValue;   // "查找值"
    QCheckBox *chkIgnoreCase;
    QCheckBox *chkFuzzy;
    QRadioButton *rbForward, *rbBackward;
    QRadioButton *rbAllNodes, *rbSelectedNodes;
    QRadioButton *rbFromCurrent, *rbFromFirst;
    QPushButton *btnFind;

private:
    void directionChanged();
    QList<QTreeWidgetItem *> nodesInOrder() const;

    TreeMaker *maker_;
    QAction *findNextAction_;
};
