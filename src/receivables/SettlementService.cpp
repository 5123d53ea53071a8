#include "SettlementService.h"

#include "ReceivableService.h"
#include "data/Identifiers.h"

#include <QSet>

namespace {
bool payables(const QString &kind)
{
    return kind == u"2";
}

// Sum of a line set's amounts and the item's new state, written back.
void restoreItem(Database &db, const QString &itemId)
{
    const Money settled = Money::fromDb(db.scalar(
        QStringLiteral("SELECT %1 FROM account_money_rel WHERE rel_id = ?").arg(db.sumMoney(QStringLiteral("pay_money"))), {itemId}));
    const Money amount = Money::fromDb(db.scalar(QStringLiteral("SELECT inout_money FROM account_money WHERE id = ?"), {itemId}));
    db.exec(QStringLiteral("UPDATE account_money SET haved_money = ?, state = ? WHERE id = ?"),
            {QVariant::fromValue(settled), settleState(amount, settled), itemId});
}
} // namespace

std::vector<OpenItem> SettlementService::openItems(const SettlementFilter &f)
{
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
    if (f.onlyThisPerson && !f.busiuserId.isEmpty() && f.kind == u"1") {
        sql += QStringLiteral(" AND am.busiuser_id = ?");
        params << f.busiuserId;
    }
    if (f.includeLoans && !f.busiuserId.isEmpty()) {
        sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(" UNION ALL ") + select
            + QStringLiteral(" AND am.busiuser_id = ?) t");
        params << QStringLiteral("3") << f.busiuserId;
        sql += QStringLiteral(" ORDER BY inout_date ASC, id ASC");
    } else {
        sql += QStringLiteral(" ORDER BY am.inout_date ASC, am.id ASC");
    }
    std::vector<OpenItem> rows;
    QSqlQuery q = db_.exec(sql, params);
    while (q.next()) {
        OpenItem r;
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

Money SettlementService::openLoansOf(const QString &personId)
{
    return Money::fromDb(db_.scalar(QStringLiteral("SELECT %1 FROM account_money WHERE io_type = '3' AND (state = '0' OR state = '1') "
                                                   "AND busiuser_id = ?")
                                        .arg(db_.sumMoney(QStringLiteral("COALESCE(inout_money, 0) - COALESCE(haved_money, 0)"))),
                                    {personId}));
}

void SettlementService::allocate(std::vector<OpenItem> &rows, Money amount)
{
    Money left = amount;
    bool covered = amount <= Money(); // nothing to spread: only negative rows
    for (OpenItem &r : rows) {
        const Money remainder = r.item.remainder();
        if (remainder < Money()) {
            r.selected = true;
            r.payMoney = remainder;
        } else if (covered) {
            r.selected = false;
            r.payMoney = Money();
        } else {
            r.selected = true;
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

QString SettlementService::rowRefusal(const QString &kind, int row, const OpenItem &r)
{
    if (r.payMoney.isZero())
        return {};
    const Money remainder = r.item.remainder();
    const bool pay = payables(kind);
    if ((r.payMoney > Money()) != (remainder > Money()))
        return QStringLiteral("第%1行记录的本次%2金额与剩余%3方向相反，请修改！")
            .arg(row)
            .arg(pay ? QStringLiteral("付款") : QStringLiteral("收款"), pay ? QStringLiteral("应付款") : QStringLiteral("应收款"));
    if (r.payMoney.abs() > remainder.abs())
        return QStringLiteral("第%1行记录的本次%2金额大于剩余%3，请修改！")
            .arg(row)
            .arg(pay ? QStringLiteral("付款") : QStringLiteral("收款"), pay ? QStringLiteral("应付款") : QStringLiteral("应收款"));
    return {};
}

SettlementResult SettlementService::check(const std::vector<OpenItem> &rows, const SettlementInput &input)
{
    SettlementResult r;
    QString errors;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].payMoney.isZero())
            continue;
        ++r.count;
        r.total += rows[i].payMoney;
        const QString refusal = rowRefusal(input.kind, int(i) + 1, rows[i]);
        if (!refusal.isEmpty())
            errors += refusal + u'\n';
    }
    const bool pay = payables(input.kind);
    if (r.total > input.amount)
        errors += pay ? QStringLiteral("应付款记录列表中您设置的本次付款金额合计（红色显示的列）大于付款信息中的\n\n本次付款金额，请修改后再核销！")
                      : QStringLiteral("应收款记录列表中您设置的本次收款金额合计（红色显示的列）大于收款信息中的\n\n本次收款金额，请修改后再核销！");
    if (r.count == 0)
        errors += pay ? QStringLiteral("应付款记录列表中没有设置本次付款情况，请设置后再核销！")
                      : QStringLiteral("应收款记录列表中没有设置本次收款情况，请设置后再核销！");
    r.refusal = errors.trimmed();
    return r;
}

SettlementResult SettlementService::commit(const std::vector<OpenItem> &rows, const SettlementInput &input)
{
    SettlementResult result = check(rows, input);
    if (!result.ok())
        return result;
    Transaction tx(db_);
    const QDateTime today = db_.ServerNow().date().startOfDay();
    for (size_t i = 0; i < rows.size(); ++i) {
        const OpenItem &row = rows[i];
        if (row.payMoney.isZero())
            continue;
        // Fresh figures: another workstation may have settled part of it.
        QSqlQuery q = db_.exec(QStringLiteral("SELECT inout_money, haved_money FROM account_money WHERE id = ?") + db_.forUpdate(),
                               {row.item.id});
        OpenItem fresh = row;
        if (q.next()) {
            fresh.item.inoutMoney = Money::fromDb(q.value(0));
            fresh.item.havedMoney = Money::fromDb(q.value(1));
        }
        const QString refusal = q.isValid() ? rowRefusal(input.kind, int(i) + 1, fresh)
                                            : QStringLiteral("第%1行记录已被删除，请重新查询！").arg(i + 1);
        if (!refusal.isEmpty())
            return {refusal, {}, 0, Money()};
        const Money settled = fresh.item.havedMoney + row.payMoney;
        const QString lineId = NewId(db_, QStringLiteral("Account_Money_Rel"));
        db_.exec(QStringLiteral("INSERT INTO account_money_rel (id, rel_id, rel_io_id, happen_date, pay_type, pay_money, "
                                "haved_money, handleuser_id, handledate, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                 {lineId, row.item.id, input.voucherId, input.date.isValid() ? QVariant(input.date) : QVariant(), input.payType,
                  QVariant::fromValue(row.payMoney), QVariant::fromValue(fresh.item.havedMoney), input.operatorId, today});
        db_.exec(QStringLiteral("UPDATE account_money SET haved_money = ?, state = ? WHERE id = ?"),
                 {QVariant::fromValue(settled), settleState(fresh.item.inoutMoney, settled), row.item.id});
        result.lineIds << lineId;
        if (afterItemWritten)
            afterItemWritten(int(i));
    }
    tx.commit();
    return result;
}

void SettlementService::linkVoucher(const QStringList &lineIds, const QString &voucherId)
{
    Transaction tx(db_);
    for (const QString &id : lineIds)
        db_.exec(QStringLiteral("UPDATE account_money_rel SET rel_io_id = ? WHERE id = ?"), {voucherId, id});
    tx.commit();
}

QString SettlementService::unsettle(const QString &lineId)
{
    Transaction tx(db_);
    const QVariant item = db_.scalar(QStringLiteral("SELECT rel_id FROM account_money_rel WHERE id = ?"), {lineId});
    if (!item.isValid())
        return QStringLiteral("没有核销记录，无法删除！");
    if (db_.isPostgres())
        db_.exec(QStringLiteral("SELECT id FROM account_money WHERE id = ? FOR UPDATE"), {item});
    db_.exec(QStringLiteral("DELETE FROM account_money_rel WHERE id = ?"), {lineId});
    restoreItem(db_, item.toString());
    tx.commit();
    return {};
}

void UndoSettlementsOfVoucher(Database &db, const QString &voucherId)
{
    Transaction tx(db);
    QSet<QString> items;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT rel_id FROM account_money_rel WHERE rel_io_id = ?"), {voucherId});
    while (q.next())
        items.insert(q.value(0).toString());
    if (!items.isEmpty()) {
        db.exec(QStringLiteral("DELETE FROM account_money_rel WHERE rel_io_id = ?"), {voucherId});
        for (const QString &item : items)
            restoreItem(db, item);
    }
    tx.commit();
}
