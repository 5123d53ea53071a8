/*
 * Settles open items against a receipt or payment and undoes such settlements. openItems() fetches
 * the candidates, allocate() proposes amounts, check() judges them without the database, and
 * commit() checks again on freshly read rows before it writes. Each settlement is a line in
 * account_money_rel, while account_money keeps the running total and state; both must change in
 * one transaction. commit() adds to that total, whereas unsettle() and UndoSettlementsOfVoucher()
 * recompute it from the lines that are left. linkVoucher() ties lines to a voucher booked
 * afterwards.
 */
#include "SettlementService.h"

#include "ReceivableService.h"
#include "data/LoggedRows.h"
#include "data/Identifiers.h"
#include "data/RowLocks.h"
#include "data/RowWriter.h"

#include <QSet>

namespace {
// Chooses the wording of messages only; the amount rules are the same for both kinds.
bool payables(const QString &kind)
{
    return kind == u"2";
}

// The settled total recomputed from the item's lines, and the state with
// it. A loan's lines may also carry receipts handed in (haved_money); a
// receivable's haved_money is only the total before the line. A voided loan
// stays void.
void restoreItem(Database &db, const QString &itemId)
{
    // Runs in the caller's transaction and sums the lines as they stand, so the caller must delete
    // its lines first.
    QSqlQuery q = db.exec(QStringLiteral("SELECT inout_money, io_type, state FROM account_money WHERE id = ?"), {itemId});
    if (!q.next())
        return;
    const Money amount = Money::fromDb(q.value(0));
    const bool loan = q.value(1).toString() == u"3";
    const QString state = q.value(2).toString();
    // A loan line with pay_money 300 and haved_money 50 clears 350. For a receivable line with 100
    // and 200, only the 100 counts, since adding the earlier total would count it twice.
    const QString expr = loan ? QStringLiteral("COALESCE(pay_money, 0) + COALESCE(haved_money, 0)") : QStringLiteral("pay_money");
    const Money settled = Money::fromDb(
        db.scalar(QStringLiteral("SELECT %1 FROM account_money_rel WHERE rel_id = ?").arg(db.sumMoney(expr)), {itemId}));
    // A voided loan still gets its new total; only its state is held back from settleState().
    db.exec(QStringLiteral("UPDATE account_money SET haved_money = ?, state = ? WHERE id = ?"),
            {QVariant::fromValue(settled), loan && state == u"3" ? state : settleState(amount, settled), itemId});
}
} // namespace

// Builds the SQL in pieces, so the parameters have to be appended in the order in which their
// placeholders appear.
std::vector<OpenItem> SettlementService::openItems(const SettlementFilter &f)
{
    // Kept apart because the loan branch uses it a second time. The left join keeps items whose
    // busiuser_id matches no user; their name comes back empty.
    const QString select = QStringLiteral(
        "SELECT am.id, am.io_type, am.client_id, am.client_name, am.busiuser_id, am.dept_id, am.bill_type, am.bill_no, "
        "am.inout_date, am.summary, am.inout_money, am.haved_money, am.state, u.user_name FROM account_money am "
        "LEFT JOIN userinfo u ON am.busiuser_id = u.id WHERE (am.state = '0' OR am.state = '1') AND am.io_type = ?");
    QString sql = select;
    QVariantList params{f.kind};
    if (!f.clientId.isEmpty()) {
        sql += QStringLiteral(" AND am.client_id = ?");
        params << f.clientId;
    }
    // The person filter works for kind "1" alone; for other kinds onlyThisPerson is ignored.
    if (f.onlyThisPerson && !f.busiuserId.isEmpty() && f.kind == u"1") {
        sql += QStringLiteral(" AND am.busiuser_id = ?");
        params << f.busiuserId;
    }
    // The loans are appended as a second select, with "3" bound as its io_type. The client filter
    // does not reach them: they are found by person alone.
    if (f.includeLoans && !f.busiuserId.isEmpty()) {
        sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(" UNION ALL ") + select
            + QStringLiteral(" AND am.busiuser_id = ?) t");
        params << QStringLiteral("3") << f.busiuserId;
        // Outside the derived table the alias am no longer exists, hence the bare column names.
        // The id settles ties between equal dates, which keeps the order, and with it the result
        // of allocate(), repeatable.
        sql += QStringLiteral(" ORDER BY inout_date ASC, id ASC");
    } else {
        sql += QStringLiteral(" ORDER BY am.inout_date ASC, am.id ASC");
    }
    std::vector<OpenItem> rows;
    QSqlQuery q = db_.exec(sql, params);
    while (q.next()) {
        OpenItem r;
        // Read by position in the order of the select list. Fields that are not selected, such as
        // the note and rowVersion, are not filled, so these items are for settling and not for
        // ReceivableService::save().
        r.item.id = q.value(0).toString();
        r.item.ioType = q.value(1).toString();
        r.item.clientId = q.value(2).toString();
        r.item.clientName = q.value(3).toString();
        r.item.busiuserId = q.value(4).toString();
        r.item.deptId = q.value(5).toString();
        r.item.billType = q.value(6).toString();
        r.item.billNo = q.value(7).toString();
        r.item.inoutDate = Database::toDateTime(q.value(8));
        r.item.summary = q.value(9).toString();
        r.item.inoutMoney = Money::fromDb(q.value(10));
        r.item.havedMoney = Money::fromDb(q.value(11));
        r.item.state = q.value(12).toString();
        r.busiuserName = q.value(13).toString();
        rows.push_back(r);
    }
    return rows;
}

