/*
 * Works out the date range of an accounting month, either the calendar month or one closing on a
 * fixed day, and finds the current period of a fund account. An account lacking a valid year or
 * month gets one derived and stored, so reading a period can write to bankinfo.
 */
#include "AccountPeriod.h"

#include "data/Options.h"

namespace {
QDate dayOfMonth(int year, int month, int day)
{
    const QDate first(year, month, 1);
    // Day 31 in February 2023 becomes the 28th.
    return QDate(year, month, qMin(day, first.daysInMonth()));
}
} // namespace

PeriodRange PeriodOf(int year, int month, int endDay)
{
    if (endDay <= 0) {
        const QDate first(year, month, 1);
        return {first, first.addMonths(1).addDays(-1)};
    }
    const QDate end = dayOfMonth(year, month, endDay);
    const QDate previousMonth = QDate(year, month, 1).addMonths(-1);
    // Starts the day after the previous month's end, so periods neither overlap nor leave gaps:
    // day 25 for March 2024 gives 26 February to 25 March.
    const QDate start = dayOfMonth(previousMonth.year(), previousMonth.month(), endDay).addDays(1);
    return {start, end};
}

int PeriodEndDay(Database &db)
{
    bool ok = false;
    const int day = GetOption(db, OptionNames::PeriodEndDay).trimmed().toInt(&ok);
    // Text that is no number from 1 to 31 gives 0, which PeriodOf takes as the calendar month.
    return ok && day > 0 && day <= 31 ? day : 0;
}

AccountPeriod AccountPeriodRange(Database &db, const QString &accountId)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT account_year, account_month, begin_date FROM bankinfo WHERE id = ?"),
                          {accountId});
    if (!q.next())
        throw DbError(QStringLiteral("资金账户不存在"));
    AccountPeriod p;
    const bool missingYear = q.value(0).isNull() || q.value(0).toInt() <= 0;
    const bool missingMonth = q.value(1).isNull() || q.value(1).toInt() < 1 || q.value(1).toInt() > 12;
    p.year = q.value(0).toInt();
    p.month = q.value(1).toInt();
    if (missingYear || missingMonth) {
        QDate from = Database::toDate(q.value(2));
        if (!from.isValid())
            from = db.ServerNow().date();
        // Only the invalid part is replaced: year 2024, month 0 and begin_date 2023-05-10 give
        // 2024-05.
        if (missingYear)
            p.year = from.year();
        if (missingMonth)
            p.month = from.month();
        db.exec(QStringLiteral("UPDATE bankinfo SET account_year = ?, account_month = ? WHERE id = ?"),
                {p.year, p.month, accountId});
    }
    p.range = PeriodOf(p.year, p.month, PeriodEndDay(db));
    return p;
}
