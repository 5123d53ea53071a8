/*
 * Builds the daily journal summary, the funds report and the balance chart from bankinfo and
 * charge_inout, and lays the first two out as print tables. Each calculation starts from the
 * accounts' begin_money, adds receipts minus payments dated before the period, then applies the
 * movements inside it. The database does the grouping, and the results are matched in memory by
 * day or account id, so a missing group counts as no movement. BalanceSeries takes its openings
 * from FundReport, so chart and report start from the same figures. flowColumns and addFlow are a
 * pair: one writes the four aggregate columns, the other reads them by position.
 */
#include "JournalSummary.h"

#include "PinyinOrder.h"
#include "data/Database.h"

#include <QHash>
#include <QMap>

namespace {
// The movement of one group, a day or an account. A default Flow means no movement, which the
// lookups below rely on when a key is absent.
struct Flow {
    Money in, out;
    int inNum = 0, outNum = 0;
};

// The column order is a contract with addFlow: receipt sum, payment sum, receipt count, payment
// count. A line with in_money 500 and out_money 0 adds one to the receipt count and nothing to the
// payment count.
QString flowColumns(Database &db)
{
    return QStringLiteral("%1, %2, %3, %4")
        .arg(db.sumMoney(QStringLiteral("in_money")), db.sumMoney(QStringLiteral("out_money")),
             QStringLiteral("SUM(CASE WHEN in_money <> 0 THEN 1 ELSE 0 END)"),
             QStringLiteral("SUM(CASE WHEN out_money <> 0 THEN 1 ELSE 0 END)"));
}

// `first` is the result column where the four values of flowColumns begin, 1 in both callers
// because the group key sits in column 0. The values are added, not assigned, so two result rows
// with the same key merge instead of the later one winning.
void addFlow(Flow &f, const QSqlQuery &q, int first)
{
    f.in += Money::fromDb(q.value(first));
    f.out += Money::fromDb(q.value(first + 1));
    f.inNum += q.value(first + 2).toInt();
    f.outNum += q.value(first + 3).toInt();
}
} // namespace

// Works out one opening balance, then rolls it forward day by day. Each row's closing becomes the
// next day's opening, so the days must be visited in ascending order without a gap.
QList<DaySummaryRow> DailySummary(Database &db, const QString &accountId, QDate from, QDate to, bool skipEmpty)
{
    QList<DaySummaryRow> rows;
    // An invalid or reversed range gives an empty list before any statement runs.
    if (!from.isValid() || !to.isValid() || to < from)
        return rows;
    // The condition stands last in both journal statements, so the account id must also be bound
    // last, after the dates.
    const QString bankCond = accountId.isEmpty() ? QString() : QStringLiteral(" AND bank_id = ?");
    QVariantList params{from.startOfDay()};
    if (!accountId.isEmpty())
        params << accountId;

    // Opening: the accounts' opening balances plus every line before the start.
    Money balance = Money::fromDb(db.scalar(
        QStringLiteral("SELECT %1 FROM bankinfo%2")
            .arg(db.sumMoney(QStringLiteral("begin_money")),
                 accountId.isEmpty() ? QString() : QStringLiteral(" WHERE id = ?")),
        accountId.isEmpty() ? QVariantList() : QVariantList{accountId}));
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM charge_inout WHERE inout_date < ?%3")
                                  .arg(db.sumMoney(QStringLiteral("in_money")),
                                       db.sumMoney(QStringLiteral("out_money")), bankCond),
                              params);
        if (q.next())
            balance += Money::fromDb(q.value(0)) - Money::fromDb(q.value(1));
    }

    // The range grouped by day in one read (a row per day with lines, not
    // per line); the days without lines are filled below.
    QVariantList rangeParams{from.startOfDay(), to.addDays(1).startOfDay()};
    if (!accountId.isEmpty())
        rangeParams << accountId;
    // Keyed by Julian day, a plain integer that the fill loop can compute for any date.
    QHash<qint64, Flow> byDay;
    byDay.reserve(int(from.daysTo(to)) + 1);
    const QString day = db.dayOf(QStringLiteral("inout_date"));
    // The upper bound is the start of the day after `to` and is excluded. For a period ending on
    // 31 March the test is "before 1 April 00:00", so a line stamped 31 March 18:30 still counts.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM charge_inout WHERE inout_date >= ? AND inout_date < ?%3 GROUP BY %1")
                              .arg(day, flowColumns(db), bankCond),
                          rangeParams);
    while (q.next()) {
        // A group whose day can't be read as a date is passed over, as it has no place in the
        // calendar.
        const QDate d = Database::toDate(q.value(0));
        if (d.isValid())
            addFlow(byDay[d.toJulianDay()], q, 1);
    }

    // With an opening of 100, receipts of 50 and payments of 20, the first day closes at 130 and
    // the second opens at 130. A day without lines closes as it opened.
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const Flow f = byDay.value(d.toJulianDay());
        DaySummaryRow r;
        r.day = d;
        r.beginMoney = balance;
        r.inMoney = f.in;
        r.inNum = f.inNum;
        r.outMoney = f.out;
        r.outNum = f.outNum;
        r.endMoney = balance + f.in - f.out;
        balance = r.endMoney;
        // This comes after the balance has moved on. The skipped day's sums are zero, so the next
        // row shown still opens where the last one closed.
        if (skipEmpty && f.in.isZero() && f.out.isZero())
            continue;
        rows.append(r);
    }
    return rows;
}

