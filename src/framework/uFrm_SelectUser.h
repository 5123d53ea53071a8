#pragma once

#include "StaffSearch.h"
#include "uFrmBase.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class TListGrid;
class TTreeMaker;

// "请选择人员": the staff picker with the department tree and a search box.
class TFrm_SelectUser : public TFrmBase {
    Q_OBJECT
public:
    TFrm_SelectUser(Database &db, QWidget *parent = nullptr);

    // Shows the first list; the job-role filter (e.g. "业务员") applies to it.
    // search: the text the list starts filtered by.
    void load(const QString &jobRole = QString(), const QString &search = QString());
    StaffChoice choice() const { return choice_; }

    QLineEdit *edtSearch;
    QTreeWidget *tvDept;
    TListGrid *grid;
    QCheckBox *chkShowDisabled;
    ListModel *model;

    void BtnSelectClick();

private:
    void run(const StaffFilter &filter);
    void deptChanged();
    void searchChanged();

    Database &db_;
    TTreeMaker *maker_;
    StaffFilter last_;
    StaffChoice choice_;
};

// Shows the staff picker; empty when cancelled.
StaffChoice SelectStaff(QWidget *parent, Database &db, const QString &jobRole = QString(),
                        const QString &search = QString());
