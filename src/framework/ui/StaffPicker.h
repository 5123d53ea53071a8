#pragma once

#include "DialogBase.h"
#include "data/FormNames.h"
#include "framework/StaffSearch.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class ListGrid;
class TreeMaker;

// "请选择人员": the staff picker with the department tree and a search box.
class StaffPicker : public DialogBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::StaffPicker;
    StaffPicker(Database &db, QWidget *parent = nullptr);

    // Shows the first list; the job-role filter (e.g. "业务员") applies to it.
    // search: the text the list starts filtered by.
    void load(const QString &jobRole = QString(), const QString &search = QString());
    StaffChoice choice() const { return choice_; }

    QLineEdit *edtSearch;
    QTreeWidget *tvDept;
    ListGrid *grid;
    QCheckBox *chkShowDisabled;
    ListModel *model;

    void BtnSelectClick();

private:
    void run(const StaffFilter &filter);
    void deptChanged();
    void searchChanged();

    Database &db_;
    TreeMaker *maker_;
    StaffFilter last_;
    StaffChoice choice_;
};

// Shows the staff picker; empty when cancelled.
StaffChoice SelectStaff(QWidget *parent, Database &db, const QString &jobRole = QString(),
                        const QString &search = QString());
