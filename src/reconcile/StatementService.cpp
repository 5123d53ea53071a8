/*
 * Creates, checks, saves, deletes, lists and prints single lines of a bank account's statement,
 * held in check_bank, and keeps the account's running balance in step. A save or removal runs in
 * one transaction: lock, read the stored row afresh, refuse if it no longer fits, take the old
 * amount out of the balance chain, change the row, and for a save put the new amount in. The
 * stored balance and its side come from that chain and are never written from the caller's copy.
 * The preview follows the same arithmetic without writing, and the book query lists lines in the
 * chain's order so that the balances read on from row to row.
 */
#include "StatementService.h"

#include "ReconcileService.h"

#include "core/MoneyToChinese.h"
#include "data/LoggedRows.h"
#include "data/Identifiers.h"
#include "data/RowLocks.h"
#include "data/RowWriter.h"
#include "framework/SqlLike.h"

#include <QSqlRecord>

namespace {
// The columns a save writes, matched by position with valuesOf, so an entry added, removed or
// moved here needs the same change there. end_money and io_type are left out because the balance
// chain sets them, and so are check_date, check_user and check_id, which a save therefore leaves
// as they are.
const QStringList kColumns = {
    QStringLiteral("bank_id"), QStringLiteral("inout_date"), QStringLiteral("summary"), QStringLiteral("pay_type"),
    QStringLiteral("invoice_no"), QStringLiteral("client_id"), QStringLiteral("client_name"), QStringLiteral("in_money"),
    QStringLiteral("out_money"), QStringLiteral("handleuser_id"), QStringLiteral("handledate"), QStringLiteral("state"),
    QStringLiteral("check_state"), QStringLiteral("note")};

QVariantList valuesOf(const StatementLine &l)
{
    return {l.bankId, MomentOrNull(l.inoutDate), l.summary, l.payType, l.invoiceNo, l.clientId, l.clientName,
            QVariant::fromValue(l.inMoney), QVariant::fromValue(l.outMoney), l.handleuserId, MomentOrNull(l.handleDate),
            l.state, l.checkState, l.note};
}

// Expects the query to stand on a row. Columns are found by name, so their order in the table
// doesn't matter, but the query has to select every one named here, as load does with SELECT *.
StatementLine fromRecord(const QSqlQuery &q)
{
    const QSqlRecord r = q.record();
    auto s = [&](const char *c) { return q.value(r.indexOf(QLatin1String(c))).toString(); };
    auto m = [&](const char *c) { return Money::fromDb(q.value(r.indexOf(QLatin1String(c)))); };
    auto d = [&](const char *c) { return Database::toDateTime(q.value(r.indexOf(QLatin1String(c)))); };
    StatementLine l;
    l.id = s("id");
    l.bankId = s("bank_id");
    l.inoutDate = d("inout_date");
    l.summary = s("summary");
    l.payType = s("pay_type");
    l.invoiceNo = s("invoice_no");
    l.clientId = s("client_id");
    l.clientName = s("client_name");
    l.inMoney = m("in_money");
    l.outMoney = m("out_money");
    l.endMoney = m("end_money");
    l.ioType = s("io_type");
    l.handleuserId = s("handleuser_id");
    l.handleDate = d("handledate");
    l.state = s("state");
    l.checkState = s("check_state");
    l.checkDate = d("check_date");
    l.checkUser = s("check_user");
    l.checkId = s("check_id");
    l.note = s("note");
    l.rowVersion = RowVersionOf(q.value(r.indexOf(QLatin1String("row_version"))));
    return l;
}

// Given both by save's own stamp comparison and by the stamped update, so the user reads the same
// message whichever of them notices the change.
const QString kChangedElsewhere = QStringLiteral("该对账单记录已被其他操作员修改，请刷新后重试。");
const QString kDeletedElsewhere = QStringLiteral("该对账单记录已被其他操作员删除，无法保存！");
} // namespace

Money StatementBalanceBefore(Database &db, const QString &accountId, const QDateTime &moment)
{
    return BalanceBefore(db, Ledger::StatementLines, accountId, moment);
}

// Nothing is stored yet: the id stays empty, which is what later makes save insert a row. The day
// and the handling time come from one reading of the server's clock, so they agree even around
// midnight and don't depend on the workstation's clock.
StatementLine StatementService::newLine(const QString &operatorId, const QString &accountId)
{
    StatementLine l;
    const QDateTime now = db_.ServerNow();
    l.inoutDate = now.date().startOfDay();
    l.handleDate = now;
    l.handleuserId = operatorId;
    l.bankId = accountId;
    return l;
}

