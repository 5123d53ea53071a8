#include "CashCountService.h"

#include "data/LoggedRows.h"
#include "data/Identifiers.h"
#include "data/RowWriter.h"
#include "core/MoneyToChinese.h"
#include "funds/VoucherService.h"

// Index i here belongs to index i of kFaceCents and of pieces: coin05 is entry 9, worth 50 cents.
// Changing the order in one place alone would book pieces under another denomination.
const std::array<const char *, 15> CashCount::kColumns = {
    "coin1000", "coin500", "coin100", "coin50", "coin20", "coin10", "coin5", "coin2",
    "coin1",    "coin05",  "coin02",  "coin01", "coin005", "coin002", "coin001"};

Money CashCount::counted() const
{
    // Summed in 64-bit whole cents, without rounding. Three pieces of 100 yuan and two of 5 jiao
    // give 3 * 10000 + 2 * 50 = 30100 cents, or 301.00 yuan.
    int64_t cents = 0;
    for (size_t i = 0; i < pieces.size(); ++i)
        cents += int64_t(pieces[i]) * kFaceCents[i];
    return Money::fromCents(cents);
}

namespace {
QString columnList()
{
    QStringList c;
    for (const char *name : CashCount::kColumns)
        c << QString::fromLatin1(name);
    return c.join(QStringLiteral(", "));
}
} // namespace

CashCount CashCountService::newCount(const QString &operatorId)
{
    CashCount c;
    // One reading of the server's clock serves both dates, so they are equal and do not depend on
    // the workstation's time. The id stays empty, which makes save() insert.
    const QDateTime now = db_.ServerNow();
    c.checkDate = now;
    c.handleDate = now;
    c.handleuserId = operatorId;
    return c;
}

std::optional<CashCount> CashCountService::load(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id, bank_id, check_date, check_endmoney, notin_money, notout_money, "
                                          "ought_money, end_money, handleuser_id, handledate, state, note, row_version, %1 "
                                          "FROM check_cash WHERE id = ?").arg(columnList()),
                           {id});
    if (!q.next())
        return std::nullopt;
    CashCount c;
    c.id = q.value(0).toString();
    c.bankId = q.value(1).toString();
    c.checkDate = Database::toDateTime(q.value(2));
    c.checkEndMoney = Money::fromDb(q.value(3));
    c.notInMoney = Money::fromDb(q.value(4));
    c.notOutMoney = Money::fromDb(q.value(5));
    c.oughtMoney = Money::fromDb(q.value(6));
    c.endMoney = Money::fromDb(q.value(7));
    c.handleuserId = q.value(8).toString();
    c.handleDate = Database::toDateTime(q.value(9));
    c.state = q.value(10).toString();
    c.note = q.value(11).toString();
    c.rowVersion = RowVersionOf(q.value(12));
    // Fixed columns take positions 0 to 12, so the pieces start at 13. A field added to the SELECT
    // before %1 moves this offset.
    for (size_t i = 0; i < c.pieces.size(); ++i)
        c.pieces[i] = q.value(13 + int(i)).toInt();
    return c;
}

void CashCountService::recalculate(CashCount &c)
{
    c.checkEndMoney = c.counted();
    // Uses the total set on the line above, so the order matters. With 1000 counted, 200 received
    // but not entered and 50 paid but not entered, the journal should show 1000 - 200 + 50 = 850.
    c.oughtMoney = c.ought();
    // Without an account or a valid moment there is no balance to ask for, and endMoney keeps its
    // earlier value.
    if (!c.bankId.isEmpty() && c.checkDate.isValid())
        c.endMoney = GetAccountBalance(db_, c.bankId, c.checkDate);
}

