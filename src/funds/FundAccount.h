#pragma once

#include "core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// One cash box or bank account (bankinfo).
struct FundAccount {
    QString id;
    QString bankName;
    QString isBank = QStringLiteral("0"); // "0" cash, "1" bank
    QString state = QStringLiteral("1");  // "1" enabled, "0" disabled
    QDate beginDate;
    Money beginMoney;
    Money beginInMoney;
    Money beginOutMoney;
    Money accountMoney; // the bank statement's opening balance
    QString currencyName = QStringLiteral("人民币");
    QString accountName; // cash: company; bank: account holder
    QString openingBank;
    QString bankNo;
    int accountYear = 0;
    int accountMonth = 0;
    int accountYearLast = 0;
    int accountMonthLast = 0;
    QDateTime lastDate;
    int rowVersion = 0; // change stamp as read; a save from a stale copy is refused

    bool isBankAccount() const { return isBank == u"1"; }
    bool isEnabled() const { return state == u"1"; }
};
