/*
 * Stores business partners in clientinfo together with their opening rows in account_money. One
 * column list drives the SELECT, UPDATE and INSERT: valuesOf() writes a Partner in that order and
 * load() reads it back the same way. save() fills in defaults, then updates a stored partner or
 * inserts a new one with its opening rows, all in one transaction. The list functions run nothing
 * themselves; they build SQL with bound parameters for the grids.
 */
#include "PartnerService.h"
#include "data/FieldWidths.h"

#include "core/PinyinInitials.h"
#include "data/Identifiers.h"
#include "data/Lookups.h"
#include "framework/SqlLike.h"

#include <QSqlRecord>

#include <algorithm>
#include <iterator>

namespace {

// The order is shared with valuesOf() and load(), position by position. save() cuts the last
// kOpeningColumns entries off for an UPDATE, so the two opening amounts must stay at the end and a
// new column goes before them.
const QStringList kColumns = {
    QStringLiteral("type"), QStringLiteral("client_name"), QStringLiteral("client_pym"), QStringLiteral("busiuser_id"),
    QStringLiteral("region"), QStringLiteral("address"), QStringLiteral("telephone"), QStringLiteral("fax"),
    QStringLiteral("linkman"), QStringLiteral("mobilephone"), QStringLiteral("link_date"), QStringLiteral("credit_level"),
    QStringLiteral("pay_day"), QStringLiteral("artificial_person"), QStringLiteral("bank"), QStringLiteral("account_no"),
    QStringLiteral("register_money"), QStringLiteral("economy_type"), QStringLiteral("send_type"), QStringLiteral("note"),
    QStringLiteral("if_valid"), QStringLiteral("receive_money"), QStringLiteral("pay_money")};
// The opening amounts are written only with a new partner.
constexpr int kOpeningColumns = 2;

// A blank salesperson or region and an invalid date are bound as NULL, not as empty text, so the
// left joins simply find no match. Money is a user-defined type, hence fromValue().
QVariantList valuesOf(const Partner &p)
{
    return {p.type, p.clientName, p.clientPym, p.busiuserId.isEmpty() ? QVariant() : QVariant(p.busiuserId),
            p.region.isEmpty() ? QVariant() : QVariant(p.region), p.address, p.telephone, p.fax, p.linkman,
            p.mobilephone, p.linkDate.isValid() ? QVariant(p.linkDate) : QVariant(), p.creditLevel, p.payDay,
            p.artificialPerson, p.bank, p.accountNo, p.registerMoney, p.economyType, p.sendType, p.note, p.ifValid,
            QVariant::fromValue(p.receiveMoney), QVariant::fromValue(p.payMoney)};
}

// The left joins keep partners without a salesperson or region. The refcode domain is narrowed
// inside the subquery because the same test in an outer WHERE would drop partners that have no
// region. ELSE also covers NULL: a type other than '2' reads as supplier.
const QString kListSelect = QStringLiteral(
    "SELECT c.*, u.user_name, r.meaning AS region_name, "
    "CASE c.type WHEN '2' THEN '客户' ELSE '供应商及其他' END AS type_name, "
    "CASE c.if_valid WHEN '1' THEN '无效' ELSE '有效' END AS valid_name FROM clientinfo c "
    "LEFT JOIN userinfo u ON c.busiuser_id = u.id "
    "LEFT JOIN (SELECT * FROM refcode WHERE domain_no = '地区') r ON c.region = r.id");
const QString kPickerSelect = QStringLiteral(
    "SELECT c.*, u.user_name AS busiuser FROM clientinfo c LEFT JOIN userinfo u ON c.busiuser_id = u.id");

// The parameters are joined in the order of their conditions, since the placeholders are bound by
// position.
SqlCondition nameOrCode(const QString &text)
{
    const SqlCondition name = LikeContains(QStringLiteral("c.client_name"), text);
    const SqlCondition code = LikeContains(QStringLiteral("c.client_pym"), text);
    return {QStringLiteral("%1 OR %2").arg(name.sql, code.sql), name.params + code.params};
}

} // namespace