// Reads the accounts first, then merges the earlier and current movements into them by bank id.
// The range isn't checked: when `to` is the day before `from`, both bounds of the movement read
// coincide and only openings result, which BalanceSeries uses.
QList<FundReportRow> FundReport(Database &db, QDate from, QDate to)
{
    QList<FundReportRow> rows;
    QSqlQuery a = db.exec(QStringLiteral("SELECT id, bank_name, is_bank, currency_name, opening_bank, bank_no, account_name, "
                                         "begin_money FROM bankinfo"));
    while (a.next()) {
        FundReportRow r;
        r.bankId = a.value(0).toString();
        r.bankName = a.value(1).toString();
        r.isBank = a.value(2).toString();
        r.currencyName = a.value(3).toString();
        r.openingBank = a.value(4).toString();
        r.bankNo = a.value(5).toString();
        r.accountName = a.value(6).toString();
        r.beginMoney = Money::fromDb(a.value(7));
        rows.append(r);
    }
    SortByPinyin(rows, [](const FundReportRow &r) { return r.isBank; }, [](const FundReportRow &r) { return r.bankName; });

    // Receipts minus payments before the period, per account.
    QHash<QString, Money> before;
    QSqlQuery b = db.exec(QStringLiteral("SELECT bank_id, %1, %2 FROM charge_inout WHERE inout_date < ? GROUP BY bank_id")
                              .arg(db.sumMoney(QStringLiteral("in_money")), db.sumMoney(QStringLiteral("out_money"))),
                          {from.startOfDay()});
    while (b.next())
        before.insert(b.value(0).toString(), Money::fromDb(b.value(1)) - Money::fromDb(b.value(2)));
    QHash<QString, Flow> flows;
    QSqlQuery f = db.exec(QStringLiteral("SELECT bank_id, %1 FROM charge_inout WHERE inout_date >= ? AND inout_date < ? "
                                         "GROUP BY bank_id")
                              .arg(flowColumns(db)),
                          {from.startOfDay(), to.addDays(1).startOfDay()});
    while (f.next())
        addFlow(flows[f.value(0).toString()], f, 1);

    // The opening must be complete before the closing is taken from it. With begin_money 1000,
    // earlier movements of 200, receipts of 300 and payments of 100, the row opens at 1200 and
    // closes at 1400.
    for (FundReportRow &r : rows) {
        r.beginMoney += before.value(r.bankId);
        const Flow fl = flows.value(r.bankId);
        r.inMoney = fl.in;
        r.inNum = fl.inNum;
        r.outMoney = fl.out;
        r.outNum = fl.outNum;
        r.endMoney = r.beginMoney + fl.in - fl.out;
    }
    return rows;
}

