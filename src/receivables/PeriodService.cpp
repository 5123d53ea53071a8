/*
 * Stores definitions of recurring receivables and payables in account_period and turns chosen ones
 * into items in account_money. A definition is normalised when saved, read back as a whole row
 * through one shared reader, and finally passed to generation, which computes its date and copies
 * its amount and parties into a new item. Writes run inside a transaction, with the affected ids
 * watched before the change and logged before the commit. The object itself keeps no state besides
 * the database reference, so results depend on the stored rows and the arguments.
 */
#include "PeriodService.h"

#include "data/LoggedRows.h"
#include "data/Identifiers.h"
#include "data/RowWriter.h"

namespace {
// Column order for saving. The value list in save is matched to it by position, so a column added
// or moved here needs the same change there.
const QStringList kColumns = {QStringLiteral("io_type"),   QStringLiteral("period_type"), QStringLiteral("client_id"),
                              QStringLiteral("client_name"), QStringLiteral("pay_type"), QStringLiteral("dept_id"),
                              QStringLiteral("busiuser_id"), QStringLiteral("inout_day"), QStringLiteral("summary"),
                              QStringLiteral("inout_money"), QStringLiteral("note")};

// Blank text is trimmed before the test, but "全部" has to match exactly. The value is later bound
// as given, with any surrounding spaces.
bool isFilter(const QString &value)
{
    return !value.trimmed().isEmpty() && value != u"全部";
}

// Keeps "no day" apart from month end: an absent day is written as NULL, while 0 is written as the
// number 0.
QVariant dayValue(std::optional<int> day)
{
    return day ? QVariant(*day) : QVariant();
}

PeriodDefinition read(QSqlQuery &q)
{
    PeriodDefinition d;
    d.id = q.value(QStringLiteral("id")).toString();
    d.ioType = q.value(QStringLiteral("io_type")).toString();
    d.periodType = q.value(QStringLiteral("period_type")).toString();
    d.clientId = q.value(QStringLiteral("client_id")).toString();
    d.clientName = q.value(QStringLiteral("client_name")).toString();
    d.payType = q.value(QStringLiteral("pay_type")).toString();
    d.deptId = q.value(QStringLiteral("dept_id")).toString();
    d.busiuserId = q.value(QStringLiteral("busiuser_id")).toString();
    const QVariant day = q.value(QStringLiteral("inout_day"));
    // NULL and empty text both leave the day unset. Without this test toInt would turn them into
    // 0, which means month end.
    if (!day.isNull() && day.toString() != QString())
        d.inoutDay = day.toInt();
    d.summary = q.value(QStringLiteral("summary")).toString();
    d.inoutMoney = Money::fromDb(q.value(QStringLiteral("inout_money")));
    d.note = q.value(QStringLiteral("note")).toString();
    return d;
}
} // namespace

QStringList PeriodService::Cycles()
{
    return {QStringLiteral("每天"), QStringLiteral("每周"), QStringLiteral("每月"), QStringLiteral("每年")};
}

QString PeriodService::DayText(std::optional<int> day)
{
    if (!day)
        return {};
    return *day == 0 ? MonthEndText() : QString::number(*day);
}

ListQuery PeriodService::ListQueryOf(const PeriodFilter &f)
{
    ListQuery q;
    // The CASE gives the same texts as DayText, so a change to one belongs in the other. The left
    // joins keep definitions whose user or department row is missing, and WHERE 1 = 1 lets each
    // filter append its own AND.
    q.sql = QStringLiteral(
        "SELECT ap.id AS id, ap.client_id AS client_id, ap.client_name AS client_name, ap.pay_type AS pay_type, "
        "ap.dept_id AS dept_id, d.dept_name AS dept_name, ap.inout_day AS inout_day, "
        "CASE WHEN ap.inout_day IS NULL THEN '' WHEN ap.inout_day = 0 THEN '月末' "
        "ELSE CAST(ap.inout_day AS VARCHAR(2)) END AS inout_day_text, "
        "ap.summary AS summary, ap.period_type AS period_type, ap.inout_money AS inout_money, ap.io_type AS io_type, "
        "ap.busiuser_id AS busiuser_id, ap.note AS note, u.user_name AS busiuser_name FROM account_period ap "
        "LEFT JOIN userinfo u ON ap.busiuser_id = u.id LEFT JOIN deptinfo d ON ap.dept_id = d.id WHERE 1 = 1");
    if (isFilter(f.cycle)) {
        q.sql += QStringLiteral(" AND ap.period_type = ?");
        q.params << f.cycle;
    }
    if (isFilter(f.kind)) {
        q.sql += QStringLiteral(" AND ap.io_type = ?");
        q.params << f.kind;
    }
    if (isFilter(f.summary)) {
        q.sql += QStringLiteral(" AND ap.summary = ?");
        q.params << f.summary;
    }
    q.orderBy = QStringLiteral("client_id, id");
    return q;
}

std::optional<PeriodDefinition> PeriodService::load(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT * FROM account_period WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return read(q);
}

