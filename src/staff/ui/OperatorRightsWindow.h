#pragma once

#include "data/FormNames.h"

#include <QWidget>

class Database;
class QAction;
class QLineEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class CheckTreeView;
class TreeMaker;

// "操作员管理及授权": the operators on the left, the menu commands they may
// use as a check tree on the right. The administrator's tree is read-only.
class OperatorRightsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::OperatorRights;
    explicit OperatorRightsWindow(Database &db, QWidget *parent = nullptr);

    QString currentOperatorId() const;
    QString currentUserNo() const;
    // The tree node of a securable object (null when not shown).
    QTreeWidgetItem *nodeOf(const QString &objectId) const;
    QString objectIdOf(QTreeWidgetItem *node) const;

    void BtnAddClick();
    void BtnDelClick();
    void BtnResetClick();
    void BtnLocateClick();
    void BtnSelectAllClick();
    void BtnSaveClick();
    void BtnInitClick();

    QToolBar *toolBar;
    QAction *tbAdd;
    QAction *tbDel;
    QAction *tbReset;
    QAction *tbLocate;
    QAction *tbSelectAll;
    QAction *tbSave;
    QAction *tbInit;
    QAction *tbClose;
    QTreeWidget *lvUser;
    QLineEdit *edtLocate;
    CheckTreeView *CheckTreeView1;

private:
    void loadObjects();
    void loadOperators(const QString &selectId);
    void userChanged();
    void closeWindow();

    Database &db_;
    TreeMaker *maker_;
};