// An unknown type falls back to customer. The date is the database server's, so a wrong
// workstation clock does not matter.
Partner PartnerService::newPartner(const QString &type)
{
    Partner p;
    p.type = type == Partner::kSupplier ? Partner::kSupplier : Partner::kCustomer;
    p.linkDate = db_.ServerNow().date();
    return p;
}

std::optional<Partner> PartnerService::load(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id, %1 FROM clientinfo WHERE id = ?").arg(kColumns.join(QStringLiteral(", "))),
                           {id});
    if (!q.next())
        return std::nullopt;
    Partner p;
    int i = 0;
    // Each call moves on one column, starting with id at 0 and type at 1. Skipping or swapping a
    // read would shift the fields after it.
    auto s = [&]() { return q.value(i++).toString(); };
    p.id = s();
    p.type = s();
    p.clientName = s();
    p.clientPym = s();
    p.busiuserId = s();
    p.region = s();
    p.address = s();
    p.telephone = s();
    p.fax = s();
    p.linkman = s();
    p.mobilephone = s();
    p.linkDate = Database::toDate(q.value(i++));
    p.creditLevel = s();
    p.payDay = q.value(i++).toInt();
    p.artificialPerson = s();
    p.bank = s();
    p.accountNo = s();
    p.registerMoney = q.value(i++).toDouble();
    p.economyType = s();
    p.sendType = s();
    p.note = s();
    p.ifValid = s();
    p.receiveMoney = Money::fromDb(q.value(i++));
    p.payMoney = Money::fromDb(q.value(i++));
    return p;
}

// Listed words bring their own initials; the plain stretches between them go through
// PinyinInitials(). The cut to kPymLength comes last, so it applies to the joined code.
QString PartnerService::PinyinCode(const QString &name)
{
    // Characters with two readings take, in these words, the one partner
    // names use ("中国银行" is searched as "zgyh", not "zgyx").
    static const std::pair<QString, QString> kWords[] = {
        {QStringLiteral("银行"), QStringLiteral("yh")}, {QStringLiteral("分行"), QStringLiteral("fh")},
        {QStringLiteral("支行"), QStringLiteral("zh")}, {QStringLiteral("商行"), QStringLiteral("sh")},
        {QStringLiteral("车行"), QStringLiteral("ch")}, {QStringLiteral("重庆"), QStringLiteral("cq")},
        {QStringLiteral("厦门"), QStringLiteral("xm")}};
    QString out;
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < name.size();) {
        const auto word = std::find_if(std::begin(kWords), std::end(kWords),
                                       [&](const auto &w) { return QStringView(name).mid(i).startsWith(w.first); });
        if (word == std::end(kWords)) {
            ++i;
            continue;
        }
        // Plain text before the word goes out first, then the word's letters. In "中国银行" the word
        // is found at i = 2, so "中国" is converted and "yh" appended; i and plainFrom become 4 and
        // the loop ends.
        out += PinyinInitials(name.mid(plainFrom, i - plainFrom)) + word->second;
        i += word->first.size();
        plainFrom = i;
    }
    out += PinyinInitials(name.mid(plainFrom));
    return out.toLower().left(kPymLength);
}

