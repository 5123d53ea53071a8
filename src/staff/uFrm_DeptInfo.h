#pragma once

#include "Staff.h"

#include "framework/uFrmBase.h"

class Database;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "部门信息": one department, new under a parent or edited by id.
class TFrm_DeptInfo : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrm_DeptInfo(Database &db, QWidget *parent = nullptr);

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
