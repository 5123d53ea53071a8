/*
 * Creates, loads, saves and deletes rows of account_money, and decides when such an item may still
 * change. newItem() only fills an object in memory; save() validates it, gives negative types a
 * negative amount, then updates or inserts depending on whether a row with its id is found. save()
 * and remove() both reread the row under a lock in a transaction and put that stored copy to the
 * refusal methods, not the one the caller holds. settleState() derives the state from two amounts
 * and serves the settlement code as well.
 */
#include "ReceivableService.h"

#include "data/LoggedRows.h"
#include "data/Identifiers.h"
#include "data/RowWriter.h"

#include <QSqlRecord>

// Compares magnitudes, so negative items follow the same path: -500 with -200 settled gives "1",
// with -500 settled "2", with nothing settled "0". A zero amount gives "2", because 0 is not
// greater than 0.
QString settleState(Money amount, Money settled)
{
    if (amount.abs() > settled.abs())
        return settled.isZero() ? QStringLiteral("0") : QStringLiteral("1");
    return QStringLiteral("2");
}

// Matches by substring, so longer labels such as 客户预付款 and 销售退货应退款 count as negative too. A new
// type label containing either word becomes negative without further code.
bool IsNegativeType(const QString &billType)
{
    return billType.contains(QStringLiteral("预付款")) || billType.contains(QStringLiteral("应退款"));
}

namespace {
// The order is a contract: load() reads the values back by position and save() lists its insert
// values in the same sequence. Adding or moving a column means changing all three places together.
const QStringList kColumns = {
    QStringLiteral("io_type"), QStringLiteral("client_id"), QStringLiteral("client_name"), QStringLiteral("busiuser_id"),
    QStringLiteral("dept_id"), QStringLiteral("pay_type"), QStringLiteral("bill_type"), QStringLiteral("rel_billid"),
    QStringLiteral("bill_no"), QStringLiteral("inout_date"), QStringLiteral("summary"), QStringLiteral("ought_money"),
    QStringLiteral("derate_money"), QStringLiteral("inout_money"), QStringLiteral("haved_money"), QStringLiteral("state"),
    QStringLiteral("handleuser_id"), QStringLiteral("handledate"), QStringLiteral("note")};

// Anything but "2" counts as receivable here, including "3" and an empty kind; the result only
// picks the wording of messages.
bool isReceivable(const AccountMoney &a)
{
    return a.ioType != u"2";
}
} // namespace

// The position of a label matters, since newItem() picks one by index. Any kind other than "2"
// gets the receivable list.
QStringList ReceivableService::TypesOf(const QString &kind)
{
    if (kind == u"2")
        return {QStringLiteral("采购应付款"), QStringLiteral("预付款"), QStringLiteral("采购退货应退款"),
                QStringLiteral("期初应付款"), QStringLiteral("其他")};
    return {QStringLiteral("销售应收款"), QStringLiteral("客户预付款"), QStringLiteral("销售退货应退款"),
            QStringLiteral("期初应收款"), QStringLiteral("其他")};
}

// Nothing is written here. The id is left unset, which is what later sends save() down its insert
// branch.
AccountMoney ReceivableService::newItem(const QString &kind, int typeIndex, const QString &operatorId)
{
    AccountMoney a;
    a.ioType = kind;
    // The server clock is read once, so both dates carry the identical moment.
    const QDateTime now = db_.ServerNow();
    a.inoutDate = now;
    a.handleDate = now;
    a.handleuserId = operatorId;
    const QStringList types = TypesOf(kind);
    // An index outside the list is clamped instead of giving an empty type: with five labels, -1
    // becomes 0 and 9 becomes 4.
    a.billType = types.value(qBound(0, typeIndex, int(types.size()) - 1));
    return a;
}