// Works on a copy and hands it back through p after the commit, so a failed save leaves the
// caller's partner unchanged and without a new id.
PartnerService::Result PartnerService::save(Partner &p, bool isNew, const QString &operatorId)
{
    if (p.clientName.trimmed().isEmpty())
        return {Input::Name, p.type == Partner::kCustomer ? QStringLiteral("您没有填写客户名称，请填写后再保存数据")
                                                          : QStringLiteral("您没有填写供应商名称，请填写后再保存数据")};
    Partner next = p;
    if (next.type.trimmed().isEmpty())
        next.type = Partner::kCustomer;
    if (next.clientPym.trimmed().isEmpty())
        next.clientPym = PinyinCode(next.clientName);
    if (next.ifValid.isEmpty())
        next.ifValid = QStringLiteral("0");

    Transaction tx(db_);
    std::optional<Partner> stored;
    // If the id is blank or its row is gone, stored stays empty and the partner is inserted below,
    // even when isNew is false.
    if (!isNew && !next.id.trimmed().isEmpty())
        stored = load(next.id);
    // Runs after the defaults are set, so a derived pinyin code is checked too, and before the
    // first write.
    RequireTextFits(QStringLiteral("clientinfo"), kColumns, valuesOf(next));
    if (stored) {
        // Opening amounts are fixed once the partner exists.
        next.receiveMoney = stored->receiveMoney;
        next.payMoney = stored->payMoney;
        QStringList sets;
        // Of the 23 columns the UPDATE sets the first 21. The values are cut to the same length,
        // and the id then fills the placeholder in WHERE.
        for (qsizetype i = 0; i < kColumns.size() - kOpeningColumns; ++i)
            sets << kColumns[i] + QStringLiteral(" = ?");
        QVariantList values = valuesOf(next).mid(0, kColumns.size() - kOpeningColumns);
        db_.exec(QStringLiteral("UPDATE clientinfo SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))),
                 values << next.id);
        // The register holds its own copy of the name, so the opening rows are renamed too; their
        // amounts and dates stay.
        db_.exec(QStringLiteral("UPDATE account_money SET client_name = ? WHERE client_id = ? AND pay_type = '0' "
                                "AND io_type IN ('1', '2')"),
                 {next.clientName, next.id});
    } else {
        // The id must exist before the INSERT because the opening rows written afterwards refer to
        // it.
        if (next.id.trimmed().isEmpty())
            next.id = NewId(db_, QStringLiteral("ClientInfo"));
        db_.exec(QStringLiteral("INSERT INTO clientinfo (id, %1) VALUES (?%2)")
                     .arg(kColumns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(kColumns.size())),
                 QVariantList{next.id} + valuesOf(next));
        // Both amounts are passed on whatever the partner's type; a zero adds no row.
        writeOpening(next, QStringLiteral("1"), next.receiveMoney, operatorId);
        writeOpening(next, QStringLiteral("2"), next.payMoney, operatorId);
    }
    tx.commit();
    p = next;
    return {};
}

// Brings the opening row of one io_type ('1' receivable, '2' payable) in line with the amount. A
// new partner with 500 receivable and 0 payable gets a single row, io_type '1' with 500. A
// negative amount is not zero, so an advance of 200 is stored as -200 under the same io_type. The
// transaction is the one opened by save().
void PartnerService::writeOpening(const Partner &p, const QString &ioType, Money amount, const QString &operatorId)
{
    const QVariant existing = db_.scalar(
        QStringLiteral("SELECT id FROM account_money WHERE client_id = ? AND pay_type = '0' AND io_type = ? ORDER BY id"),
        {p.id, ioType});
    const QString text = ioType == u"1" ? kOpeningReceivable : kOpeningPayable;
    const QDateTime today = db_.ServerNow().date().startOfDay();
    if (existing.isValid()) {
        if (amount.isZero()) {
            db_.exec(QStringLiteral("DELETE FROM account_money WHERE id = ?"), {existing});
            return;
        }
        db_.exec(QStringLiteral("UPDATE account_money SET io_type = ?, client_id = ?, client_name = ?, pay_type = '0', "
                                "inout_date = ?, bill_type = ?, summary = ?, ought_money = ?, derate_money = 0, "
                                "inout_money = ?, state = '0', handleuser_id = ?, handledate = ? WHERE id = ?"),
                 {ioType, p.id, p.clientName, today, text, text, QVariant::fromValue(amount), QVariant::fromValue(amount),
                  operatorId, today, existing});
        return;
    }
    if (amount.isZero())
        return;
    db_.exec(QStringLiteral("INSERT INTO account_money (id, io_type, client_id, client_name, busiuser_id, pay_type, "
                            "inout_date, bill_type, summary, ought_money, derate_money, inout_money, haved_money, state, "
                            "handleuser_id, handledate) VALUES (?, ?, ?, ?, ?, '0', ?, ?, ?, ?, 0, ?, 0, '0', ?, ?)"),
             {NewId(db_, QStringLiteral("Account_Money")), ioType, p.id, p.clientName,
              p.busiuserId.isEmpty() ? QVariant() : QVariant(p.busiuserId), today, text, text,
              QVariant::fromValue(amount), QVariant::fromValue(amount), operatorId, today});
}

bool PartnerService::inUse(const QString &id)
{
    return PartnerInUse(db_, id);
}

QString PartnerService::InUseMessage()
{
    return QStringLiteral("该往来单位已经相应的应收应付和日记账记录，不允许删除！（如果确需删除\n\n"
                          "该往来单位，则需要先删除相应的应收应付款和日记账记录）");
}

// The check and the delete share one transaction; a refusal returns before commit() with nothing
// written.
QString PartnerService::remove(const QString &id)
{
    Transaction tx(db_);
    if (inUse(id))
        return InUseMessage();
    db_.exec(QStringLiteral("DELETE FROM clientinfo WHERE id = ?"), {id});
    tx.commit();
    return {};
}

void PartnerService::setValid(const QString &id, bool valid)
{
    db_.exec(QStringLiteral("UPDATE clientinfo SET if_valid = ? WHERE id = ?"),
             {valid ? QStringLiteral("0") : QStringLiteral("1"), id});
}

QString PartnerService::SameTypeNotice(const QString &currentType, const QString &wanted)
{
    if (currentType != wanted)
        return {};
    return wanted == Partner::kCustomer ? QStringLiteral("当前往来单位的类型已经是客户！")
                                        : QStringLiteral("当前往来单位的类型已经是供应商！");
}

// Changes the type column alone: opening rows in account_money keep the io_type they were written
// with.
void PartnerService::setType(const QString &id, const QString &type)
{
    db_.exec(QStringLiteral("UPDATE clientinfo SET type = ? WHERE id = ?"), {type, id});
}

// Blank parts add no condition. Every condition carries its own parameters, so the SQL and the
// bound values stay in step.
ListQuery PartnerService::ListQueryOf(const PartnerFilter &f)
{
    SqlCondition cond;
    if (!f.type.trimmed().isEmpty())
        cond = cond && SqlCondition{QStringLiteral("c.type = ?"), {f.type.trimmed()}};
    if (!f.text.trimmed().isEmpty())
        cond = cond && nameOrCode(f.text.trimmed());
    if (!f.busiuserId.trimmed().isEmpty())
        cond = cond && SqlCondition{QStringLiteral("c.busiuser_id = ?"), {f.busiuserId}};
    // The name is also looked for in the address, which finds partners whose region was not filled
    // in.
    if (!f.regionId.trimmed().isEmpty()) {
        const SqlCondition address = LikeContains(QStringLiteral("c.address"), f.regionName.trimmed());
        cond = cond && SqlCondition{QStringLiteral("c.region = ? OR %1").arg(address.sql),
                                    QVariantList{f.regionId} + address.params};
    }
    ListQuery q;
    q.sql = kListSelect + cond.where();
    q.params = cond.params;
    q.orderBy = QStringLiteral("id");
    return q;
}

ListQuery PartnerService::PickerQuery(const QString &type, const QString &busiuserId, const QString &text)
{
    SqlCondition cond;
    if (!type.isEmpty())
        cond = cond && SqlCondition{QStringLiteral("c.type = ?"), {type}};
    if (!text.trimmed().isEmpty())
        cond = cond && nameOrCode(text.trimmed());
    if (!busiuserId.isEmpty())
        cond = cond && SqlCondition{QStringLiteral("c.busiuser_id = ?"), {busiuserId}};
    ListQuery q;
    q.sql = kPickerSelect + cond.where();
    q.params = cond.params;
    q.orderBy = QStringLiteral("id");
    return q;
}

ListQuery PartnerService::DeptOpeningsQuery(const QString &id)
{
    ListQuery q;
    q.sql = QStringLiteral("SELECT cm.client_id AS client_id, cm.dept_id AS dept_id, d.dept_name AS dept_name, "
                           "cm.receive_money AS receive_money FROM clientinfo_money cm "
                           "LEFT JOIN deptinfo d ON cm.dept_id = d.id WHERE cm.client_id = ?");
    q.params = {id};
    q.orderBy = QStringLiteral("dept_id");
    // The SELECT returns no id column, so there is no key field to name.
    q.keyField = QString();
    return q;
}
