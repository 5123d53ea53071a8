#pragma once

#include "AccountMoney.h"
#include "framework/ListModel.h"
#include "print/PrintData.h"

#include <QDate>

// What the register windows list and print.

// The filter panel of a register.
struct RegisterFilter {
    QString kind = QStringLiteral("1"); // "1" receivables, "2" payables
    QDate from;
    QDate to;                           // inclusive
    QString clientId;
    QString busiuserId;
    QString billNo;                     // contained anywhere, taken literally
    int state = 0;                      // 0 全部, 1 未结销, 2 部分结销, 3 已结销
};

// The state filter's entries, in order.
QStringList RegisterStateNames();

// The items of a register, oldest first; the state as words.
ListQuery RegisterListQuery(const RegisterFilter &f);
// The settlement lines of one item with the voucher each is tied to.
ListQuery SettlementLinesQuery(const QString &itemId);
// The columns of the settlement-line grids (register and item window).
QList<ListColumn> SettlementLineColumns(const QString &kind);
// The repayments of one loan: narrower in the loan and repayment windows,
// with the entry date in the loan register.
QList<ListColumn> LoanRepaymentColumns(bool inRegister = false);
// The items one voucher settled (the viewer).
ListQuery VoucherSettlementsQuery(const QString &voucherId);

// The print data of one item: the item row, its settlement lines, and the
// parameter record with the names shown and the amounts in capitals.
struct ItemPrintNames {
    QString handleuser; // creator
    QString busiuser;
    QString deptuser;
};
PrintTable ItemPrintRow(Database &db, const QString &itemId);
PrintTable ItemPrintLines(Database &db, const QString &itemId);
PrintTable ItemPrintParams(const ItemPrintNames &names, const AccountMoney &item);

// The parameter record of a register print: the filter as shown.
PrintTable RegisterPrintParams(QDate from, QDate to, const QString &clientName, const QString &busiuserName,
                               const QString &stateText);
