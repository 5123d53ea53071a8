#pragma once

#include "funds/AccountPeriod.h"

class Database;

// The period a statistics window starts with. With closing day D (1..30) the
// period ends on day min(D - 1, month length) of this month, or on the last
// day of the previous month when D is 1, and starts the day after the
// previous period ended, so periods follow each other without overlap or gap.
// D = 0 gives the calendar month.
PeriodRange DefaultStatPeriod(QDate today, int endDay);
// The same under the set's "每期结束日期" and the server's day.
PeriodRange DefaultStatPeriod(Database &db);
