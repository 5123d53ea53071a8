#pragma once

#include "core/Money.h"

#include <QDateTime>
#include <QString>

// One row of charge_inout: a receipt or payment of one fund account.
struct Voucher {
    QString id;
    QString billNo;
    QString bankId;
    QString outBankId;
    QDateTime inoutDate;
    QString voucherWord;
    QString voucherNo;
    QString summary;
    QString chargeType;
    Money inMoney;
    Money outMoney;
    Money endMoney;
    QString ioType = QStringLiteral("0");
    Money inoutMoney;
    Money derateMoney;
    Money oughtMoney;
    QString subject;
    QString project;
    QString payType;
    QString paySource;
    QString invoiceNo;
    QString clientId;
    QString clientName;
    QString busiuserId;
    QString deptId;
    QString handleuserId;
    QDateTime handleDate;
    QString state = QStringLiteral("0");
    QString checkState = QStringLiteral("0");
    QDateTime checkDate;
    QString checkUser;
    QString checkId;
    QString note;
    int rowVersion = 0; // change stamp as read; a save from a stale copy is refused

    bool isSaved() const { return !id.isEmpty() && state != u"0"; }
    bool isAudited() const { return state == u"2"; }
    bool isTicked() const { return checkState == u"1"; }
};
