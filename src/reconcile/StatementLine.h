#pragma once

#include "core/Money.h"

#include <QDateTime>
#include <QString>

// One line of the bank's statement (check_bank), seen from the bank's side:
// its debit (in_money) and credit (out_money).
struct StatementLine {
    QString id;
    QString bankId;
    QDateTime inoutDate; // the settlement day (midnight)
    QString summary;
    QString payType;
    QString invoiceNo;
    QString clientId;
    QString clientName;
    Money inMoney;
    Money outMoney;
    Money endMoney;
    QString ioType = QStringLiteral("0");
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
    bool isTicked() const { return checkState == u"1"; }
};