// Settled and voided loans are left out by the state test. Two open loans of 1000 with 400 cleared
// and 500 with nothing cleared give 1100. The COALESCE calls matter because one NULL would make
// that row's difference NULL and drop it from the sum.
Money SettlementService::openLoansOf(const QString &personId)
{
    return Money::fromDb(db_.scalar(QStringLiteral("SELECT %1 FROM account_money WHERE io_type = '3' AND (state = '0' OR state = '1') "
                                                   "AND busiuser_id = ?")
                                        .arg(db_.sumMoney(QStringLiteral("COALESCE(inout_money, 0) - COALESCE(haved_money, 0)"))),
                                    {personId}));
}

// Walks the rows in the given order and overwrites their earlier choices. With 500 over remainders
// -100, 300 and 400, the rows get -100, 300 and 200. Negative rows do not enlarge what is left to
// spread, so the total here is 400, within the amount that check() allows.
void SettlementService::allocate(std::vector<OpenItem> &rows, Money amount)
{
    Money left = amount;
    bool covered = amount <= Money(); // nothing to spread: only negative rows
    for (OpenItem &r : rows) {
        const Money remainder = r.item.remainder();
        // Tested before covered, so negative rows are taken even after the amount has run out.
        if (remainder < Money()) {
            r.selected = true;
            r.payMoney = remainder;
        } else if (covered) {
            r.selected = false;
            r.payMoney = Money();
        } else {
            r.selected = true;
            // Equality belongs here: a remainder that uses up the amount exactly also ends the
            // spreading, and later positive rows are cleared. A remainder of zero goes to the
            // other branch and stays selected with a payment of zero, which check() and commit()
            // skip.
            if (remainder >= left) {
                r.payMoney = left;
                covered = true;
                left = Money();
            } else {
                r.payMoney = remainder;
                left -= remainder;
            }
        }
    }
}

// Used twice, by check() on the figures the user saw and by commit() on those just read. A zero
// payment passes, since such a row is not being settled.
QString SettlementService::rowRefusal(const QString &kind, int row, const OpenItem &r)
{
    if (r.payMoney.isZero())
        return {};
    const Money remainder = r.item.remainder();
    const bool pay = payables(kind);
    const QString money = pay ? QStringLiteral("付款") : QStringLiteral("收款");
    const QString items = pay ? QStringLiteral("应付款") : QStringLiteral("应收款");
    // Nothing left, or more than is left: the remainder message.
    if (remainder.isZero() || r.payMoney.abs() > remainder.abs())
        return QStringLiteral("第%1行记录的本次%2金额大于剩余%3，请修改！").arg(row).arg(money, items);
    // Reached only when the size fits: -50 against a remainder of 200 passes the test above and is
    // caught here.
    if (r.payMoney.isNegative() != remainder.isNegative())
        return QStringLiteral("第%1行记录的本次%2金额与剩余%3方向相反，请修改！").arg(row).arg(money, items);
    return {};
}

