/*
 * Keeps personal loans in account_money and their repayments in account_money_rel, and derives
 * list queries, voucher presets and print tables from them. Changes to a stored loan's amounts or
 * state, and its removal, run in one transaction: select the row for update, load it, ask a
 * refusal function, have LoggedRows watch the rows, write, log, commit. The settled total is the
 * sum of the repayment lines, stored again on the loan with the state that follows from it;
 * writeOff alone sets that total without a line. Refusals come back as text for the operator, and
 * an empty text means that nothing stands in the way. The voucher functions only fill presets;
 * setLoanVoucher and setLineVoucher store the voucher's id.
 */
#include "LoanService.h"

#include "ReceivableService.h"
#include "core/MoneyToChinese.h"
#include "data/LoggedRows.h"
#include "data/AccountSetOptions.h"
#include "data/Identifiers.h"
#include "data/Options.h"
#include "data/RowWriter.h"

namespace {
const QString kLoanTable = QStringLiteral("account_money");
const QString kGone = QStringLiteral("获取借款单信息失败！");

// Columns the loan window edits; nothing else of a stored loan is rewritten.
const QStringList kEdited = {QStringLiteral("busiuser_id"), QStringLiteral("dept_id"),     QStringLiteral("inout_date"),
                             QStringLiteral("summary"),     QStringLiteral("ought_money"), QStringLiteral("inout_money"),
                             QStringLiteral("haved_money"), QStringLiteral("state"),       QStringLiteral("note")};

// Must match the value list of the insert in save, position by position. The id is not among them,
// as InsertRow takes it separately.
const QStringList kNewColumns = {
    QStringLiteral("io_type"),     QStringLiteral("client_id"),   QStringLiteral("busiuser_id"),  QStringLiteral("dept_id"),
    QStringLiteral("pay_type"),    QStringLiteral("inout_date"),  QStringLiteral("summary"),      QStringLiteral("ought_money"),
    QStringLiteral("inout_money"), QStringLiteral("haved_money"), QStringLiteral("state"),        QStringLiteral("handleuser_id"),
    QStringLiteral("handledate"),  QStringLiteral("note")};

// Must match the value list of the insert in repay. Two names mean something else than in the loan
// table: haved_money is the receipts part of one repayment, not a settled total, and pay_type is
// the line's own payment type, while the voucher's id sits in rel_io_id.
const QStringList kLineColumns = {QStringLiteral("rel_id"),        QStringLiteral("rel_io_id"),
                                  QStringLiteral("happen_date"),   QStringLiteral("pay_type"),
                                  QStringLiteral("pay_money"),     QStringLiteral("haved_money"),
                                  QStringLiteral("handleuser_id"), QStringLiteral("handledate"),
                                  QStringLiteral("note")};

// Dates up to the end of 1900 count as not filled in: 1 January 1900 is no date, 1 January 1901 is
// one.
bool noDate(const QDateTime &d)
{
    return !d.isValid() || d.date().year() <= 1900;
}

QVariant money(Money m)
{
    return QVariant::fromValue(m);
}

// "m月d日" of the loan date, as the repayment summaries quote it.
QString monthDay(const QDateTime &d)
{
    return QStringLiteral("%1月%2日").arg(d.date().month()).arg(d.date().day());
}

// What the three booking vouchers share. The borrower goes in as the handler, and the client is
// "0", as in a new loan. The callers add date, summary, subject and amount.
VoucherWindowParams bookingBase(const AccountMoney &loan, const QString &borrowerName, const QString &deptName)
{
    VoucherWindowParams p;
    p.PresetMode = QStringLiteral("1");
    p.PresetClientId = QStringLiteral("0");
    p.PresetDeptId = loan.deptId;
    p.PresetDeptName = deptName;
    p.PresetHandlerId = loan.busiuserId;
    p.PresetHandlerName = borrowerName;
    return p;
}
} // namespace

// An unknown state gives an empty text. The same words stand in the CASE of ListQueryOf and in
// StateFilters, so a change has to be made in all three.
QString LoanService::StateText(const QString &state)
{
    if (state == u"0")
        return QStringLiteral("未还款");
    if (state == u"1")
        return QStringLiteral("部分还款");
    if (state == u"2")
        return QStringLiteral("已核销");
    if (state == u"3")
        return QStringLiteral("已作废");
    return {};
}

