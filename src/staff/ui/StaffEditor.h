#pragma once

#include "staff/Staff.h"

#include "framework/ui/DialogBase.h"

class Database;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "人员基本信息": one staff member on three pages, new in a department or
// edited by id.
class StaffEditor : public DialogBase {
    Q_OBJECT
public:
    explicit StaffEditor(Database &db, QWidget *parent = nullptr);

    void openNew(const QString &deptId, int tag);
    bool openEdit(const QString &id); // false when the row is gone

    bool BtnSaveClick();
    void BtnDeptClick();
    void UserNameExit(); // an empty number takes the name's initials
    QString savedId() const { return savedId_; }

    QTabWidget *pages;
    QLineEdit *edtUserNo;
    QLineEdit *edtUserName;
    QComboBox *cbGender;
    QDateEdit *dtpBirthday;
    QDateEdit *dtpFarmday;
    QComboBox *cbJobRole;
    QLineEdit *edtDept;
    QPushButton *btnDept;
    QLineEdit *edtAbode;
    QLineEdit *edtCardNo;
    QLineEdit *edtOtherPhone;
    QLineEdit *edtMobilePhone;
    QCheckBox *chkLeft;
    QLineEdit *edtTag;
    QLineEdit *edtNationState;
    QLineEdit *edtAddress;
    QLineEdit *edtPostCode;
    QLineEdit *edtHomePhone;
    QComboBox *cbPolity;
    QDateEdit *dtpComein;
    QComboBox *cbCulture;
    QComboBox *cbMarriage;
    QLineEdit *edtFinishSchool;
    QLineEdit *edtNote;
    QCheckBox *chkContinue;
    QPushButton *btnSave;

protected:

private:
    void display(const StaffMember &m);
    StaffMember collect() const;

    Database &db_;
    StaffMember current_;
    QString savedId_;
};