CashCountService::Result CashCountService::save(CashCount &c)
{
    if (c.bankId.trimmed().isEmpty())
        return {Input::Account, QStringLiteral("请选择账户，否则无法保存凭证！")};
    if (!c.checkDate.isValid() || c.checkDate.date() == QDate(1900, 1, 1))
        return {Input::Date, QStringLiteral("请填写点验日期，否则无法保存凭证！")};
    if (c.handleuserId.trimmed().isEmpty())
        return {Input::Handler, QStringLiteral("请选择点验人，否则无法保存凭证！")};
    for (int n : c.pieces)
        if (n < 0)
            return {Input::Pieces, QStringLiteral("点验数量不能为负数，请修改后再保存！")};

    Transaction tx(db_);
    CashCount next = c;
    const std::optional<CashCount> stored = next.id.isEmpty() ? std::nullopt : load(next.id);
    recalculate(next);
    // The journal balance is a snapshot of when the count was made: only a
    // new account or moment takes it again, never an edit of the rest.
    if (stored && stored->bankId == next.bankId && stored->checkDate == next.checkDate)
        next.endMoney = stored->endMoney;
    if (next.state.isEmpty() || next.state == u"0")
        next.state = QStringLiteral("1");
    QVariantList values = {next.bankId, next.checkDate, QVariant::fromValue(next.checkEndMoney),
                           QVariant::fromValue(next.notInMoney), QVariant::fromValue(next.notOutMoney),
                           QVariant::fromValue(next.oughtMoney), QVariant::fromValue(next.endMoney), next.handleuserId,
                           MomentOrNull(next.handleDate), next.state, next.note};
    for (int n : next.pieces)
        values << n;
    const QStringList columns = (QStringLiteral("bank_id, check_date, check_endmoney, notin_money, notout_money, ought_money, "
                                                "end_money, handleuser_id, handledate, state, note, ") + columnList())
                                    .split(QStringLiteral(", "));
    LoggedRows logged(db_, QStringLiteral("check_cash"));
    if (!next.id.isEmpty()) {
        logged.watch(next.id);
        // A count read from the set: written only over what was read, never
        // re-created once another workstation deleted it.
        next.rowVersion = UpdateStampedRow(db_, QStringLiteral("check_cash"), next.id, c.rowVersion, columns, values,
                                           QStringLiteral("该现金盘点记录已被其他操作员修改或删除，请刷新后重试。"));
    } else {
        next.id = NewId(db_, QStringLiteral("Check_Cash"));
        logged.watch(next.id);
        InsertRow(db_, QStringLiteral("check_cash"), next.id, columns, values);
        next.rowVersion = 0;
    }
    logged.log();
    tx.commit();
    c = next;
    return {};
}

void CashCountService::remove(const QString &id)
{
    Transaction tx(db_);
    LoggedRows logged(db_, QStringLiteral("check_cash"));
    logged.watch(id);
    db_.exec(QStringLiteral("DELETE FROM check_cash WHERE id = ?"), {id});
    logged.log();
    tx.commit();
}

ListQuery CashCountService::ListQueryOf(QDate from, QDate to, const QString &accountId)
{
    ListQuery q;
    q.sql = QStringLiteral("SELECT cc.*, b.bank_name AS bank_name, u.user_name AS handleuser_name FROM check_cash cc "
                           "LEFT JOIN bankinfo b ON cc.bank_id = b.id LEFT JOIN userinfo u ON cc.handleuser_id = u.id "
                           "WHERE cc.check_date >= ? AND cc.check_date < ?");
    // The end is exclusive, so the whole last day is included: 1 to 31 March becomes from 1 March
    // 00:00 to before 1 April 00:00.
    q.params = {from.startOfDay(), to.addDays(1).startOfDay()};
    if (!accountId.isEmpty()) {
        q.sql += QStringLiteral(" AND cc.bank_id = ?");
        q.params << accountId;
    }
    // The id settles the order of counts made at the same moment.
    q.orderBy = QStringLiteral("check_date, id");
    return q;
}

PrintTable CashCountService::printRecord(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT * FROM check_cash WHERE id = ?"), {id});
    return PrintTable::fromQuery(q, {QStringLiteral("check_endmoney"), QStringLiteral("notin_money"),
                                     QStringLiteral("notout_money"), QStringLiteral("ought_money"),
                                     QStringLiteral("end_money")});
}

PrintTable CashCountService::printParams(const CashCount &c, const QString &bankName, const QString &handleUser)
{
    PrintTable t;
    t.set(QStringLiteral("BankName"), bankName);
    t.set(QStringLiteral("Handleuser"), handleUser);
    // The amounts are taken from the fields as they stand, not derived from the pieces, so c must
    // have been loaded, saved or recalculated first.
    t.set(QStringLiteral("check_endmoneyBig"), MoneyToChinese(c.checkEndMoney));
    t.set(QStringLiteral("notin_moneyBig"), MoneyToChinese(c.notInMoney));
    t.set(QStringLiteral("notout_moneyBig"), MoneyToChinese(c.notOutMoney));
    t.set(QStringLiteral("ought_moneyBig"), MoneyToChinese(c.oughtMoney));
    t.set(QStringLiteral("endMoneyBig"), MoneyToChinese(c.endMoney));
    t.single = true;
    return t;
}