// The position is the filter value: 0 is no filter, and position n stands for state n - 1, which
// ListQueryOf relies on.
QStringList LoanService::StateFilters()
{
    return {QStringLiteral("全部"), QStringLiteral("未还款"), QStringLiteral("部分还款"), QStringLiteral("已核销"),
            QStringLiteral("已作废")};
}

ListQuery LoanService::ListQueryOf(const LoanFilter &f)
{
    ListQuery q;
    // In the result, state holds the display text and state_code the stored code. A null amount
    // counts as zero in leave_money, and the left joins keep loans whose borrower or department
    // has no row.
    q.sql = QStringLiteral(
        "SELECT am.id AS id, am.client_id AS client_id, am.client_name AS client_name, am.busiuser_id AS busiuser_id, "
        "am.pay_type AS pay_type, am.bill_type AS bill_type, am.bill_no AS bill_no, am.inout_date AS inout_date, "
        "am.summary AS summary, am.ought_money AS ought_money, am.derate_money AS derate_money, "
        "am.inout_money AS inout_money, am.haved_money AS haved_money, "
        "COALESCE(am.inout_money, 0) - COALESCE(am.haved_money, 0) AS leave_money, am.state AS state_code, "
        "CASE am.state WHEN '0' THEN '未还款' WHEN '1' THEN '部分还款' WHEN '2' THEN '已核销' WHEN '3' THEN '已作废' END "
        "AS state, am.handleuser_id AS handleuser_id, am.handledate AS handledate, am.note AS note, "
        "am.dept_id AS dept_id, u.user_name AS busiuser_name, d.dept_name AS dept_name FROM account_money am "
        "LEFT JOIN userinfo u ON am.busiuser_id = u.id LEFT JOIN deptinfo d ON am.dept_id = d.id "
        "WHERE am.io_type = '3' AND am.inout_date >= ? AND am.inout_date < ?");
    // The end day is included whole: with 1 May to 31 May the limits are 1 May 0:00 and,
    // exclusive, 1 June 0:00, so a loan of 31 May 18:30 is listed.
    q.params = {f.from.startOfDay(), f.to.addDays(1).startOfDay()};
    // Each condition adds its question mark and its value together, because the values are bound
    // by position.
    if (!f.deptId.isEmpty()) {
        q.sql += QStringLiteral(" AND am.dept_id = ?");
        q.params << f.deptId;
    }
    if (!f.busiuserId.isEmpty()) {
        q.sql += QStringLiteral(" AND am.busiuser_id = ?");
        q.params << f.busiuserId;
    }
    // Filter 2, the partly repaid loans, becomes state "1". Zero or a number outside the range
    // adds no condition.
    if (f.state >= 1 && f.state <= 4) {
        q.sql += QStringLiteral(" AND am.state = ?");
        q.params << QString::number(f.state - 1);
    }
    // The id gives loans of the same moment a fixed order.
    q.orderBy = QStringLiteral("inout_date, id");
    return q;
}

ListQuery LoanService::LinesQueryOf(const QString &loanId)
{
    ListQuery q;
    q.sql = QStringLiteral("SELECT amr.*, u.user_name AS handleuser_name FROM account_money_rel amr "
                           "LEFT JOIN userinfo u ON amr.handleuser_id = u.id WHERE amr.rel_id = ?");
    q.params = {loanId};
    q.orderBy = QStringLiteral("happen_date, id");
    return q;
}

// Only fills a record; nothing is stored and the id stays empty until save draws one.
AccountMoney LoanService::newLoan(const QString &operatorId)
{
    AccountMoney a;
    a.ioType = QString::fromLatin1(kLoanKind);
    a.clientId = QStringLiteral("0");
    // Read once, so that both dates are equal, and from the server, so that a workstation's wrong
    // clock does not matter.
    const QDateTime now = db_.ServerNow();
    a.inoutDate = now;
    a.handleDate = now;
    a.handleuserId = operatorId;
    a.state = QStringLiteral("0");
    return a;
}

std::optional<AccountMoney> LoanService::load(const QString &id)
{
    return ReceivableService(db_).load(id);
}

