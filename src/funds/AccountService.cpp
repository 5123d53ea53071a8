/*
 * Reads, saves, deletes, enables and disables the fund accounts kept in the bankinfo table. Reads
 * share one SELECT text and one row mapper. Each write runs in a Transaction with a LoggedRows
 * that watches the row before the statement and logs after it, just ahead of the commit. A refusal
 * comes back as a Result naming the input at fault with a message for the operator, and an empty
 * Result means success. Enabling and disabling have their own path and do not go through save.
 */
#include "AccountService.h"

#include "RunningBalance.h"

#include "data/LoggedRows.h"
#include "data/Identifiers.h"
#include "data/Lookups.h"
#include "data/RowLocks.h"
#include "data/RowWriter.h"

#include <QSqlRecord>

namespace {

// fromRow reads these columns by position, so a column added, dropped or moved here must be
// matched there. For example, row_version is the nineteenth column and is read as value(18). The
// text ends after the table name so that callers can append WHERE and ORDER BY.
const QString kSelect = QStringLiteral(
    "SELECT id, bank_name, is_bank, state, begin_date, begin_money, begin_inmoney, begin_outmoney, account_money, "
    "currency_name, account_name, opening_bank, bank_no, account_year, account_month, account_year_last, "
    "account_month_last, last_date, row_version FROM bankinfo");

FundAccount fromRow(const QSqlQuery &q)
{
    FundAccount a;
    a.id = q.value(0).toString();
    a.bankName = q.value(1).toString();
    a.isBank = q.value(2).toString();
    a.state = q.value(3).toString();
    a.beginDate = Database::toDate(q.value(4));
    a.beginMoney = Money::fromDb(q.value(5));
    a.beginInMoney = Money::fromDb(q.value(6));
    a.beginOutMoney = Money::fromDb(q.value(7));
    a.accountMoney = Money::fromDb(q.value(8));
    a.currencyName = q.value(9).toString();
    a.accountName = q.value(10).toString();
    a.openingBank = q.value(11).toString();
    a.bankNo = q.value(12).toString();
    a.accountYear = q.value(13).toInt();
    a.accountMonth = q.value(14).toInt();
    a.accountYearLast = q.value(15).toInt();
    a.accountMonthLast = q.value(16).toInt();
    a.lastDate = Database::toDateTime(q.value(17));
    a.rowVersion = RowVersionOf(q.value(18));
    return a;
}

std::vector<FundAccount> rows(QSqlQuery q)
{
    std::vector<FundAccount> out;
    while (q.next())
        out.push_back(fromRow(q));
    return out;
}

// Stores an unset year or month as NULL. fromRow reads NULL back as 0, so "not set" survives the
// round trip.
QVariant nullableInt(int v)
{
    return v > 0 ? QVariant(v) : QVariant();
}

} // namespace

// Only fills a struct; nothing is stored and id stays empty until save assigns one. A cash account
// takes the company name as its account name, while a bank account leaves it blank, and save
// refuses a blank one.
FundAccount AccountService::newAccount(bool bank, const QString &companyName)
{
    FundAccount a;
    a.isBank = bank ? QStringLiteral("1") : QStringLiteral("0");
    a.beginDate = db_.ServerNow().date();
    if (!bank)
        a.accountName = companyName;
    return a;
}

