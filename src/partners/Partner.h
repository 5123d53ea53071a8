#pragma once

#include "core/Money.h"

#include <QDate>
#include <QString>

// A customer or supplier/other unit (clientinfo).
struct Partner {
    static inline const QString kSupplier = QStringLiteral("1");
    static inline const QString kCustomer = QStringLiteral("2");

    QString id;
    QString type = kCustomer; // "2" customer, "1" supplier and other unit
    QString clientName;
    QString clientPym;
    QString busiuserId;
    QString region; // refcode id in domain "地区"
    QString address;
    QString telephone;
    QString fax;
    QString linkman;
    QString mobilephone;
    QDate linkDate;
    QString creditLevel; // "1".."5"
    int payDay = 60;
    Money receiveMoney; // opening receivable; negative is an advance received
    Money payMoney;     // opening payable; negative is an advance paid
    QString artificialPerson;
    QString bank;
    QString accountNo;
    double registerMoney = 0; // 万元
    QString economyType;
    QString sendType;
    QString note;
    QString ifValid = QStringLiteral("0"); // "0" valid, "1" no longer in business

    bool isCustomer() const { return type == kCustomer; }
    bool isInvalid() const { return ifValid == u"1"; }
};