std::optional<AccountMoney> ReceivableService::load(const QString &id, bool lock)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id, %1, row_version FROM account_money WHERE id = ?").arg(kColumns.join(QStringLiteral(", ")))
                               + (lock ? db_.forUpdate() : QString()),
                           {id});
    if (!q.next())
        return std::nullopt;
    AccountMoney a;
    // One running index feeds the three readers below, so each call consumes the next column. id
    // is column 0, the 19 names of kColumns are 1 to 19 and row_version is 20; swapping two
    // assignments would silently swap their values.
    int i = 0;
    auto s = [&]() { return q.value(i++).toString(); };
    auto m = [&]() { return Money::fromDb(q.value(i++)); };
    auto d = [&]() { return Database::toDateTime(q.value(i++)); };
    a.id = s();
    a.ioType = s();
    a.clientId = s();
    a.clientName = s();
    a.busiuserId = s();
    a.deptId = s();
    a.payType = s();
    a.billType = s();
    a.relBillId = s();
    a.billNo = s();
    a.inoutDate = d();
    a.summary = s();
    a.oughtMoney = m();
    a.derateMoney = m();
    a.inoutMoney = m();
    a.havedMoney = m();
    a.state = s();
    a.handleuserId = s();
    a.handleDate = d();
    a.note = s();
    a.rowVersion = RowVersionOf(q.value(i++));
    return a;
}

// Turns 300 into -300 for a negative type and copies it to inoutMoney. Zero and already negative
// amounts are left alone, so a second call changes nothing and returns no notice.
QString ReceivableService::applySign(AccountMoney &item, const QString &typeLabel)
{
    if (!IsNegativeType(item.billType) || item.oughtMoney <= Money())
        return {};
    item.oughtMoney = -item.oughtMoney;
    item.inoutMoney = item.oughtMoney;
    return typeLabel + item.billType + QStringLiteral("，则结算金额应该为负数，系统自动调整为负数！");
}

// The input checks come first and need no database. Work then goes on in a copy, and the caller's
// item is overwritten only after the commit, so a refused save leaves it as it was, sign included.
ReceivableService::Result ReceivableService::save(AccountMoney &item, const QString &typeLabel)
{
    if (item.clientId.trimmed().isEmpty())
        return {Input::Partner, QStringLiteral("请选择往来单位，否则无法保存单据！"), {}};
    if (!item.inoutDate.isValid())
        return {Input::Date, QStringLiteral("请填写发生日期，否则无法保存单据！"), {}};
    if (item.summary.trimmed().isEmpty())
        return {Input::Summary, QStringLiteral("请填写或选择摘要，否则无法保存单据！"), {}};
    if (item.oughtMoney.isZero())
        return {Input::Amount, QStringLiteral("请录入结算金额，否则无法保存单据！"), {}};

    Result result;
    AccountMoney next = item;
    result.signNotice = applySign(next, typeLabel.isEmpty() ? (isReceivable(next) ? QStringLiteral("应收类型：")
                                                                                 : QStringLiteral("应付类型："))
                                                            : typeLabel);
    // Needed for the types applySign() leaves untouched, where inoutMoney may still hold an
    // earlier figure. derateMoney plays no part in it.
    next.inoutMoney = next.oughtMoney;

    // Opened before the locked read, so the row cannot change between the checks and the update.
    // Each refusal below returns without reaching commit().
    Transaction tx(db_);
    const std::optional<AccountMoney> stored = next.id.isEmpty() ? std::nullopt : load(next.id, true);
    // The caller's version dates from when it loaded the item; a difference means someone has
    // saved the row since, and writing now would overwrite their change.
    if (stored && stored->rowVersion != item.rowVersion)
        return {Input::None, StaleRecord::DefaultMessage(), {}};
    LoggedRows logged(db_, QStringLiteral("account_money"));
    if (stored) {
        logged.watch(next.id);
        // Judged on the stored row, because the caller's state and relBillId may be out of date.
        const QString refusal = editRefusal(*stored);
        if (!refusal.isEmpty())
            return {Input::None, refusal, {}};
        // Settled totals belong to the settlement lines: read them fresh.
        next.havedMoney = stored->havedMoney;
        // An amount below what is already settled would leave the item over-settled.
        if (!next.havedMoney.isZero()
            && (next.inoutMoney.isNegative() != next.havedMoney.isNegative() || next.inoutMoney.abs() < next.havedMoney.abs()))
            return {Input::Amount,
                    QStringLiteral("当前%1已结销%2，结算金额不能小于已结销金额！")
                        .arg(isReceivable(next) ? QStringLiteral("应收款") : QStringLiteral("应付款"), next.havedMoney.toString()),
                    {}};
        // Changing the amount can move the state: with 300 settled, lowering 500 to 300 turns "1"
        // into "2", and raising it again is then refused by editRefusal().
        next.state = settleState(next.inoutMoney, next.havedMoney);
        // Names and values pair up by position, twelve of each. The kind, payType, relBillId,
        // derateMoney and the handling fields are not written, so changes to them on an existing
        // item never reach the row. The returned version goes back to the caller, who can then
        // save again without being taken for stale.
        next.rowVersion = UpdateStampedRow(
            db_, QStringLiteral("account_money"), next.id, stored->rowVersion,
            QStringLiteral("client_id client_name busiuser_id dept_id bill_type bill_no inout_date summary ought_money "
                           "inout_money state note").split(u' '),
            {next.clientId, next.clientName, next.busiuserId, next.deptId, next.billType, next.billNo,
             MomentOrNull(next.inoutDate), next.summary, QVariant::fromValue(next.oughtMoney),
             QVariant::fromValue(next.inoutMoney), next.state, next.note});
    } else {
        // An id that was given but matched no row is kept, and the item is inserted under it.
        if (next.id.isEmpty())
            next.id = NewId(db_, QStringLiteral("Account_Money"));
        logged.watch(next.id);
        if (next.state.isEmpty())
            next.state = QStringLiteral("0");
        next.rowVersion = 0;
        // The values follow kColumns one for one.
        InsertRow(db_, QStringLiteral("account_money"), next.id, kColumns,
                  {next.ioType, next.clientId, next.clientName, next.busiuserId, next.deptId, next.payType,
                  next.billType, next.relBillId, next.billNo, MomentOrNull(next.inoutDate), next.summary,
                  QVariant::fromValue(next.oughtMoney), QVariant::fromValue(next.derateMoney),
                  QVariant::fromValue(next.inoutMoney), QVariant::fromValue(next.havedMoney), next.state,
                  next.handleuserId, MomentOrNull(next.handleDate), next.note});
    }
    // Logging comes after the write but before the commit, within the same transaction.
    logged.log();
    tx.commit();
    item = next;
    return result;
}