// Takes no lock itself. save and remove call it after locking, so their decisions rest on the
// current row; previewBalance calls it without a lock, so its figure can be outdated by the time
// of the save.
std::optional<StatementLine> StatementService::load(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT * FROM check_bank WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return fromRecord(q);
}

// Without an account or a valid day the line has no place in the chain, and the preview is zero. A
// line whose id is no longer stored is reckoned like a new one.
Money StatementService::previewBalance(const StatementLine &line)
{
    if (line.bankId.isEmpty() || !line.inoutDate.isValid())
        return Money();
    const QDateTime day = line.inoutDate.date().startOfDay();
    const Money amount = ChainAmount(Ledger::StatementLines, line.inMoney, line.outMoney);
    const std::optional<StatementLine> stored = line.id.isEmpty() ? std::nullopt : load(line.id);
    if (!stored) // a new line comes first on its day
        return StatementBalanceBefore(db_, line.bankId, day) + amount;
    // As the save computes it: after the row just before the line's new
    // place, without the line's stored amount when that row already holds it.
    Money before = BalanceAt(db_, Ledger::StatementLines, {line.bankId, day, line.id});
    // Only a line moving to a later day of the same account is already counted in the balance
    // before its new place. Example: a line adding 100 on the 3rd moves to the 5th and now adds
    // 150; the row before the new place shows 1100, so 1100 - 100 + 150 = 1150. Moved to an
    // earlier day, kept on its day or brought to another account, its old amount isn't in that
    // balance and nothing is taken off.
    if (stored->bankId == line.bankId && stored->inoutDate.isValid() && stored->inoutDate < day)
        before -= ChainAmount(Ledger::StatementLines, stored->inMoney, stored->outMoney);
    return before + amount;
}

// Reports the first failure only, with the input it belongs to; an empty Result means the line may
// be saved. It looks at the line alone and reads no database, so conflicts with the stored row are
// left to save.
StatementService::Result StatementService::check(const StatementLine &l) const
{
    if (l.bankId.trimmed().isEmpty())
        return {Input::Account, QStringLiteral("请选择银行账户，否则无法保存对账单！")};
    // 1900-01-01 counts as a date not filled in.
    if (!l.inoutDate.isValid() || l.inoutDate.date() == QDate(1900, 1, 1))
        return {Input::Date, QStringLiteral("请填写发生日期，否则无法保存对账单！")};
    if (l.summary.trimmed().isEmpty())
        return {Input::Summary, QStringLiteral("请填写或选择凭证摘要，否则无法保存对账单！")};
    if (l.payType.trimmed().isEmpty())
        return {Input::PayType, QStringLiteral("请填写或选择结算方式，否则无法保存对账单！")};
    if (l.handleuserId.trimmed().isEmpty())
        return {Input::Handler, QStringLiteral("请选择经手人，否则无法保存对账单！")};
    // Together with the next test this leaves exactly one side filled: 0 and 0 is refused, 100 and
    // 50 is refused, 100 and 0 passes.
    if (l.inMoney.isZero() && l.outMoney.isZero())
        return {Input::Amount, QStringLiteral("银行借方金额和银行贷方金额不能同时都为零，请录入后再保存对账单！"), true};
    if (!l.inMoney.isZero() && !l.outMoney.isZero())
        return {Input::Amount, QStringLiteral("银行借方金额和银行贷方金额不能同时都有数值，请调整后再保存对账单！"), true};
    if (!l.inMoney.isWholeFen() || !l.outMoney.isWholeFen())
        return {Input::Amount, QStringLiteral("金额只能精确到分（最多两位小数），请修改后再保存对账单！"), true};
    if (!l.inMoney.isWithinAmountLimit() || !l.outMoney.isWithinAmountLimit())
        return {Input::Amount, Money::amountLimitMessage(), true};
    return {};
}

