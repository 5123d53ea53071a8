#pragma once

#include "core/Money.h"

#include <QDateTime>
#include <QString>

// One receivable, payable or personal loan (account_money).
struct AccountMoney {
    QString id;
    QString ioType = QStringLiteral("1"); // "1" receivable, "2" payable, "3" personal loan
    QString clientId;
    QString clientName;
    QString busiuserId;
    QString deptId;
    QString payType;
    QString billType;
    QString relBillId;
    QString billNo;
    QDateTime inoutDate;
    QString summary;
    Money oughtMoney;
    Money derateMoney;
    Money inoutMoney;
    Money havedMoney;
    QString state = QStringLiteral("0"); // "0" unsettled, "1" partly, "2" settled, loans also "3" void
    QString handleuserId;
    QDateTime handleDate;
    QString note;
    int rowVersion = 0; // change stamp as read; a save from a stale copy is refused

    Money remainder() const { return inoutMoney - havedMoney; }
};

// The state an item has with its amount and settled total: settled when the
// settled total reaches the amount, partly when something is settled.
QString settleState(Money amount, Money settled);

// Types stored with a negative amount: prepayments and refunds due.
bool IsNegativeType(const QString &billType);