// The values are read by number, so the order of the selected columns and the indexes below must
// change together.
std::vector<LoanLine> LoanService::lines(const QString &loanId)
{
    std::vector<LoanLine> rows;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id, rel_id, rel_io_id, happen_date, pay_type, pay_money, haved_money, note, "
                                          "handleuser_id, handledate FROM account_money_rel WHERE rel_id = ? "
                                          "ORDER BY happen_date, id"),
                           {loanId});
    while (q.next()) {
        LoanLine l;
        l.id = q.value(0).toString();
        l.loanId = q.value(1).toString();
        l.voucherId = q.value(2).toString();
        l.happenDate = Database::toDateTime(q.value(3));
        l.payType = q.value(4).toString();
        l.cash = Money::fromDb(q.value(5));
        l.receipts = Money::fromDb(q.value(6));
        l.note = q.value(7).toString();
        l.handleuserId = q.value(8).toString();
        l.handleDate = Database::toDateTime(q.value(9));
        rows.push_back(l);
    }
    return rows;
}

// Sums cash and receipts of the loan's lines: a line with 200 in cash and 800 in receipts clears
// 1000. The loan's own haved_money is not used, so the result differs from it after writeOff.
Money LoanService::cleared(const QString &loanId)
{
    return Money::fromDb(db_.scalar(QStringLiteral("SELECT %1 FROM account_money_rel WHERE rel_id = ?")
                                        .arg(db_.sumMoney(QStringLiteral("COALESCE(pay_money, 0) + COALESCE(haved_money, 0)"))),
                                    {loanId}));
}

// The first failed check ends the save and names the input concerned. The work is done on a copy,
// and loan takes over the id, the stamp and the derived values only after the commit, so a refused
// save leaves it as it was.
LoanService::Result LoanService::save(AccountMoney &loan)
{
    if (loan.busiuserId.trimmed().isEmpty())
        return {Input::Borrower, QStringLiteral("请录入借款人，否则无法保存借款单！")};
    if (noDate(loan.inoutDate))
        return {Input::Date, QStringLiteral("请填写借款日期，否则无法保存借款单！")};
    if (loan.summary.trimmed().isEmpty())
        return {Input::Reason, QStringLiteral("请填写或选择借款事由，否则无法保存借款单！")};
    if (loan.inoutMoney.isZero())
        return {Input::Amount, QStringLiteral("请录入借款金额，否则无法保存借款单！")};
    if (loan.inoutMoney.isNegative())
        return {Input::Amount, QStringLiteral("借款金额不能为负数，请修改！")};
    if (!loan.inoutMoney.isWholeFen())
        return {Input::Amount, QStringLiteral("借款金额只能精确到分（最多两位小数），请修改！")};
    if (!loan.inoutMoney.isWithinAmountLimit())
        return {Input::Amount, Money::amountLimitMessage()};

    AccountMoney next = loan;
    next.ioType = QString::fromLatin1(kLoanKind);
    // The window edits one amount; both columns get it.
    next.oughtMoney = next.inoutMoney;
    Transaction tx(db_);
    std::optional<AccountMoney> stored;
    if (!next.id.isEmpty()) {
        // Comes before load, so that the stamp and state checked below still hold when the row is
        // written.
        db_.exec(QStringLiteral("SELECT id FROM account_money WHERE id = ?") + db_.forUpdate(), {next.id});
        stored = load(next.id);
    }
    // A loan opened at stamp 3 whose row is now at 4 is refused before anything is written, and
    // the other change stays.
    if (stored && stored->rowVersion != loan.rowVersion)
        return {Input::None, StaleRecord::DefaultMessage()};
    LoggedRows logged(db_, kLoanTable);
    if (stored) {
        logged.watch(next.id);
        // The state in the row decides, not the one in the caller's copy.
        const QString refusal = EditRefusal(stored->state);
        if (!refusal.isEmpty())
            return {Input::None, refusal};
        // A new amount can change the state. With 400 repaid on a loan of 1000 the state is "1";
        // lowering the amount to 400 makes it "2".
        next.havedMoney = cleared(next.id);
        next.state = settleState(next.inoutMoney, next.havedMoney);
        // For a loan this column holds the voucher's id, see setLoanVoucher. kEdited leaves it
        // out, so this line only keeps the caller's copy in step with the row.
        next.payType = stored->payType;
        // The values follow the order of kEdited. The returned stamp goes into the copy, so the
        // same window can save again without being taken for stale.
        next.rowVersion = UpdateStampedRow(db_, kLoanTable, next.id, stored->rowVersion, kEdited,
                                           {next.busiuserId, next.deptId, MomentOrNull(next.inoutDate), next.summary,
                                            money(next.oughtMoney), money(next.inoutMoney), money(next.havedMoney),
                                            next.state, next.note});
    } else {
        if (next.id.isEmpty())
            next.id = NewId(db_, QStringLiteral("Account_Money"));
        logged.watch(next.id);
        if (next.clientId.isEmpty())
            next.clientId = QStringLiteral("0");
        // Whatever the caller's copy holds, a new loan starts unsettled with nothing repaid.
        next.state = QStringLiteral("0");
        next.havedMoney = Money();
        next.rowVersion = 0;
        InsertRow(db_, kLoanTable, next.id, kNewColumns,
                  {next.ioType, next.clientId, next.busiuserId, next.deptId, next.payType, MomentOrNull(next.inoutDate),
                   next.summary, money(next.oughtMoney), money(next.inoutMoney), money(next.havedMoney), next.state,
                   next.handleuserId, MomentOrNull(next.handleDate), next.note});
    }
    logged.log();
    tx.commit();
    loan = next;
    return {};
}