// Gathers the problems of the whole list so they can be shown at once. Refused rows still count
// towards count and total, which keeps the sum check below meaningful.
SettlementResult SettlementService::check(const std::vector<OpenItem> &rows, const SettlementInput &input)
{
    SettlementResult r;
    QString errors;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The payment alone decides whether a row takes part; the selected flag is not looked at.
        if (rows[i].payMoney.isZero())
            continue;
        ++r.count;
        r.total += rows[i].payMoney;
        QString refusal = rowRefusal(input.kind, int(i) + 1, rows[i]);
        // Each row reports its first problem only, because the later tests run only while refusal
        // is still empty.
        if (refusal.isEmpty() && !rows[i].payMoney.isWholeFen())
            refusal = QStringLiteral("第%1行记录的本次金额只能精确到分（最多两位小数），请修改！").arg(i + 1);
        if (refusal.isEmpty() && !rows[i].payMoney.isWithinAmountLimit())
            refusal = QStringLiteral("第%1行记录：%2").arg(i + 1).arg(Money::amountLimitMessage());
        if (!refusal.isEmpty())
            errors += refusal + u'\n';
    }
    const bool pay = payables(input.kind);
    // The comparison is signed, so refunds make room: 600 and -200 fit an amount of 400.
    if (r.total > input.amount)
        errors += pay ? QStringLiteral("应付款记录列表中您设置的本次付款金额合计（红色显示的列）大于付款信息中的\n\n本次付款金额，请修改后再核销！")
                      : QStringLiteral("应收款记录列表中您设置的本次收款金额合计（红色显示的列）大于收款信息中的\n\n本次收款金额，请修改后再核销！");
    if (r.count == 0)
        errors += pay ? QStringLiteral("应付款记录列表中没有设置本次付款情况，请设置后再核销！")
                      : QStringLiteral("应收款记录列表中没有设置本次收款情况，请设置后再核销！");
    // Drops the trailing line break; an empty text is what makes ok() true.
    r.refusal = errors.trimmed();
    return r;
}

// A signed sum: lines of 500 and -100 under one voucher come to 400.
Money SettledByVoucher(Database &db, const QString &voucherId)
{
    return Money::fromDb(db.scalar(QStringLiteral("SELECT %1 FROM account_money_rel WHERE rel_io_id = ?")
                                       .arg(db.sumMoney(QStringLiteral("pay_money"))),
                                   {voucherId}));
}

// Both sides are compared by magnitude, so refund lines totalling -300 fit a voucher of 300, and
// exactly equal amounts pass.
QString VoucherSettlementRefusal(Money settled, Money voucherAmount)
{
    if (settled.abs() <= voucherAmount.abs())
        return {};
    return QStringLiteral("凭证金额为%1，核销金额合计为%2，一张凭证核销的金额不能超过凭证金额！\n\n"
                          "如需调整，请先在相应应收（应付）款的窗口中删除该凭证的核销记录。")
        .arg(voucherAmount.abs().toGroupedString(), settled.abs().toGroupedString());
}

namespace {
// Locks the voucher and its account, then checks that it carries what it
// already settles plus `adding`. Empty when it does (or there is no voucher).
QString checkVoucherCarries(Database &db, const QString &voucherId, Money adding)
{
    // The lock comes before the sums are read, so two settlements on one voucher cannot both count
    // the same free amount. When no voucher row is found to lock, there is nothing to check
    // against.
    if (voucherId.isEmpty() || !LockRowAndItsAccount(db, QStringLiteral("charge_inout"), voucherId, {}))
        return {};
    QSqlQuery q = db.exec(QStringLiteral("SELECT in_money, out_money FROM charge_inout WHERE id = ?"), {voucherId});
    if (!q.next())
        return {};
    // Adding both columns lets receipts and payments share one comparison.
    const Money amount = Money::fromDb(q.value(0)) + Money::fromDb(q.value(1));
    // With 400 already settled, adding 200 to a voucher of 500 is refused.
    return VoucherSettlementRefusal(SettledByVoucher(db, voucherId) + adding, amount);
}
} // namespace