// Works on a copy and hands it back through line only after the commit, so a refused save leaves
// the caller's id, stamp and balance as they were.
StatementService::Result StatementService::save(StatementLine &line)
{
    const Result failed = check(line);
    if (!failed.ok())
        return failed;
    Transaction tx(db_);
    StatementLine next = line;
    next.inoutDate = next.inoutDate.date().startOfDay(); // a settlement day
    // Lock first, then read what is stored now.
    std::optional<StatementLine> stored;
    // A new line has no row to lock, so its account is locked alone. For an existing one the
    // target account is passed along too, since the edit may move the line to another account and
    // then both chains change. When the row can't be locked, stored stays empty.
    if (next.id.isEmpty())
        LockFundAccounts(db_, {next.bankId});
    else if (LockRowAndItsAccount(db_, QStringLiteral("check_bank"), next.id, {next.bankId}))
        stored = load(next.id);
    if (!stored && line.isSaved())
        return {Input::None, kDeletedElsewhere}; // never re-create a line deleted elsewhere
    // The stamp the caller read must still be the stored one; otherwise this save would overwrite
    // somebody else's edit with older values.
    if (stored && stored->rowVersion != line.rowVersion)
        return {Input::None, kChangedElsewhere};
    // Ticked meanwhile (another workstation reconciled it): refuse, keep the tick.
    if (stored && stored->isTicked())
        return {Input::None, QStringLiteral("当前记录已对账，无法进行修改！")};
    // From here on the line counts as saved (see isSaved), so if its row is later deleted, another
    // save is refused instead of inserting it again.
    if (next.state.isEmpty() || next.state == u"0")
        next.state = QStringLiteral("1");
    if (next.checkState.isEmpty())
        next.checkState = QStringLiteral("0");

    LoggedRows logged(db_, QStringLiteral("check_bank"));
    try {
        // The old entry leaves the chain by the stored account, day and amount, not the edited
        // ones, because any of them may have changed. That comes before the update, while the row
        // still stands at its old place; the new entry goes in once the row holds its new values.
        if (stored) {
            logged.watch(next.id);
            RemoveFromChain(db_, Ledger::StatementLines, {stored->bankId, stored->inoutDate, stored->id},
                            ChainAmount(Ledger::StatementLines, stored->inMoney, stored->outMoney));
            next.rowVersion = UpdateStampedRow(db_, QStringLiteral("check_bank"), next.id, stored->rowVersion, kColumns,
                                               valuesOf(next), kChangedElsewhere);
        } else {
            // An id can already be set here when the line is still in state 0 and no row has it;
            // that id is then kept.
            if (next.id.isEmpty())
                next.id = NewId(db_, QStringLiteral("Check_Bank"));
            logged.watch(next.id);
            InsertRow(db_, QStringLiteral("check_bank"), next.id, kColumns, valuesOf(next));
            // The next save compares this with the stamp read from the table, so a freshly
            // inserted row has to start at 0.
            next.rowVersion = 0;
        }
        PlaceInChain(db_, Ledger::StatementLines, {next.bankId, next.inoutDate, next.id},
                     ChainAmount(Ledger::StatementLines, next.inMoney, next.outMoney));
    } catch (const BalanceOutOfRange &e) {
        // Leaves before the commit, so neither the row nor the chain keeps the change, and the
        // amount is named as the input to correct.
        return {Input::Amount, e.message()};
    }
    logged.log();
    // Placing the line has just set these two in the table; they are read back so the caller shows
    // the stored balance instead of its old one.
    QSqlQuery q = db_.exec(QStringLiteral("SELECT end_money, io_type FROM check_bank WHERE id = ?"), {next.id});
    if (q.next()) {
        next.endMoney = Money::fromDb(q.value(0));
        next.ioType = q.value(1).toString();
    }
    tx.commit();
    line = next;
    return {};
}

// Deletes a line whether ticked or not, and releases the vouchers ticked against it in the same
// transaction.
StatementService::Result StatementService::remove(const QString &id)
{
    Transaction tx(db_);
    std::optional<StatementLine> l;
    if (LockRowAndItsAccount(db_, QStringLiteral("check_bank"), id, {}))
        l = load(id);
    if (!l)
        return {Input::None, QStringLiteral("对账单不存在，可能已被删除！")};
    LoggedRows line(db_, QStringLiteral("check_bank"));
    LoggedRows paired(db_, QStringLiteral("charge_inout"), ReconcileService::kTickColumns);
    line.watch(id);
    QStringList vouchers;
    // The ids are gathered before the update below clears check_id, after which the vouchers could
    // no longer be found by it. Both statements use the same condition, so the vouchers logged are
    // the ones changed.
    QSqlQuery pairedWith = db_.exec(QStringLiteral("SELECT id FROM charge_inout WHERE check_id = ? AND check_state = '1'"), {id});
    while (pairedWith.next())
        vouchers << pairedWith.value(0).toString();
    paired.watch(vouchers);
    // A line without a valid day has no place in the chain to be taken from.
    if (l->inoutDate.isValid())
        RemoveFromChain(db_, Ledger::StatementLines, {l->bankId, l->inoutDate, l->id},
                        ChainAmount(Ledger::StatementLines, l->inMoney, l->outMoney));
    db_.exec(QStringLiteral("DELETE FROM check_bank WHERE id = ?"), {id});
    // A voucher paired with the deleted line is no longer reconciled.
    db_.exec(QStringLiteral("UPDATE charge_inout SET check_state = '0', check_date = NULL, check_user = NULL, check_id = NULL "
                            "WHERE check_id = ? AND check_state = '1'"),
             {id});
    line.log();
    paired.log();
    tx.commit();
    return {};
}