// Unsettled and partly repaid loans may still be changed.
QString LoanService::EditRefusal(const QString &state)
{
    if (state == u"2")
        return QStringLiteral("当前借款单已核销，不允许再修改！");
    if (state == u"3")
        return QStringLiteral("当前借款单已作废，不允许再修改！");
    return {};
}

// A void loan passes like an unsettled one; a partly repaid loan is refused because its repayments
// would go with it.
QString LoanService::DeleteRefusal(const QString &state)
{
    if (state == u"1")
        return QStringLiteral("当前借款单已部分结销，无法删除！");
    if (state == u"2")
        return QStringLiteral("当前借款单已核销，不允许删除！");
    return {};
}

// Of the four known states only "0" passes, so a loan with repayments is not voided.
QString LoanService::VoidRefusal(const QString &state)
{
    if (state == u"1")
        return QStringLiteral("当前借款单已部分还款，不能作废！");
    if (state == u"2")
        return QStringLiteral("当前借款单已核销，不能作废！");
    if (state == u"3")
        return QStringLiteral("当前借款单已作废，不能再次作废！");
    return {};
}

// A partly repaid loan passes too: writing off closes whatever is left.
QString LoanService::WriteOffRefusal(const QString &state)
{
    if (state == u"2")
        return QStringLiteral("当前借款单已核销，无需再次核销！");
    if (state == u"3")
        return QStringLiteral("当前借款单已作废，不能核销！");
    return {};
}

// remaining is the amount less the sum of the lines. Of 1000 with 1000 cleared nothing is left and
// the repayment is refused; after an overpayment the value is negative and is refused too.
QString LoanService::RepayRefusal(const QString &state, Money remaining)
{
    if (state == u"3")
        return QStringLiteral("当前借款单已作废，不能还款！");
    // A written-off loan is closed even though its lines leave a remainder.
    if (state == u"2" || remaining <= Money())
        return QStringLiteral("当前借款单已核销不需要再还款！");
    return {};
}

QString LoanService::remove(const QString &id)
{
    Transaction tx(db_);
    db_.exec(QStringLiteral("SELECT id FROM account_money WHERE id = ?") + db_.forUpdate(), {id});
    const std::optional<AccountMoney> loan = load(id);
    if (!loan)
        return kGone;
    const QString refusal = DeleteRefusal(loan->state);
    if (!refusal.isEmpty())
        return refusal;
    LoggedRows logged(db_, kLoanTable), lines(db_, QStringLiteral("account_money_rel"));
    logged.watch(id);
    // Has to run before the delete, while the lines can still be found by their loan.
    lines.watchWhere(QStringLiteral("rel_id = ?"), {id});
    // The lines go first, so that none is left pointing at a deleted loan.
    db_.exec(QStringLiteral("DELETE FROM account_money_rel WHERE rel_id = ?"), {id});
    db_.exec(QStringLiteral("DELETE FROM account_money WHERE id = ?"), {id});
    logged.log();
    lines.log();
    tx.commit();
    return {};
}