// Either every row with a payment is written or none is: a refusal halfway returns before
// tx.commit(), with a new result that lists no line ids.
SettlementResult SettlementService::commit(const std::vector<OpenItem> &rows, const SettlementInput &input)
{
    // Catches plain input errors before any row is locked. It is not enough on its own, because it
    // relies on the figures the caller loaded earlier.
    SettlementResult result = check(rows, input);
    if (!result.ok())
        return result;
    Transaction tx(db_);
    if (const QString refusal = checkVoucherCarries(db_, input.voucherId, result.total); !refusal.isEmpty())
        return {refusal, {}, 0, Money()};
    const QDateTime today = db_.ServerNow().date().startOfDay();
    LoggedRows items(db_, QStringLiteral("account_money")), lines(db_, QStringLiteral("account_money_rel"));
    for (size_t i = 0; i < rows.size(); ++i) {
        const OpenItem &row = rows[i];
        if (row.payMoney.isZero())
            continue;
        // Fresh figures: another workstation may have settled part of it.
        QSqlQuery q = db_.exec(QStringLiteral("SELECT inout_money, haved_money, state, io_type FROM account_money WHERE id = ?")
                                   + db_.forUpdate(),
                               {row.item.id});
        // Keeps the payment the user entered but takes amount, total, state and kind from the
        // database. If an item appears twice in rows, the second pass therefore sees the total the
        // first one just wrote.
        OpenItem fresh = row;
        QString refusal;
        if (!q.next()) {
            refusal = QStringLiteral("第%1行记录已被删除，请重新查询！").arg(i + 1);
        } else {
            fresh.item.inoutMoney = Money::fromDb(q.value(0));
            fresh.item.havedMoney = Money::fromDb(q.value(1));
            fresh.item.state = q.value(2).toString();
            fresh.item.ioType = q.value(3).toString();
            // A voided item may still have a remainder, so it needs its own test. A fully settled
            // one does not: rowRefusal() refuses it for having nothing left.
            refusal = fresh.item.state == u"3" ? QStringLiteral("第%1行记录已作废，请重新查询！").arg(i + 1)
                                                : rowRefusal(input.kind, int(i) + 1, fresh);
        }
        if (!refusal.isEmpty())
            return {refusal, {}, 0, Money()};
        const bool loan = fresh.item.ioType == u"3";
        // Built on the total read above, not on the one in rows: 200 settled plus a payment of 300
        // on an item of 500 gives 500 and state "2".
        const Money settled = fresh.item.havedMoney + row.payMoney;
        const QString lineId = NewId(db_, QStringLiteral("Account_Money_Rel"));
        items.watch(row.item.id);
        lines.watch(lineId);
        // A loan's line carries no receipts: its haved_money counts towards
        // what the loan has cleared, so it stays 0 here.
        InsertRow(db_, QStringLiteral("account_money_rel"), lineId,
                  {QStringLiteral("rel_id"), QStringLiteral("rel_io_id"), QStringLiteral("happen_date"), QStringLiteral("pay_type"),
                   QStringLiteral("pay_money"), QStringLiteral("haved_money"), QStringLiteral("handleuser_id"),
                   QStringLiteral("handledate"), QStringLiteral("note")},
                  {row.item.id, input.voucherId, input.date.isValid() ? QVariant(input.date.startOfDay()) : QVariant(),
                   input.payType, QVariant::fromValue(row.payMoney),
                   QVariant::fromValue(loan ? Money() : fresh.item.havedMoney), input.operatorId, today, QString()});
        db_.exec(QStringLiteral("UPDATE account_money SET haved_money = ?, state = ? WHERE id = ?"),
                 {QVariant::fromValue(settled), settleState(fresh.item.inoutMoney, settled), row.item.id});
        result.lineIds << lineId;
        // Runs while the transaction is still open, so an exception thrown here leaves before the
        // commit.
        if (afterItemWritten)
            afterItemWritten(int(i));
    }
    items.log();
    lines.log();
    tx.commit();
    return result;
}

