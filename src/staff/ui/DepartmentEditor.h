#pragma once

#include "staff/Staff.h"

#include "framework/ui/DialogBase.h"

class Database;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "部门信息": one department, new under a parent or edited by id.
class DepartmentEditor : public DialogBase {
    Q_OBJECT
public:
    explicit DepartmentEditor(Database &db, QWidget *parent = nullptr);

    void openNew(const QString &parentId, const QString &type = QString());
    bool openEdit(const QString &id); // false when the department is gone

    // Checks and saves; true when a row was written.
    bool BtnSaveClick();
    QString savedId() const { return savedId_; }

    QLineEdit *edtName;
    QComboBox *cbParent;
    QLineEdit *edtTag;
    QComboBox *cbType;
    QLineEdit *edtNote;
    QCheckBox *chkContinue;
    QPushButton *btnSave;

private:
    void fillParents();
    void display(const Department &d);
    Department collect() const;

    Database &db_;
    Department loaded_;
    QString savedId_;
};