// Changes the state only; the row and its amounts stay for the list.
QString LoanService::voidLoan(const QString &id)
{
    Transaction tx(db_);
    db_.exec(QStringLiteral("SELECT id FROM account_money WHERE id = ?") + db_.forUpdate(), {id});
    const std::optional<AccountMoney> loan = load(id);
    if (!loan)
        return kGone;
    const QString refusal = VoidRefusal(loan->state);
    if (!refusal.isEmpty())
        return refusal;
    LoggedRows logged(db_, kLoanTable);
    logged.watch(id);
    db_.exec(QStringLiteral("UPDATE account_money SET state = '3' WHERE id = ?"), {id});
    logged.log();
    tx.commit();
    return {};
}

// Sets the settled total to the amount without adding a line. A loan of 1000 with 400 repaid then
// shows 1000 as settled while its lines still sum to 400, so cleared must not be used to tell
// whether a loan is closed.
QString LoanService::writeOff(const QString &id)
{
    Transaction tx(db_);
    db_.exec(QStringLiteral("SELECT id FROM account_money WHERE id = ?") + db_.forUpdate(), {id});
    const std::optional<AccountMoney> loan = load(id);
    if (!loan)
        return kGone;
    const QString refusal = WriteOffRefusal(loan->state);
    if (!refusal.isEmpty())
        return refusal;
    LoggedRows logged(db_, kLoanTable);
    logged.watch(id);
    db_.exec(QStringLiteral("UPDATE account_money SET state = '2', haved_money = inout_money WHERE id = ?"), {id});
    logged.log();
    tx.commit();
    return {};
}

// Not stored yet: repay draws the id and inserts the line.
LoanLine LoanService::newLine(const AccountMoney &loan, const QString &borrowerName, const QString &operatorId)
{
    LoanLine l;
    l.loanId = loan.id;
    l.note = borrowerName + QStringLiteral("个人借款还款");
    const QDateTime now = db_.ServerNow();
    l.happenDate = now;
    l.handleDate = now;
    l.handleuserId = operatorId;
    return l;
}

// Adds one line and brings the loan's total and state up to date in the same transaction. If the
// amount exceeds the remainder, a call without confirmedOverAmount writes nothing and returns a
// question with the flag true; calling again with confirmedOverAmount set saves it.
LoanService::Result LoanService::repay(LoanLine &line, bool confirmedOverAmount)
{
    if (noDate(line.happenDate))
        return {Input::Date, QStringLiteral("请填写还款日期，否则无法保存！")};
    const Money amount = line.cleared();
    if (amount.isZero())
        return {Input::Cash, QStringLiteral("请录入还款金额或报销金额，否则无法保存！")};
    // A negative amount would quietly reopen the loan.
    if (line.cash.isNegative())
        return {Input::Cash, QStringLiteral("还款金额不能为负数，请修改！")};
    if (line.receipts.isNegative())
        return {Input::Receipts, QStringLiteral("报销金额不能为负数，请修改！")};
    if (!line.cash.isWholeFen() || !line.receipts.isWholeFen())
        return {Input::Cash, QStringLiteral("还款金额和报销金额只能精确到分（最多两位小数），请修改！")};
    if (!line.cash.isWithinAmountLimit() || !line.receipts.isWithinAmountLimit())
        return {Input::Cash, Money::amountLimitMessage()};

    Transaction tx(db_);
    db_.exec(QStringLiteral("SELECT id FROM account_money WHERE id = ?") + db_.forUpdate(), {line.loanId});
    const std::optional<AccountMoney> loan = load(line.loanId);
    // The table also holds receivables and payables; the id of one of those is treated as not
    // found.
    if (!loan || loan->ioType != QLatin1String(kLoanKind))
        return {Input::None, kGone};
    // Summed after the row has been selected for update, so that a repayment saved meanwhile at
    // another workstation is counted.
    const Money before = cleared(line.loanId);
    const QString refusal = RepayRefusal(loan->state, loan->inoutMoney - before);
    if (!refusal.isEmpty())
        return {Input::None, refusal};
    if (amount > loan->inoutMoney - before && !confirmedOverAmount)
        return {Input::None, QStringLiteral("您本次结销金额（还款金额+报销金额）大于借款剩余金额，是否继续保存？"), true};

    // The caller's line gets its id only after the commit.
    LoanLine next = line;
    if (next.id.isEmpty())
        next.id = NewId(db_, QStringLiteral("Account_Money_Rel"));
    LoggedRows logged(db_, kLoanTable), lines(db_, QStringLiteral("account_money_rel"));
    logged.watch(next.loanId);
    lines.watch(next.id);
    InsertRow(db_, QStringLiteral("account_money_rel"), next.id, kLineColumns,
              {next.loanId, next.voucherId, MomentOrNull(next.happenDate), next.payType, money(next.cash),
               money(next.receipts), next.handleuserId, MomentOrNull(next.handleDate), next.note});
    // With 1000 lent and 300 cleared, a confirmed 800 gives 1100, above the amount, and the state
    // becomes "2". The stored total is not cut to the amount.
    const Money after = before + amount;
    db_.exec(QStringLiteral("UPDATE account_money SET haved_money = ?, state = ? WHERE id = ?"),
             {money(after), settleState(loan->inoutMoney, after), next.loanId});
    logged.log();
    lines.log();
    tx.commit();
    line = next;
    return {};
}

