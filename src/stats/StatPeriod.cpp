/*
 * Works out the default statistics period from a date and a closing day, or from the server's date
 * and the configured closing day.
 */
#include "StatPeriod.h"

#include "data/Database.h"

namespace {
// Last day of the period of the month holding `day`.
QDate periodEnd(QDate firstOfMonth, int endDay)
{
    if (endDay == 1)
        return firstOfMonth.addDays(-1);
    return QDate(firstOfMonth.year(), firstOfMonth.month(), qMin(endDay - 1, firstOfMonth.daysInMonth()));
}
} // namespace

PeriodRange DefaultStatPeriod(QDate today, int endDay)
{
    const QDate first(today.year(), today.month(), 1);
    if (endDay < 1 || endDay > 30)
        return {first, first.addMonths(1).addDays(-1)};
    // With closing day 26, any day in March 2023 gives 26 February to 25 March.
    return {periodEnd(first.addMonths(-1), endDay).addDays(1), periodEnd(first, endDay)};
}

PeriodRange DefaultStatPeriod(Database &db)
{
    return DefaultStatPeriod(db.ServerNow().date(), PeriodEndDay(db));
}
