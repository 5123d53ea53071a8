#pragma once

#include "core/Money.h"
#include "funds/RunningBalance.h"
#include "print/PrintData.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

class Database;

// One calendar day of the journal summary.
struct DaySummaryRow {
    QDate day;
    Money beginMoney;
    Money inMoney;
    int inNum = 0;   // lines with a non-zero receipt
    Money outMoney;
    int outNum = 0;  // lines with a non-zero payment
    Money endMoney;
    QString ioType() const { return DirectionText(endMoney); }
};

// Receipts and payments per day from `from` to `to` (both included) of one
// account, or of every account when accountId is empty. Two grouped reads
// whatever the length; days without lines are filled here. With skipEmpty
// the days without receipts and payments are left out, the others keep the
// true balances.
QList<DaySummaryRow> DailySummary(Database &db, const QString &accountId, QDate from, QDate to, bool skipEmpty);

// One fund account of the funds daily or monthly report.
struct FundReportRow {
    QString bankId, bankName, isBank, currencyName, openingBank, bankNo, accountName;
    Money beginMoney;
    Money inMoney;
    int inNum = 0;
    Money outMoney;
    int outNum = 0;
    Money endMoney;
};

// Every fund account, cash before bank, each by name, over [from, to]
// (days included); three grouped reads.
QList<FundReportRow> FundReport(Database &db, QDate from, QDate to);

// Balance of each account at the start of `from` and at the end of every
// day up to `to`, for the chart beside the funds report. Accounts in the
// order of FundReport; two grouped reads.
struct AccountBalanceSeries {
    QString bankId, bankName;
    QList<QPair<QDate, Money>> points; // (from, opening), then (day, closing)
};
QList<AccountBalanceSeries> BalanceSeries(Database &db, QDate from, QDate to);

// The data sets handed to the report templates.
PrintTable DaySummaryTable(const QList<DaySummaryRow> &rows);
PrintTable FundReportTable(const QList<FundReportRow> &rows);
PrintTable PeriodParams(QDate from, QDate to);