// The id goes into pay_type, which for a loan serves as the link to its voucher.
void LoanService::setLoanVoucher(const QString &loanId, const QString &voucherId)
{
    Transaction tx(db_);
    LoggedRows logged(db_, kLoanTable);
    logged.watch(loanId);
    db_.exec(QStringLiteral("UPDATE account_money SET pay_type = ? WHERE id = ?"), {voucherId, loanId});
    logged.log();
    tx.commit();
}

// A line keeps the link in rel_io_id; lines reads it back as voucherId.
void LoanService::setLineVoucher(const QString &lineId, const QString &voucherId)
{
    Transaction tx(db_);
    LoggedRows logged(db_, QStringLiteral("account_money_rel"));
    logged.watch(lineId);
    db_.exec(QStringLiteral("UPDATE account_money_rel SET rel_io_id = ? WHERE id = ?"), {voucherId, lineId});
    logged.log();
    tx.commit();
}

// Returns the id only if the voucher still exists, so an empty result covers both a loan never
// booked and a voucher deleted since.
QString LoanService::bookedVoucher(const QString &voucherId)
{
    if (voucherId.trimmed().isEmpty())
        return {};
    const bool exists = db_.scalar(QStringLiteral("SELECT count(*) FROM charge_inout WHERE id = ?"), {voucherId}).toInt() > 0;
    return exists ? voucherId : QString();
}

// Any option value other than kLoanBooked counts as not booked.
bool LoanService::BooksReceipts(Database &db)
{
    return GetOption(db, OptionNames::LoanBooking) == kLoanBooked;
}

// Both ways must end at the same balance: 5000 - 1000 + 200 and 5000 - 1000 + 1000 - 800 both give
// 4200. Whoever changes a figure has to work out the running balances again.
QString LoanService::BookingExample()
{
    return QStringLiteral("例如：现金余额为5000元，某员工借款1000元，报销时交回现金200元，报销单据800元。\r\n\r\n"
                          "1、借款报销部分不入账：日记账只记借款和交回的现金：\r\n"
                          "      借款　　　贷方 1000　余额 4000\r\n"
                          "      交回现金　借方  200　余额 4200\r\n\r\n"
                          "2、借款报销部分入账：日记账记借款、借款全额收回和报销支出：\r\n"
                          "      借款　　　贷方 1000　余额 4000\r\n"
                          "      收回借款　借方 1000　余额 5000\r\n"
                          "      报销支出　贷方  800　余额 4200");
}

// Money going out, dated with the loan and not with the moment of booking.
VoucherWindowParams LoanService::LoanVoucher(const AccountMoney &loan, const QString &borrowerName, const QString &deptName)
{
    VoucherWindowParams p = bookingBase(loan, borrowerName, deptName);
    p.PresetDate = loan.inoutDate;
    p.PresetSummary = borrowerName + QStringLiteral("个人借款");
    p.PresetVoucherWord = QStringLiteral("付");
    p.PresetSubject = QStringLiteral("个人借款");
    p.PresetOutMoney = loan.inoutMoney;
    return p;
}