// A partly settled item (state "1") passes: it may still be edited, and save() then keeps its
// amount from falling below what is settled. The settled message takes precedence over the one for
// items that stem from a business document.
QString ReceivableService::editRefusal(const AccountMoney &item) const
{
    const bool receivable = isReceivable(item);
    if (item.state == u"2")
        return receivable ? QStringLiteral("当前应收款已结销，无法进行修改！") : QStringLiteral("当前应付款已结销，无法进行修改！");
    if (!item.relBillId.trimmed().isEmpty())
        return receivable ? QStringLiteral("当前应收款为业务单据产生的应收款，无法直接修改。如需修改，请直接修改相应的销售单据！")
                          : QStringLiteral("当前应付款为业务单据产生的应付款，无法直接修改。如需修改，请直接修改相应的业务单据！");
    return {};
}

// Stricter than editRefusal(): state "1" is refused as well, since deleting the item would take
// its settlement lines along.
QString ReceivableService::deleteRefusal(const AccountMoney &item) const
{
    const bool receivable = isReceivable(item);
    if (item.state == u"1")
        return receivable ? QStringLiteral("当前应收款已部分结销，无法删除！") : QStringLiteral("当前应付款已部分结销，无法删除！");
    if (item.state == u"2")
        return receivable ? QStringLiteral("当前应收款已结销，无法删除！") : QStringLiteral("当前应付款已结销，无法删除！");
    if (!item.relBillId.trimmed().isEmpty())
        return receivable ? QStringLiteral("当前应收款为业务单据产生的应收款，无法直接删除。如需删除，请直接删除相应的销售单据！")
                          : QStringLiteral("当前应收款为业务单据产生的应付款，无法直接删除。如需删除，请直接删除相应的进货单据！");
    return {};
}

QString ReceivableService::remove(const QString &id)
{
    Transaction tx(db_);
    // Reading with the lock keeps a settlement from slipping in between the check and the delete.
    const std::optional<AccountMoney> item = load(id, true);
    if (!item)
        return QStringLiteral("记录不存在，可能已被删除！");
    const QString refusal = deleteRefusal(*item);
    if (!refusal.isEmpty())
        return refusal;
    LoggedRows logged(db_, QStringLiteral("account_money")), lines(db_, QStringLiteral("account_money_rel"));
    logged.watch(id);
    // Must run before the delete, while the condition still finds the lines.
    lines.watchWhere(QStringLiteral("rel_id = ?"), {id});
    db_.exec(QStringLiteral("DELETE FROM account_money WHERE id = ?"), {id});
    db_.exec(QStringLiteral("DELETE FROM account_money_rel WHERE rel_id = ?"), {id});
    logged.log();
    lines.log();
    tx.commit();
    return {};
}
