#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// A department row (deptinfo).
struct Department {
    QString id;
    QString name;
    QString parentId = QStringLiteral("0");
    QVariant tag; // int, or null when left empty
    QString type; // "1" 销售部门, "2" 行政部门, "3" 终端门店, "4" 其他
    QString note;

    bool operator==(const Department &) const = default;
};

// A staff member (userinfo). The password and the operator flag are not here:
// they change only through the operator service.
struct StaffMember {
    QString id;
    QString userNo;
    QString userName;
    QString gender = QStringLiteral("男");
    QDate birthday;
    QDate farmday;
    QString jobRole;
    QString deptId;
    QString homePhone;
    QString mobilePhone;
    QString otherPhone;
    QString nationState;
    QString address;
    QString postCode;
    QString abode;
    QString cardNo;
    QString polityThings;
    QDate comeinDate;
    QString culture;
    QString marriage;
    QString finishSchool;
    QString isvalid = QStringLiteral("1"); // "0" = 离职
    QVariant tag;
    QString note;

    bool operator==(const StaffMember &) const = default;
};