// The amount is the caller's, because it depends on the way of booking: in the figures of
// BookingExample it would be 200 if receipts are not booked and 1000 if they are. The summary
// names the loan by month and day without the year.
VoucherWindowParams LoanService::RepaymentVoucher(const AccountMoney &loan, const LoanLine &line,
                                                  const QString &borrowerName, const QString &deptName, Money amount,
                                                  const QDateTime &now)
{
    VoucherWindowParams p = bookingBase(loan, borrowerName, deptName);
    p.PresetDate = now;
    p.PresetSummary = borrowerName + QStringLiteral("还") + monthDay(loan.inoutDate) + QStringLiteral("借款");
    p.PresetVoucherWord = QStringLiteral("收");
    p.PresetSubject = QStringLiteral("个人借款还款");
    p.PresetNote = line.note;
    p.PresetPayType = line.payType;
    p.PresetInMoney = amount;
    return p;
}

// The spending side of the second way in BookingExample: the 800 of receipts go out again after
// the full 1000 came in.
VoucherWindowParams LoanService::ReceiptsVoucher(const AccountMoney &loan, const LoanLine &line,
                                                 const QString &borrowerName, const QString &deptName, const QDateTime &now)
{
    VoucherWindowParams p = bookingBase(loan, borrowerName, deptName);
    p.PresetDate = now;
    p.PresetSummary = borrowerName + QStringLiteral("报销") + monthDay(loan.inoutDate) + QStringLiteral("借款");
    p.PresetVoucherWord = QStringLiteral("付");
    p.PresetSubject = QStringLiteral("费用报销");
    p.PresetNote = line.note;
    p.PresetPayType = line.payType;
    p.PresetOutMoney = line.receipts;
    return p;
}

// Sets no presets, only the id of the voucher to open.
VoucherWindowParams LoanService::EditVoucher(const QString &voucherId)
{
    VoucherWindowParams p;
    p.VoucherId = voucherId;
    p.EditExisting = QStringLiteral("1");
    return p;
}

PrintTable LoanService::printLoan(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT am.*, u.user_name AS busiuser_name, d.dept_name AS dept_name, "
                                          "h.user_name AS handleuser_name FROM account_money am "
                                          "LEFT JOIN userinfo u ON am.busiuser_id = u.id "
                                          "LEFT JOIN deptinfo d ON am.dept_id = d.id "
                                          "LEFT JOIN userinfo h ON am.handleuser_id = h.id WHERE am.id = ?"),
                           {id});
    return PrintTable::fromQuery(q, {QStringLiteral("ought_money"), QStringLiteral("derate_money"),
                                     QStringLiteral("inout_money"), QStringLiteral("haved_money")});
}

// Sorted like lines, so paper and window show the repayments in the same order.
PrintTable LoanService::printLines(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT amr.*, u.user_name AS handleuser_name FROM account_money_rel amr "
                                          "LEFT JOIN userinfo u ON amr.handleuser_id = u.id WHERE amr.rel_id = ? "
                                          "ORDER BY amr.happen_date, amr.id"),
                           {id});
    return PrintTable::fromQuery(q, {QStringLiteral("pay_money"), QStringLiteral("haved_money")});
}

// The names are passed in, since the loan holds only the ids of its people and department. The
// amounts are added written out in Chinese.
PrintTable LoanService::PrintParams(const AccountMoney &loan, const QString &cashier, const QString &borrower,
                                    const QString &dept)
{
    PrintTable t;
    t.set(QStringLiteral("Handleuser"), cashier);
    t.set(QStringLiteral("Busiuser"), borrower);
    t.set(QStringLiteral("Deptuser"), dept);
    t.set(QStringLiteral("OughtMoneyBig"), MoneyToChinese(loan.oughtMoney));
    t.set(QStringLiteral("DerateMoneyBig"), MoneyToChinese(loan.derateMoney));
    t.set(QStringLiteral("InoutMoneyBig"), MoneyToChinese(loan.inoutMoney));
    t.single = true;
    return t;
}