QList<AccountBalanceSeries> BalanceSeries(Database &db, QDate from, QDate to)
{
    QList<AccountBalanceSeries> out;
    if (!from.isValid() || !to.isValid() || to < from)
        return out;
    const QList<FundReportRow> accounts = FundReport(db, from, from.addDays(-1)); // openings only
    QHash<QString, QHash<qint64, Money>> moves; // account -> day -> receipts - payments
    const QString day = db.dayOf(QStringLiteral("inout_date"));
    QSqlQuery q = db.exec(QStringLiteral("SELECT bank_id, %1, %2, %3 FROM charge_inout WHERE inout_date >= ? AND inout_date < ? "
                                         "GROUP BY bank_id, %1 ORDER BY bank_id")
                              .arg(day, db.sumMoney(QStringLiteral("in_money")), db.sumMoney(QStringLiteral("out_money"))),
                          {from.startOfDay(), to.addDays(1).startOfDay()});
    QString lastAccount;
    // Points at the inner hash of the current account, saving a lookup per row. Inserting another
    // account may move the hashes inside `moves`, so the pointer is fetched again whenever the
    // account changes and never used across such an insertion.
    QHash<qint64, Money> *days = nullptr;
    while (q.next()) {
        const QDate d = Database::toDate(q.value(1));
        if (!d.isValid())
            continue;
        const QString account = q.value(0).toString();
        if (!days || account != lastAccount) {
            days = &moves[account];
            lastAccount = account;
        }
        (*days)[d.toJulianDay()] += Money::fromDb(q.value(2)) - Money::fromDb(q.value(3));
    }
    for (const FundReportRow &a : accounts) {
        AccountBalanceSeries s{a.bankId, a.bankName, {}};
        Money balance = a.beginMoney;
        // The first day appears twice, as opening and as closing, so a period of 3 days gives 4
        // points.
        s.points.append({from, balance});
        const QHash<qint64, Money> days = moves.value(a.bankId);
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            balance += days.value(d.toJulianDay());
            s.points.append({d, balance});
        }
        out.append(s);
    }
    return out;
}

// Fields and row values are matched by position only. A field added, removed or moved here needs
// the same change in the row list below.
PrintTable DaySummaryTable(const QList<DaySummaryRow> &rows)
{
    PrintTable t;
    t.addField(QStringLiteral("inout_date"), PrintFieldKind::Date);
    t.addField(QStringLiteral("begin_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("in_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("out_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("io_type"));
    t.addField(QStringLiteral("end_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("in_num"), PrintFieldKind::Number);
    t.addField(QStringLiteral("out_num"), PrintFieldKind::Number);
    for (const DaySummaryRow &r : rows)
        t.rows.append({r.day, r.beginMoney.toDb(), r.inMoney.toDb(),
                       r.outMoney.toDb(), r.ioType(), r.endMoney.toDb(), r.inNum, r.outNum});
    return t;
}

// Values follow the field order, as in DaySummaryTable. io_type1 is the direction of the opening
// balance and io_type2 that of the closing one.
PrintTable FundReportTable(const QList<FundReportRow> &rows)
{
    PrintTable t;
    for (const char *f : {"bank_id", "bank_name", "is_bank", "currency_name", "opening_bank", "bank_no", "account_name"})
        t.addField(QString::fromLatin1(f));
    t.addField(QStringLiteral("begin_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("io_type1"));
    t.addField(QStringLiteral("in_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("in_num"), PrintFieldKind::Number);
    t.addField(QStringLiteral("out_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("out_num"), PrintFieldKind::Number);
    t.addField(QStringLiteral("end_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("io_type2"));
    for (const FundReportRow &r : rows)
        t.rows.append({r.bankId, r.bankName, r.isBank, r.currencyName, r.openingBank, r.bankNo, r.accountName,
                       r.beginMoney.toDb(), DirectionText(r.beginMoney), r.inMoney.toDb(),
                       r.inNum, r.outMoney.toDb(), r.outNum, r.endMoney.toDb(),
                       DirectionText(r.endMoney)});
    return t;
}

// A single set of named values rather than a list of rows. The dates go in as text, so their
// format is fixed here.
PrintTable PeriodParams(QDate from, QDate to)
{
    PrintTable t;
    t.single = true;
    t.set(QStringLiteral("beginDate"), from.toString(QStringLiteral("yyyy-MM-dd")));
    t.set(QStringLiteral("endDate"), to.toString(QStringLiteral("yyyy-MM-dd")));
    return t;
}