PeriodService::Result PeriodService::save(PeriodDefinition &d)
{
    if (d.clientId.trimmed().isEmpty())
        return {Input::Partner, QStringLiteral("请选择往来单位，否则无法保存数据！")};
    if (d.summary.trimmed().isEmpty())
        return {Input::Summary, QStringLiteral("请填写或选择摘要，否则无法保存数据！")};
    if (d.periodType.trimmed().isEmpty())
        return {Input::Cycle, QStringLiteral("请选择周期，否则无法保存数据！")};
    // Changes go to a copy, so a refused call leaves the caller's definition untouched; it
    // receives the new id and the normalised values only after the commit.
    PeriodDefinition next = d;
    // Any kind other than "2", including an empty one, is stored as receivable.
    if (next.ioType != u"2")
        next.ioType = QStringLiteral("1");
    if (next.periodType != u"每月")
        next.inoutDay.reset(); // the day box is only offered for monthly definitions
    const QVariantList values{next.ioType,     next.periodType, next.clientId,   next.clientName,
                              next.payType,    next.deptId,     next.busiuserId, dayValue(next.inoutDay),
                              next.summary,    QVariant::fromValue(next.inoutMoney), next.note};
    Transaction tx(db_);
    if (next.id.isEmpty())
        next.id = NewId(db_, QStringLiteral("Account_Period"));
    LoggedRows logged(db_, QStringLiteral("account_period"));
    logged.watch(next.id);
    // An update that reports 0 rows is followed by an insert under the same id. This serves new
    // definitions as well as an existing id whose row has since been deleted.
    if (UpdateRow(db_, QStringLiteral("account_period"), next.id, kColumns, values) == 0)
        InsertRow(db_, QStringLiteral("account_period"), next.id, kColumns, values);
    logged.log();
    tx.commit();
    d = next;
    return {};
}

void PeriodService::remove(const QString &id)
{
    Transaction tx(db_);
    LoggedRows logged(db_, QStringLiteral("account_period"));
    logged.watch(id);
    db_.exec(QStringLiteral("DELETE FROM account_period WHERE id = ?"), {id});
    logged.log();
    tx.commit();
}

std::vector<PeriodDefinition> PeriodService::choices(const QString &kind, const QString &cycle, const QString &summary)
{
    QString sql = QStringLiteral("SELECT * FROM account_period WHERE 1 = 1");
    QVariantList params;
    if (isFilter(cycle)) {
        sql += QStringLiteral(" AND period_type = ?");
        params << cycle;
    }
    // Unlike the other two filters, the kind is always applied and compared literally, so an empty
    // kind or "全部" does not widen the list.
    sql += QStringLiteral(" AND io_type = ?");
    params << kind;
    if (isFilter(summary)) {
        sql += QStringLiteral(" AND summary = ?");
        params << summary;
    }
    sql += QStringLiteral(" ORDER BY client_id, id");
    std::vector<PeriodDefinition> rows;
    QSqlQuery q = db_.exec(sql, params);
    while (q.next())
        rows.push_back(read(q));
    return rows;
}

QDate PeriodService::ItemDate(std::optional<int> day, QDate runDay)
{
    if (!day)
        return runDay;
    const QDate first(runDay.year(), runDay.month(), 1);
    // Stepping back from the first of the next month handles month lengths and leap years: a run
    // on 2024-02-10 gives 2024-03-01 less one day, 2024-02-29.
    if (*day == 0)
        return first.addMonths(1).addDays(-1);
    const QDate date(runDay.year(), runDay.month(), *day);
    // A missing day is not moved to the month's end: day 31 with a run on April 15 gives April 15,
    // not April 30.
    return date.isValid() ? date : runDay;
}

QStringList PeriodService::generate(const std::vector<PeriodDefinition> &chosen, const QString &kind,
                                    const QString &operatorId, QDate runDay)
{
    static const QStringList columns = {
        QStringLiteral("io_type"),      QStringLiteral("client_id"),    QStringLiteral("client_name"),
        QStringLiteral("dept_id"),      QStringLiteral("busiuser_id"),  QStringLiteral("pay_type"),
        QStringLiteral("summary"),      QStringLiteral("bill_type"),    QStringLiteral("ought_money"),
        QStringLiteral("inout_money"),  QStringLiteral("haved_money"),  QStringLiteral("state"),
        QStringLiteral("handleuser_id"), QStringLiteral("handledate"),  QStringLiteral("inout_date"),
        QStringLiteral("note")};
    QStringList ids;
    if (chosen.empty())
        return ids;
    Transaction tx(db_);
    const QDate today = db_.ServerNow().date();
    if (!runDay.isValid())
        runDay = today;
    // All ids are drawn in one call, and keys[i] belongs to chosen[i], which keeps the returned
    // ids in the order of the definitions.
    const QStringList keys = NewIds(db_, QStringLiteral("Account_Money"), int(chosen.size()));
    LoggedRows logged(db_, QStringLiteral("account_money"));
    logged.watch(keys);
    for (size_t i = 0; i < chosen.size(); ++i) {
        const PeriodDefinition &d = chosen[i];
        // Each entry yields one item whatever its cycle, and an entry listed twice yields two. The
        // kind comes from the argument, not from the definition. For an amount of 500, ought_money
        // and inout_money are both 500 and haved_money is 0. The entry date stays the server's
        // today even when runDay lies in another month; only inout_date follows runDay.
        InsertRow(db_, QStringLiteral("account_money"), keys[int(i)], columns,
                  {kind, d.clientId, d.clientName, d.deptId, d.busiuserId, d.payType, d.summary,
                   QStringLiteral("其他"), QVariant::fromValue(d.inoutMoney), QVariant::fromValue(d.inoutMoney),
                   QVariant::fromValue(Money()), QStringLiteral("0"), operatorId, today,
                   ItemDate(d.inoutDay, runDay), QString()});
        ids << keys[int(i)];
    }
    logged.log();
    tx.commit();
    return ids;
}