// Each condition appends its placeholder and its parameter together, because parameters are bound
// by position. The left joins keep lines whose account or handler has no matching row.
ListQuery StatementService::BookQueryOf(const StatementBookFilter &f)
{
    ListQuery q;
    q.sql = QStringLiteral(
        "SELECT cb.id AS id, cb.io_type AS io_type, "
        // Money held is the bank's credit balance, as its statement says.
        "CASE cb.io_type WHEN '0' THEN '平' WHEN '1' THEN '贷' WHEN '2' THEN '借' END AS io_name, "
        "cb.bank_id AS bank_id, cb.client_id AS client_id, cb.client_name AS client_name, cb.pay_type AS pay_type, "
        "cb.inout_date AS inout_date, cb.invoice_no AS invoice_no, cb.state AS state, cb.note AS note, "
        "cb.summary AS summary, COALESCE(cb.check_state, '0') AS check_state, cb.check_date AS check_date, "
        "cb.handleuser_id AS handleuser_id, cb.handledate AS handledate, cb.in_money AS in_money, "
        "cb.out_money AS out_money, cb.end_money AS end_money, b.bank_name AS bank_name, u.user_name AS handleuser_name "
        "FROM check_bank cb LEFT JOIN bankinfo b ON cb.bank_id = b.id LEFT JOIN userinfo u ON cb.handleuser_id = u.id "
        "WHERE cb.inout_date >= ? AND cb.inout_date < ?");
    // The last day is included whole by stopping before the next midnight: 1 to 31 March becomes
    // from 1 March 00:00 up to, but not including, 1 April 00:00.
    q.params = {f.from.startOfDay(), f.to.addDays(1).startOfDay()};
    const QString summary = f.summary.trimmed();
    // 全部 ("all") is the choice that doesn't narrow the list, the same as an empty summary.
    if (!summary.isEmpty() && summary != u"全部") {
        q.sql += QStringLiteral(" AND cb.summary = ?");
        q.params << summary;
    }
    if (!f.clientName.trimmed().isEmpty()) {
        const SqlCondition like = LikeContains(QStringLiteral("cb.client_name"), f.clientName.trimmed());
        q.sql += QStringLiteral(" AND ") + like.sql;
        q.params += like.params;
    }
    if (!f.accountId.isEmpty()) {
        q.sql += QStringLiteral(" AND cb.bank_id = ?");
        q.params << f.accountId;
    }
    // The running balance's own order, so the balances read down the page.
    q.orderBy = QStringLiteral("bank_id, inout_date, id DESC");
    return q;
}

// The first and last year with lines, for example 2021 and 2024; years between them may be empty.
// MIN and MAX give one row of nulls for an account without lines, so it is the validity test
// below, not next(), that catches that case.
std::optional<std::pair<int, int>> StatementService::yearsOf(const QString &accountId)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT MIN(inout_date), MAX(inout_date) FROM check_bank WHERE bank_id = ?"),
                           {accountId});
    if (!q.next())
        return std::nullopt;
    const QDateTime first = Database::toDateTime(q.value(0));
    const QDateTime last = Database::toDateTime(q.value(1));
    if (!first.isValid() || !last.isValid())
        return std::nullopt;
    return std::pair{first.date().year(), last.date().year()};
}

// The wording for io_type repeats the one in BookQueryOf; change both together or the printout and
// the list will name the same balance differently.
PrintTable StatementService::printRecord(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT cb.*, CASE cb.io_type WHEN '0' THEN '平' WHEN '1' THEN '贷' "
                                          "WHEN '2' THEN '借' END AS io_name FROM check_bank cb WHERE cb.id = ?"),
                           {id});
    return PrintTable::fromQuery(q, {QStringLiteral("in_money"), QStringLiteral("out_money"), QStringLiteral("end_money")});
}

// The handler's name goes under Busiuser, while Handleuser and Deptuser are set blank. The amounts
// in words are taken from the line as passed, so its endMoney should be the one load or save
// returned.
PrintTable StatementService::printParams(const StatementLine &l, const QString &bankName, const QString &handlerName)
{
    PrintTable t;
    t.set(QStringLiteral("BankName"), bankName);
    t.set(QStringLiteral("Handleuser"), QString());
    t.set(QStringLiteral("Busiuser"), handlerName);
    t.set(QStringLiteral("Deptuser"), QString());
    t.set(QStringLiteral("inMoneyBig"), MoneyToChinese(l.inMoney));
    t.set(QStringLiteral("outMoneyBig"), MoneyToChinese(l.outMoney));
    t.set(QStringLiteral("endMoneyBig"), MoneyToChinese(l.endMoney));
    t.single = true;
    return t;
}
