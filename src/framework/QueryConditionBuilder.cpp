/*
 * Turns the choices of a voucher query into one SQL condition with bound values. The date choice
 * first becomes a half-open day range, where the period end day decides what the current period
 * is; the other inputs then add their conditions in turn, and those left empty add nothing. Each
 * placeholder is added together with its value, so the two stay in the same order. The database is
 * read only for the period option and the account list; the rest depends on its arguments alone,
 * today's date included.
 */
#include "QueryConditionBuilder.h"

#include "SqlLike.h"

#include "data/Options.h"

namespace {
const QString kAll = QStringLiteral("全部");

// Text of blanks only counts as no choice. The test trims a copy, so callers trim again when they
// bind the value.
bool chosen(const QString &text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && t != kAll;
}

void add(SqlCondition &cond, const QString &sql, const QVariant &value)
{
    cond = cond && SqlCondition{sql, {value}};
}
} // namespace

Period CurrentQueryPeriod(QDate today, int periodEndDay)
{
    if (periodEndDay >= 1 && periodEndDay <= 31) {
        // [day D of last month, day D of this month); day D of a short month
        // is its last day. Counting back from the previous month's day D
        // (not "last day minus a month") keeps periods from overlapping.
        auto dayD = [periodEndDay](QDate monthStart) {
            return monthStart.addDays(qMin(periodEndDay, monthStart.daysInMonth()) - 1);
        };
        // With D = 31 and today 10 March 2023 this gives 28 February to 30 March; any day in April
        // gives 31 March to 29 April, which follows on without a gap.
        const QDate thisMonth(today.year(), today.month(), 1);
        return {dayD(thisMonth.addMonths(-1)), dayD(thisMonth).addDays(-1)};
    }
    const QDate first(today.year(), today.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

int PeriodEndDayOption(Database &db)
{
    bool ok = false;
    const int d = GetOption(db, QStringLiteral("每期结束日期")).trimmed().toInt(&ok);
    // Text that is not a number gives 0, which CurrentQueryPeriod() takes as the calendar month.
    return ok ? d : 0;
}

DateRange DateRangeFor(const VoucherQueryInput &in, QDate today, int periodEndDay)
{
    switch (in.dateChoice) {
    case DateChoice::ByMonth: {
        const QDate start(in.year, in.month, 1);
        return {start, start.addMonths(1)};
    }
    case DateChoice::ByRange:
        // The last day typed is included, so the exclusive end is the day after it.
        return {in.from, in.to.addDays(1)};
    case DateChoice::CurrentPeriod: {
        const Period p = CurrentQueryPeriod(today, periodEndDay);
        return {p.first, p.last.addDays(1)};
    }
    case DateChoice::CurrentYear:
    default:
        return {QDate(today.year(), 1, 1), QDate(today.year() + 1, 1, 1)};
    }
}

SqlCondition BuildVoucherCondition(const VoucherQueryInput &in, QDate today, int periodEndDay)
{
    const DateRange range = DateRangeFor(in, today, periodEndDay);
    SqlCondition c{QStringLiteral("ci.inout_date >= ? AND ci.inout_date < ?"),
                   {range.start.startOfDay(), range.end.startOfDay()}};
    if (!in.accountId.isEmpty())
        add(c, QStringLiteral("ci.bank_id = ?"), in.accountId);
    if (chosen(in.voucherWord))
        add(c, QStringLiteral("ci.voucher_word = ?"), in.voucherWord.trimmed());
    if (chosen(in.summary))
        c = c && LikeContains(QStringLiteral("ci.summary"), in.summary.trimmed());
    if (chosen(in.subject))
        add(c, QStringLiteral("ci.charge_type = ?"), in.subject.trimmed());
    if (chosen(in.payType))
        add(c, QStringLiteral("ci.pay_type = ?"), in.payType.trimmed());
    if (chosen(in.project))
        add(c, QStringLiteral("ci.project = ?"), in.project.trimmed());
    if (chosen(in.auxSubject))
        add(c, QStringLiteral("ci.subject = ?"), in.auxSubject.trimmed());
    // FlowChoice::All adds nothing, and a voucher with positive amounts in both columns passes
    // either of the other choices.
    if (in.flow == FlowChoice::In)
        c = c && SqlCondition{QStringLiteral("COALESCE(ci.in_money, 0) > 0"), {}};
    else if (in.flow == FlowChoice::Out)
        c = c && SqlCondition{QStringLiteral("COALESCE(ci.out_money, 0) > 0"), {}};
    if (!in.handlerId.isEmpty())
        add(c, QStringLiteral("ci.busiuser_id = ?"), in.handlerId);
    if (!in.deptId.isEmpty())
        add(c, QStringLiteral("ci.dept_id = ?"), in.deptId);
    if (!in.clientId.isEmpty())
        add(c, QStringLiteral("ci.client_id = ?"), in.clientId);
    return c;
}

QList<QPair<QString, QString>> QueryAccountChoices(Database &db)
{
    QList<QPair<QString, QString>> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, bank_name FROM bankinfo ORDER BY is_bank, bank_name"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}
