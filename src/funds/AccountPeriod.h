#pragma once

#include "data/Database.h"

#include <QDate>

// A bookkeeping period (帐期) as a range of days.
struct PeriodRange {
    QDate start; // first day
    QDate end;   // last day (inclusive)
    QDateTime startMoment() const { return start.startOfDay(); }
    QDateTime endExclusive() const { return end.addDays(1).startOfDay(); }
};

// Period (year, month) under the set's period end day: 0 = calendar month;
// day D = from the day after D of the month before to D of this month. A day
// past the month's end ends the period on its last day.
PeriodRange PeriodOf(int year, int month, int endDay);

// The set's period end day ("每期结束日期"), 0 when unset or not a day.
int PeriodEndDay(Database &db);

struct AccountPeriod {
    int year = 0;
    int month = 0;
    PeriodRange range;
};

// The account's current period; empty period fields are filled from its start
// date (today when none) and written back. Throws DbError for an unknown account.
AccountPeriod AccountPeriodRange(Database &db, const QString &accountId);