// The voucher limit is checked here because the lines were written before their voucher was known.
// An empty list counts as success.
QString SettlementService::linkVoucher(const QStringList &lineIds, const QString &voucherId)
{
    if (lineIds.isEmpty())
        return {};
    if (voucherId.isEmpty())
        return QStringLiteral("没有凭证，无法关联核销记录！");
    Transaction tx(db_);
    QVariantList lines;
    for (const QString &id : lineIds)
        lines << id;
    // The sum and the update share these placeholders but bind in different order: ids first for
    // the sum, voucher first for the update. The sum needs its own IS NULL test, as in SQL NULL <>
    // ? is not true and unlinked lines would be missed. Lines already tied to this voucher are
    // left out because SettledByVoucher() counts them.
    const QString inLines = Placeholders(lines.size());
    // What the lines add to the voucher: those not tied to it already.
    const Money adding = Money::fromDb(db_.scalar(QStringLiteral("SELECT %1 FROM account_money_rel WHERE id IN (%2) "
                                                                 "AND (rel_io_id IS NULL OR rel_io_id <> ?)")
                                                      .arg(db_.sumMoney(QStringLiteral("pay_money")), inLines),
                                                  lines + QVariantList{voucherId}));
    if (const QString refusal = checkVoucherCarries(db_, voucherId, adding); !refusal.isEmpty())
        return refusal;
    LoggedRows logged(db_, QStringLiteral("account_money_rel"));
    logged.watch(lineIds);
    const int tied = db_.execCount(QStringLiteral("UPDATE account_money_rel SET rel_io_id = ? WHERE id IN (%1)").arg(inLines),
                                   QVariantList{voucherId} + lines);
    // Three ids of which one line is gone tie two rows; returning here skips the commit, so those
    // two stay unlinked as well. A repeated id has the same effect, since its row is updated once.
    if (tied != lineIds.size())
        return QStringLiteral("有%1条核销记录已不存在，凭证未能关联核销记录！").arg(lineIds.size() - tied);
    logged.log();
    tx.commit();
    return {};
}

QString SettlementService::unsettle(const QString &lineId)
{
    Transaction tx(db_);
    // The item has to be found through the line first, as the caller knows only the line.
    const QVariant item = db_.scalar(QStringLiteral("SELECT rel_id FROM account_money_rel WHERE id = ?"), {lineId});
    if (!item.isValid())
        return QStringLiteral("没有核销记录，无法删除！");
    // Locks the item before its line goes, so that a concurrent commit() on it waits and cannot
    // build on the old total.
    if (db_.isPostgres())
        db_.exec(QStringLiteral("SELECT id FROM account_money WHERE id = ? FOR UPDATE"), {item});
    LoggedRows items(db_, QStringLiteral("account_money")), lines(db_, QStringLiteral("account_money_rel"));
    items.watch(item.toString());
    lines.watch(lineId);
    db_.exec(QStringLiteral("DELETE FROM account_money_rel WHERE id = ?"), {lineId});
    // Has to follow the delete, because it adds up the remaining lines. An item of 500 settled by
    // 300 and 200 falls back to 300 and state "1" when the 200 is removed.
    restoreItem(db_, item.toString());
    items.log();
    lines.log();
    tx.commit();
    return {};
}

// The order of steps carries the logic: loan lines are unlinked first, so the later query and
// delete by rel_io_id no longer match them.
void UndoSettlementsOfVoucher(Database &db, const QString &voucherId)
{
    Transaction tx(db);
    LoggedRows lines(db, QStringLiteral("account_money_rel")), settled(db, QStringLiteral("account_money"));
    // Registered before the unlinking, after which the condition would miss the loan lines.
    lines.watchWhere(QStringLiteral("rel_io_id = ?"), {voucherId});
    // A personal loan's repayment stays with the loan (its receipts part was never
    // in the voucher); it only loses the link, so it can be booked again.
    db.exec(QStringLiteral("UPDATE account_money_rel SET rel_io_id = NULL WHERE rel_io_id = ? AND rel_id IN "
                           "(SELECT id FROM account_money WHERE io_type = '3')"),
            {voucherId});
    QSet<QString> items;
    // The items must be collected before the delete, since the lines are the only link from the
    // voucher to them.
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT rel_id FROM account_money_rel WHERE rel_io_id = ?"), {voucherId});
    while (q.next())
        items.insert(q.value(0).toString());
    // Empty when the voucher had no lines or only loan lines. Loans need no recomputing, because
    // their lines and amounts stay.
    if (!items.isEmpty()) {
        settled.watch(QStringList(items.begin(), items.end()));
        db.exec(QStringLiteral("DELETE FROM account_money_rel WHERE rel_io_id = ?"), {voucherId});
        for (const QString &item : items)
            restoreItem(db, item);
    }
    lines.log();
    settled.log();
    tx.commit();
}
