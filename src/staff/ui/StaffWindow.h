#pragma once

#include "data/FormNames.h"
#include "framework/ui/ListWindowBase.h"

#include <functional>

class QDialog;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TreeMaker;

// "部门与员工管理": the department tree, the staff of the chosen department
// and the commands on both.
class StaffWindow : public ListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Staff;
    explicit StaffWindow(Database &db, QWidget *parent = nullptr);

    // Runs a dialog modally; tests replace it to drive the dialog.
    std::function<int(QDialog &)> runDialog;

    QString selectedDeptId() const; // empty when no node is selected
    bool rootSelected() const;
    QTreeWidgetItem *nodeOf(const QString &deptId) const;
    void selectDept(const QString &deptId);

    void BtnAddDeptClick();
    void BtnEditDeptClick();
    void BtnDelDeptClick();
    void BtnAddUserClick();
    void BtnEditUserClick();
    void BtnDelUserClick();
    void BtnPasswordClick();
    void BtnQueryClick();
    void print(const QString &mode); // "1" print, "2" preview, "3" templates
    // Dropping a staff row on a department node moves him there.
    void dropStaffOn(const QString &staffId, QTreeWidgetItem *node);

    QTreeWidget *tvDept;
    QLineEdit *edtSearch;
    QPushButton *btnQuery;
    QAction *tbAddDept;
    QAction *tbEditDept;
    QAction *tbDelDept;
    QAction *tbPassword;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadTree(const QString &selectId);
    void deptChanged();
    QString currentStaffId() const;

    TreeMaker *maker_;
    QString rootId_;
    QPoint dragStart_;
};
