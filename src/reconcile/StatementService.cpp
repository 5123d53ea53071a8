#include "StatementService.h"

#include "data/Identifiers.h"
#include "data/RowWriter.h"

#include <QSqlRecord>

namespace {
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
    return l;
}

void lockAccounts(Database &db, QStringList ids)
{
    if (!db.isPostgres())
        return;
    ids.removeDuplicates();
    ids.sort();
    for (const QString &id : ids)
        db.exec(QStringLiteral("SELECT id FROM bankinfo WHERE id = ? FOR UPDATE"), {id});
}
} // namespace

Money StatementBalanceBefore(Database &db, const QString &accountId, const QDateTime &moment)
{
    return BalanceBefore(db, Ledger::StatementLines, accountId, moment);
}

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

std::optional<StatementLine> StatementService::load(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT * FROM check_bank WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return fromRecord(q);
}

Money StatementService::previewBalance(const StatementLine &line)
{
    if (line.bankId.isEmpty() || !line.inoutDate.isValid())
        return Money();
    return StatementBalanceBefore(db_, line.bankId, line.inoutDate.date().startOfDay()) + line.inMoney - line.outMoney;
}

StatementService::Result StatementService::check(const StatementLine &l) const
{
    if (l.bankId.trimmed().isEmpty())
        return {Input::Account, QStringLiteral("请选择银行账户，否则无法保存对账单！")};
    if (!l.inoutDate.isValid() || l.inoutDate.date() == QDate(1900, 1, 1))
        return {Input::Date, QStringLiteral("请填写发生日期，否则无法保存对账单！")};
    if (l.summary.trimmed().isEmpty())
        return {Input::Summary, QStringLiteral("请填写或选择凭证摘要，否则无法保存对账单！")};
    if (l.payType.trimmed().isEmpty())
        return {Input::PayType, QStringLiteral("请填写或选择结算方式，否则无法保存对账单！")};
    if (l.handleuserId.trimmed().isEmpty())
        return {Input::Handler, QStringLiteral("请选择经手人，否则无法保存对账单！")};
    if (l.inMoney.isZero() && l.outMoney.isZero())
        return {Input::Amount, QStringLiteral("银行借方金额和银行贷方金额不能同时都为零，请录入后再保存对账单！"), true};
    if (!l.inMoney.isZero() && !l.outMoney.isZero())
        return {Input::Amount, QStringLiteral("银行借方金额和银行贷方金额不能同时都有数值，请调整后再保存对账单！"), true};
    return {};
}

StatementService::Result StatementService::save(StatementLine &line)
{
    const Result failed = check(line);
    if (!failed.ok())
        return failed;
    Transaction tx(db_);
    StatementLine next = line;
    next.inoutDate = next.inoutDate.date().startOfDay(); // a settlement day
    std::optional<StatementLine> stored;
    if (!next.id.isEmpty())
        stored = load(next.id);
    lockAccounts(db_, stored ? QStringList{next.bankId, stored->bankId} : QStringList{next.bankId});
    // Ticked meanwhile (another workstation reconciled it): refuse, keep the tick.
    if (stored && stored->isTicked())
        return {Input::None, QStringLiteral("当前记录已对账，无法进行修改！")};
    if (next.state.isEmpty() || next.state == u"0")
        next.state = QStringLiteral("1");
    if (next.checkState.isEmpty())
        next.checkState = QStringLiteral("0");

    if (stored) {
        RemoveFromChain(db_, Ledger::StatementLines, {stored->bankId, stored->inoutDate, stored->id},
                        stored->inMoney - stored->outMoney);
        UpdateRow(db_, QStringLiteral("check_bank"), next.id, kColumns, valuesOf(next));
    } else {
        if (next.id.isEmpty())
            next.id = NewId(db_, QStringLiteral("Check_Bank"));
        InsertRow(db_, QStringLiteral("check_bank"), next.id, kColumns, valuesOf(next));
    }
    PlaceInChain(db_, Ledger::StatementLines, {next.bankId, next.inoutDate, next.id}, next.inMoney - next.outMoney);
    QSqlQuery q = db_.exec(QStringLiteral("SELECT end_money, io_type FROM check_bank WHERE id = ?"), {next.id});
    if (q.next()) {
        next.endMoney = Money::fromDb(q.value(0));
        next.ioType = q.value(1).toString();
    }
    tx.commit();
    line = next;
    return {};
}

StatementService::Result StatementService::remove(const QString &id)
{
    Transaction tx(db_);
    const std::optional<StatementLine> l = load(id);
    if (!l)
        return {Input::None, QStringLiteral("对账单不存在，可能已被删除！")};
    lockAccounts(db_, {l->bankId});
    if (l->inoutDate.isValid())
        RemoveFromChain(db_, Ledger::StatementLines, {l->bankId, l->inoutDate, l->id}, l->inMoney - l->outMoney);
    db_.exec(QStringLiteral("DELETE FROM check_bank WHERE id = ?"), {id});
    // A voucher paired with the deleted line is no longer reconciled.
    db_.exec(QStringLiteral("UPDATE charge_inout SET check_state = '0', check_date = NULL, check_user = NULL, check_id = NULL "
                            "WHERE check_id = ? AND check_state = '1'"),
             {id});
    tx.commit();
    return {};
}
