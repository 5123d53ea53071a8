#include "ClosingService.h"

#include "data/LoggedRows.h"
#include "data/Identifiers.h"
#include "data/RowLocks.h"
#include "funds/VoucherService.h"

namespace {
// Audits the account's saved vouchers before the moment.
void auditBefore(Database &db, const QString &accountId, const QDateTime &end)
{
    AuditVouchers(db, QStringLiteral("bank_id = ? AND inout_date < ?"), {accountId, end});
}
} // namespace

QString ClosingService::PeriodNumber(int year, int month)
{
    // The month is padded to two digits: 2024 and 3 give "202403".
    return QStringLiteral("%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

void ClosingService::NextPeriod(int &year, int &month)
{
    // December rolls over into the next year: 2024/12 becomes 2025/1.
    if (month >= 12) {
        ++year;
        month = 1;
    } else {
        ++month;
    }
}

void ClosingService::PreviousPeriod(int &year, int &month)
{
    // January goes back to December of the year before: 2025/1 becomes 2024/12.
    if (month <= 1) {
        --year;
        month = 12;
    } else {
        --month;
    }
}

int ClosingService::unauditedInPeriod(const QString &accountId, const AccountPeriod &p)
{
    // Counts state '1' from the period's first moment up to, but not including, its end; older
    // vouchers still in that state are not counted here.
    return db_.scalar(QStringLiteral("SELECT count(id) FROM charge_inout WHERE state = '1' AND bank_id = ? "
                                     "AND inout_date >= ? AND inout_date < ?"),
                      {accountId, p.range.startMoment(), p.range.endExclusive()}).toInt();
}

bool ClosingService::movePeriod(const QString &accountId, const AccountPeriod &shown, int year, int month, int lastYear,
                                int lastMonth, bool stampClosing)
{
    if (beforePeriodMove)
        beforePeriodMove();
    // Only the period the operator saw moves: a second workstation cannot
    // move it twice.
    QString sql = QStringLiteral("UPDATE bankinfo SET account_year = ?, account_month = ?, account_year_last = ?, "
                                 "account_month_last = ?");
    QVariantList params{year, month, lastYear, lastMonth};
    if (stampClosing) {
        sql += QStringLiteral(", last_date = ?");
        params << db_.ServerNow();
    }
    sql += QStringLiteral(" WHERE id = ? AND account_year = ? AND account_month = ?");
    params << accountId << shown.year << shown.month;
    LoggedRows logged(db_, QStringLiteral("bankinfo"));
    logged.watch(accountId);
    const bool moved = db_.execCount(sql, params) > 0;
    logged.log();
    return moved;
}

ClosingService::Outcome ClosingService::closeAccount(const QString &accountId, const AccountPeriod &shown,
                                                     const QString &operatorName)
{
    const QString name = db_.scalar(QStringLiteral("SELECT bank_name FROM bankinfo WHERE id = ?"), {accountId}).toString();
    try {
        Transaction tx(db_);
        // Under the account's lock no voucher can be saved into the period
        // between the audit and the move: whatever is there now is audited.
        LockFundAccounts(db_, {accountId});
        auditBefore(db_, accountId, shown.range.endExclusive());
        const QString closingId = NewId(db_, QStringLiteral("CheckOut"));
        LoggedRows closing(db_, QStringLiteral("checkout"));
        closing.watch(closingId);
        db_.exec(QStringLiteral("INSERT INTO checkout (id, bank_id, checkout_date, checkout_user, account_year, account_month, "
                                "account_date) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {closingId, accountId, db_.ServerNow(), operatorName, shown.year, shown.month,
                  QStringLiteral("%1 ~ %2").arg(shown.range.start.toString(QStringLiteral("yyyy-MM-dd")),
                                                shown.range.end.toString(QStringLiteral("yyyy-MM-dd")))});
        closing.log();
        int year = shown.year, month = shown.month;
        NextPeriod(year, month);
        if (!movePeriod(accountId, shown, year, month, shown.year, shown.month, true))
            return {false, QStringLiteral("账户：%1 的当前帐期已被其他用户更改，请刷新后再结帐！").arg(name)};
        tx.commit();
    } catch (const DbError &) {
        return {false, QStringLiteral("结帐失败，请检查数据！")};
    }
    return {true, QStringLiteral("账户：%1 第%2期已结帐").arg(name, PeriodNumber(shown.year, shown.month))};
}

ClosingService::Outcome ClosingService::closeAll(const QString &)
{
    QStringList ids;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id FROM bankinfo ORDER BY id"));
    while (q.next())
        ids << q.value(0).toString();
    try {
        for (const QString &id : ids) {
            Transaction tx(db_);
            LockFundAccounts(db_, {id});
            const AccountPeriod p = AccountPeriodRange(db_, id);
            auditBefore(db_, id, p.range.endExclusive());
            int year = p.year, month = p.month;
            NextPeriod(year, month);
            movePeriod(id, p, year, month, p.year, p.month, true);
            tx.commit();
        }
    } catch (const DbError &) {
        return {false, QStringLiteral("结帐失败，请检查数据！")};
    }
    return {true, QStringLiteral("所有账户已经全部结账到下一个帐期！")};
}

ClosingService::Outcome ClosingService::reopen(const QString &accountId, const AccountPeriod &shown)
{
    const QString name = db_.scalar(QStringLiteral("SELECT bank_name FROM bankinfo WHERE id = ?"), {accountId}).toString();
    int year = shown.year, month = shown.month;
    PreviousPeriod(year, month);
    // The last period has to go back as well: with 2025/1 shown, the account returns to 2024/12
    // and its last period becomes 2024/11.
    int lastYear = year, lastMonth = month;
    PreviousPeriod(lastYear, lastMonth);
    try {
        Transaction tx(db_);
        // Passing false leaves last_date, the time of the latest closing, untouched. Vouchers keep
        // their audited state, as only bankinfo is written.
        if (!movePeriod(accountId, shown, year, month, lastYear, lastMonth, false))
            return {false, QStringLiteral("账户：%1 的当前帐期已被其他用户更改，请刷新后再操作！").arg(name)};
        tx.commit();
    } catch (const DbError &) {
        return {false, QStringLiteral("结帐失败，请检查数据！")};
    }
    return {true, QStringLiteral("账户：%1 已经反结帐到第%2期").arg(name, PeriodNumber(year, month))};
}

QString ClosingService::EarlyClosingWarning(const AccountPeriod &period, QDate today)
{
    // An empty text means no warning. On the period's last day the warning still appears, since
    // that day is not over.
    if (!period.range.end.isValid() || today > period.range.end)
        return {};
    // Before the period has begun, its first day is used, so days outside it are not counted.
    const QDate from = qMax(today, period.range.start);
    // Both ends count: for a period ending 31 March, on 29 March daysTo() gives 2 and the text
    // says 3 days.
    const qint64 days = from.daysTo(period.range.end) + 1;
    return QStringLiteral("注意：本期还没有结束，还有%1天（%2至%3）；结帐后这些天的凭证将不能再录入本期。")
        .arg(days)
        .arg(from.toString(QStringLiteral("M月d日")), period.range.end.toString(QStringLiteral("M月d日")));
}
