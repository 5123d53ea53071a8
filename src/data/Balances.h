#pragma once

#include "Database.h"
#include "core/Money.h"

#include <QDate>
#include <QHash>
#include <QList>

// Opening balances of every fund account plus receipts minus payments of all
// vouchers dated before the moment.
Money TotalBalanceBefore(Database &db, const QDateTime &moment);

struct OverdueTotals {
    int receivableCount = 0;
    Money receivableAmount;
    int payableCount = 0;
    Money payableAmount;
    bool any() const { return receivableCount > 0 || payableCount > 0; }
};

// The one overdue rule: receivables ("1") and payables ("2") not yet
// settled whose age in days exceeds their partner's settlement term, as of
// the given day. Advances and refunds owed are not overdue items; an item
// without a type is. An item whose partner has no term never is, nor one
// with nothing (or less than nothing) left open.
struct OverdueItem {
    QString id, ioType, clientId, clientName, busiuserId, busiuserName, deptId, payType, billType, billNo, summary, state,
        handleuserId, note;
    QDateTime inoutDate, handleDate;
    Money oughtMoney, derateMoney, inoutMoney, havedMoney;
    int payDay = 0;
    int alarmDay = 0; // age in days
    Money openMoney() const { return inoutMoney - havedMoney; }
};

struct OverdueFilter {
    QString ioType;     // "1" or "2"; empty for both
    QString clientId;   // empty for every partner
    QString busiuserId; // empty for every person
};

// Oldest first.
QList<OverdueItem> OverdueItems(Database &db, QDate today, const OverdueFilter &filter = {});

// The open part of the overdue items of one kind per partner, person,
// summary text or department (the roll-forward's overdue column).
enum class OverdueKey { Partner = 0, Person = 1, Summary = 2, Dept = 3 };
QHash<QString, Money> OverdueOpenBy(Database &db, QDate today, const QString &ioType, OverdueKey key);

// Number and open total of the overdue items, for the start-up reminder.
OverdueTotals OverdueSummary(Database &db, QDate today);