std::optional<FundAccount> AccountService::load(const QString &id)
{
    QSqlQuery q = db_.exec(kSelect + QStringLiteral(" WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return fromRow(q);
}

std::optional<FundAccount> AccountService::findByName(const QString &bankName)
{
    // Where several accounts share the name, the order makes the one with the lowest id the
    // answer.
    QSqlQuery q = db_.exec(kSelect + QStringLiteral(" WHERE bank_name = ? ORDER BY id"), {bankName});
    if (!q.next())
        return std::nullopt;
    return fromRow(q);
}

std::vector<FundAccount> AccountService::list(Filter filter)
{
    switch (filter) {
    case Filter::Cash: return rows(db_.exec(kSelect + QStringLiteral(" WHERE is_bank = '0' ORDER BY id")));
    case Filter::Bank: return rows(db_.exec(kSelect + QStringLiteral(" WHERE is_bank = '1' ORDER BY id")));
    case Filter::All: break;
    }
    return rows(db_.exec(kSelect + QStringLiteral(" ORDER BY id")));
}

// Builds the same selection as list but does not run it. The order is kept apart in orderBy
// instead of being part of the SQL text.
ListQuery AccountService::ListQueryOf(Filter filter)
{
    ListQuery q;
    q.sql = QStringLiteral("SELECT * FROM bankinfo");
    if (filter == Filter::Cash)
        q.sql += QStringLiteral(" WHERE is_bank = '0'");
    else if (filter == Filter::Bank)
        q.sql += QStringLiteral(" WHERE is_bank = '1'");
    q.orderBy = QStringLiteral("id");
    return q;
}

// A kind other than "0" or "1" selects both cash and bank accounts. "WHERE 1 = 1" lets each
// condition start with AND: kind "1" without disabled accounts gives "WHERE 1 = 1 AND is_bank = ?
// AND state = '1' ORDER BY id".
std::vector<FundAccount> AccountService::forVouchers(const QString &kind, bool includeDisabled)
{
    QString sql = kSelect + QStringLiteral(" WHERE 1 = 1");
    QVariantList params;
    if (kind == u"0" || kind == u"1") {
        sql += QStringLiteral(" AND is_bank = ?");
        params << kind;
    }
    if (!includeDisabled)
        sql += QStringLiteral(" AND state = '1'");
    return rows(db_.exec(sql + QStringLiteral(" ORDER BY id"), params));
}

// Inserts or updates the account, depending on whether a row with its id is found. All work is
// done on the copy next, and the caller's struct is assigned only after the commit, so a refused
// save leaves the operator's input as it was.
AccountService::Result AccountService::save(FundAccount &a)
{
    if (a.bankName.trimmed().isEmpty())
        return {Input::BankName, QStringLiteral("您没有填写账户名称，请填写后再保存资金账户信息！")};
    if (a.accountName.trimmed().isEmpty())
        return {Input::AccountName, a.isBankAccount()
                                        ? QStringLiteral("您没有填写开户名（将显示在账簿上），请填写后再保存资金账户信息！")
                                        : QStringLiteral("您没有填写单位名称（将显示账簿上），请填写后再保存资金账户信息！")};

    Transaction tx(db_);
    FundAccount next = a;
    // The first period comes from the opening date, or from the server's today when there is none.
    // An opening date of 2024-03-15 with no period set gives year 2024 and month 3.
    const QDate from = next.beginDate.isValid() ? next.beginDate : db_.ServerNow().date();
    if (next.accountYear <= 0)
        next.accountYear = from.year();
    if (next.accountMonth <= 0)
        next.accountMonth = from.month();
    if (next.isBank.trimmed().isEmpty())
        next.isBank = QStringLiteral("0");
    if (next.state.isEmpty())
        next.state = QStringLiteral("1");

    std::optional<FundAccount> stored;
    if (!next.id.trimmed().isEmpty()) {
        // The lock comes before the read, so the version, voucher and balance checks below work on
        // a row read under the lock.
        LockFundAccounts(db_, {next.id});
        stored = load(next.id);
    }
    const QString changedElsewhere = QStringLiteral("该资金账户已被其他操作员修改或删除，请刷新后重试。");
    // a.rowVersion dates from when the caller read the account; a different stored version means
    // someone else has saved since, and writing now would overwrite that change.
    if (stored && stored->rowVersion != a.rowVersion)
        return {Input::None, changedElsewhere};
    // Vouchers build on the opening balances, so these freeze once a voucher exists. The
    // comparison is with the stored values, so an account with vouchers can still have its other
    // fields saved.
    if (stored && AccountHasVouchers(db_, next.id)
        && (stored->beginMoney != next.beginMoney || stored->beginInMoney != next.beginInMoney
            || stored->beginOutMoney != next.beginOutMoney))
        return {Input::Opening, QStringLiteral("（日记账中已有凭证记录，无法修改期初余额）")};
    // Amounts can carry fractions below a fen, so 12.34 passes here and 12.345 is refused.
    for (const Money m : {next.beginMoney, next.beginInMoney, next.beginOutMoney}) {
        if (!m.isWholeFen())
            return {Input::Opening, QStringLiteral("期初余额只能精确到分（最多两位小数），请修改！")};
        if (!m.isWithinAmountLimit())
            return {Input::Opening, Money::amountLimitMessage()};
    }
    if (!next.accountMoney.isWholeFen())
        return {Input::StatementOpening, QStringLiteral("对账单期初余额只能精确到分（最多两位小数），请修改！")};
    if (!next.accountMoney.isWithinAmountLimit())
        return {Input::StatementOpening, Money::amountLimitMessage()};

    // columns and values pair up by position; a change to one list needs the same change at the
    // same place in the other.
    QStringList columns = {QStringLiteral("bank_name"), QStringLiteral("is_bank"), QStringLiteral("begin_date"),
                           QStringLiteral("begin_money"), QStringLiteral("begin_inmoney"), QStringLiteral("begin_outmoney"),
                           QStringLiteral("account_money"), QStringLiteral("currency_name"), QStringLiteral("account_name"),
                           QStringLiteral("opening_bank"), QStringLiteral("bank_no")};
    QVariantList values = {next.bankName, next.isBank, next.beginDate.isValid() ? QVariant(next.beginDate) : QVariant(),
                           QVariant::fromValue(next.beginMoney), QVariant::fromValue(next.beginInMoney),
                           QVariant::fromValue(next.beginOutMoney), QVariant::fromValue(next.accountMoney),
                           next.currencyName, next.accountName, next.openingBank, next.bankNo};
    LoggedRows logged(db_, QStringLiteral("bankinfo"));
    if (!stored) {
        if (next.id.trimmed().isEmpty())
            next.id = NewId(db_, QStringLiteral("BankInfo"));
        logged.watch(next.id);
        // The period and the enabled state start here; afterwards they belong
        // to closing and to enabling, never to the account dialog.
        columns << QStringLiteral("state") << QStringLiteral("account_year") << QStringLiteral("account_month");
        values << next.state << nullableInt(next.accountYear) << nullableInt(next.accountMonth);
        InsertRow(db_, QStringLiteral("bankinfo"), next.id, columns, values);
        // The caller's struct goes back with version 0, which a second save of it compares with
        // the stored row.
        next.rowVersion = 0;
    } else {
        logged.watch(next.id);
        next.rowVersion = UpdateStampedRow(db_, QStringLiteral("bankinfo"), next.id, stored->rowVersion, columns, values,
                                           changedElsewhere);
        // The statement's running balance starts from its opening balance.
        if (stored->accountMoney != next.accountMoney)
            RecalcBalancesFrom(db_, Ledger::StatementLines, next.id, QDate(1900, 1, 1).startOfDay());
        // The update did not write these fields, so they are taken from the stored row. Otherwise
        // the caller would get back its own values for them, which may differ from what the table
        // holds.
        next.state = stored->state;
        next.accountYear = stored->accountYear;
        next.accountMonth = stored->accountMonth;
        next.accountYearLast = stored->accountYearLast;
        next.accountMonthLast = stored->accountMonthLast;
        next.lastDate = stored->lastDate;
    }
    logged.log();
    tx.commit();
    a = next;
    return {};
}

AccountService::Result AccountService::remove(const QString &id)
{
    Transaction tx(db_);
    // The account's vouchers must be deleted first; while one remains, the row is kept.
    if (AccountHasVouchers(db_, id))
        return {Input::None, QStringLiteral("该资金账户已经有日记账记录，无法删除！如确需删除需要先删除相应的凭证记录。")};
    LoggedRows logged(db_, QStringLiteral("bankinfo"));
    logged.watch(id);
    db_.exec(QStringLiteral("DELETE FROM bankinfo WHERE id = ?"), {id});
    logged.log();
    tx.commit();
    return {};
}

// Writes the state column alone, "1" for enabled and "0" for disabled. An unknown id, or an
// account already in the wanted state, is refused before a transaction starts, so neither leaves a
// log entry.
AccountService::Result AccountService::setState(const QString &id, const QString &state)
{
    const std::optional<FundAccount> a = load(id);
    if (!a)
        return {Input::None, QStringLiteral("资金账户不存在")};
    if (a->state == state)
        return {Input::None, state == u"1" ? QStringLiteral("当前账户已启用，不需要再启用！")
                                           : QStringLiteral("当前账户已停用，不需要再停用！")};
    Transaction tx(db_);
    LoggedRows logged(db_, QStringLiteral("bankinfo"));
    logged.watch(id);
    db_.exec(QStringLiteral("UPDATE bankinfo SET state = ? WHERE id = ?"), {state, id});
    logged.log();
    tx.commit();
    return {};
}

AccountService::Result AccountService::enable(const QString &id)
{
    return setState(id, QStringLiteral("1"));
}

AccountService::Result AccountService::disable(const QString &id)
{
    return setState(id, QStringLiteral("0"));
}
