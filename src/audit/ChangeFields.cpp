/*
 * Turns logged table names, column names and JSON values into text for people. One static table
 * holds the caption, the columns in reading order and the hidden columns of each described table;
 * the static methods answer from it, and the hidden ones also take in the schema's primary key.
 * text() picks a column's display kind from that table, or from the schema when the column is not
 * described, and formats the value to match. Ids go through nameOf(), which remembers its answers
 * in names_. Unknown names, codes and ids come back as given rather than blank.
 */
#include "ChangeFields.h"

#include "core/Money.h"
#include "data/Lookups.h"
#include "data/Schema.h"

#include <QDateTime>

namespace {

// How a column's value reads.
enum class Shown { Plain, Money, Moment, Day, Account, Staff, Dept, Right, Code };

// One stored code and the word shown for it. Each list ends with a null value, which stops the
// loop in text(); without that last pair the loop would run past the array.
struct Code {
    const char *value, *word;
};
const Code kVoucherStates[] = {{"0", "未保存"}, {"1", "未审核"}, {"2", "已审核"}, {nullptr, nullptr}};
const Code kTicked[] = {{"0", "未对账"}, {"1", "已对账"}, {nullptr, nullptr}};
const Code kAccountKinds[] = {{"0", "现金账户"}, {"1", "银行账户"}, {nullptr, nullptr}};
const Code kEnabled[] = {{"0", "已停用"}, {"1", "有效"}, {nullptr, nullptr}};
const Code kItemKinds[] = {{"1", "应收款"}, {"2", "应付款"}, {"3", "个人借款"}, {nullptr, nullptr}};
const Code kInvoiceKinds[] = {{"1", "销项发票"}, {"2", "进项发票"}, {nullptr, nullptr}};
const Code kStaffKinds[] = {{"0", "员工"}, {"1", "操作员"}, {nullptr, nullptr}};
const Code kYesNo[] = {{"0", "否"}, {"1", "是"}, {nullptr, nullptr}};

// Column names are compared as Latin-1, while captions are decoded as UTF-8. codes goes with
// Shown::Code; if it were left null there, text() would show the raw value.
struct Field {
    const char *column, *caption;
    Shown shown = Shown::Plain;
    const Code *codes = nullptr;
};

// A column in neither list is still shown by Arrange(), after the described ones and under its own
// name, unless HiddenColumns() adds it by itself. A new derived column therefore has to be entered
// in hidden to stay out of sight.
struct TableFields {
    const char *table, *caption;
    std::vector<Field> fields;   // shown, in this order
    std::vector<const char *> hidden; // beside the key, the change stamp and blobs
};

// Built on the first call and kept for the whole run, so the pointers returned by fieldsOf() and
// fieldOf() stay valid. The names and captions are also pasted between single quotes into the SQL
// of the change-log list, so none of them may contain a single quote.
const std::vector<TableFields> &tables()
{
    static const std::vector<TableFields> all = {
        {"charge_inout", "凭证",
         {{"bank_id", "账户名称", Shown::Account}, {"inout_date", "发生日期", Shown::Moment}, {"voucher_word", "凭证字"},
          {"voucher_no", "凭证号"}, {"bill_no", "流水号"}, {"summary", "摘要"}, {"charge_type", "对方(收支)科目"},
          {"in_money", "借方金额(收入)", Shown::Money}, {"out_money", "贷方金额(支出)", Shown::Money},
          {"pay_type", "结算方式"}, {"invoice_no", "结算号"}, {"client_name", "对方单位"},
          {"busiuser_id", "经手人", Shown::Staff}, {"dept_id", "部门", Shown::Dept}, {"project", "核算项目"},
          {"subject", "辅助科目"}, {"derate_money", "科目金额", Shown::Money}, {"outbank_id", "转账账户", Shown::Account},
          {"note", "备注"}, {"state", "审核状态", Shown::Code, kVoucherStates},
          {"check_state", "对账状态", Shown::Code, kTicked}, {"check_date", "对账日期", Shown::Moment},
          {"check_user", "对账人"}, {"pay_source", "核销应收应付"}, {"handleuser_id", "制单人", Shown::Staff},
          {"handledate", "制单日期", Shown::Moment}},
         // Sums of the amounts shown, the partner's id beside its name, the paired line.
         {"end_money", "io_type", "inout_money", "ought_money", "client_id", "check_id"}},
        {"check_bank", "银行对账单",
         {{"bank_id", "账户名称", Shown::Account}, {"inout_date", "发生日期", Shown::Moment}, {"summary", "摘要"},
          {"pay_type", "结算方式"}, {"invoice_no", "结算号"}, {"client_name", "对方单位"},
          {"in_money", "借方金额", Shown::Money}, {"out_money", "贷方金额", Shown::Money}, {"trans_id", "交易流水号"},
          {"note", "备注"}, {"check_state", "对账状态", Shown::Code, kTicked}, {"check_date", "对账日期", Shown::Moment},
          {"check_user", "对账人"}, {"state", "状态"}, {"handleuser_id", "录入人", Shown::Staff},
          {"handledate", "录入日期", Shown::Moment}},
         {"end_money", "io_type", "client_id", "check_id"}},
        {"check_cash", "现金点验",
         {{"bank_id", "账户名称", Shown::Account}, {"check_date", "点验时间", Shown::Moment},
          {"check_endmoney", "点验余额", Shown::Money}, {"notin_money", "未入账借方金额", Shown::Money},
          {"notout_money", "未入账贷方金额", Shown::Money}, {"ought_money", "应余额", Shown::Money},
          {"end_money", "日记账余额", Shown::Money}, {"coin1000", "100元"}, {"coin500", "50元"}, {"coin100", "10元"},
          {"coin50", "5元"}, {"coin20", "2元"}, {"coin10", "1元"}, {"coin5", "5角"}, {"coin2", "2角"}, {"coin1", "1角"},
          {"coin05", "5分"}, {"coin02", "2分"}, {"coin01", "1分"}, {"note", "残币情况"},
          {"handleuser_id", "点验人", Shown::Staff}, {"handledate", "录入日期", Shown::Moment}, {"state", "状态"}},
         {"ci_id", "coin005", "coin002", "coin001"}},
        {"checkout", "期末结帐",
         {{"bank_id", "账户名称", Shown::Account}, {"account_date", "账期"}, {"account_year", "年度"},
          {"account_month", "月份"}, {"checkout_date", "结帐日期", Shown::Moment}, {"checkout_user", "结帐人"}},
         {}},
        {"bankinfo", "资金账户",
         {{"bank_name", "账户名称"}, {"is_bank", "账户类型", Shown::Code, kAccountKinds},
          {"state", "启用状态", Shown::Code, kEnabled}, {"begin_date", "启用日期", Shown::Day},
          {"begin_money", "期初余额", Shown::Money}, {"begin_inmoney", "期初借方金额", Shown::Money},
          {"begin_outmoney", "期初贷方金额", Shown::Money}, {"currency_name", "币种"}, {"account_name", "开户名"},
          {"opening_bank", "开户银行"}, {"bank_no", "银行帐号"}, {"bank_desc", "备注"}, {"account_year", "当前账期年度"},
          {"account_month", "当前账期月份"}, {"last_date", "上次结账日期", Shown::Moment}},
         {"account_money", "end_money", "account_year_last", "account_month_last"}},
        {"account_money", "应收应付及借款",
         {{"io_type", "类别", Shown::Code, kItemKinds}, {"inout_date", "发生日期", Shown::Moment},
          {"client_name", "往来单位"}, {"summary", "摘要"}, {"bill_type", "类型"}, {"bill_no", "单据编号"},
          {"inout_money", "金额", Shown::Money}, {"derate_money", "减免金额", Shown::Money},
          {"ought_money", "应结金额", Shown::Money}, {"haved_money", "已结金额", Shown::Money}, {"pay_type", "结算方式"},
          {"busiuser_id", "经手人", Shown::Staff}, {"dept_id", "部门", Shown::Dept}, {"state", "状态"},
          {"note", "备注"}, {"handleuser_id", "制单人", Shown::Staff}, {"handledate", "制单日期", Shown::Moment}},
         {"client_id", "rel_billid"}},
        {"account_money_rel", "核销及还款",
         {{"happen_date", "核销日期", Shown::Moment}, {"pay_type", "结算方式"}, {"pay_money", "本次核销金额", Shown::Money},
          {"haved_money", "已核销金额", Shown::Money}, {"note", "备注"}, {"handleuser_id", "核销人", Shown::Staff},
          {"handledate", "录入日期", Shown::Moment}},
         {"rel_id", "rel_io_id"}},
        {"account_period", "定期应收应付",
         {{"io_type", "类别", Shown::Code, kItemKinds}, {"period_type", "周期"}, {"inout_day", "日期"},
          {"client_name", "往来单位"}, {"summary", "摘要"}, {"inout_money", "金额", Shown::Money},
          {"pay_type", "结算方式"}, {"busiuser_id", "经手人", Shown::Staff}, {"dept_id", "部门", Shown::Dept},
          {"note", "备注"}},
         {"client_id"}},
        {"cheque", "支票",
         {{"bank_id", "账户名称", Shown::Account}, {"bank_no", "银行帐号"}, {"cheque_type", "支票类型"},
          {"cheque_no", "支票号"}, {"register_date", "登记日期", Shown::Day}, {"register_user", "登记人"},
          {"indate", "有效期"}, {"getuser", "领用人"}, {"getdate", "领用日期", Shown::Day}, {"client_name", "收款单位"},
          {"cheque_use", "票据用途"}, {"limit_money", "使用限额", Shown::Money}, {"refunduser", "报销人"},
          {"refunddate", "报销日期", Shown::Day}, {"refund_money", "报销金额", Shown::Money}, {"currency_name", "币种"},
          {"state", "状态"}, {"note", "备注"}},
         {"bank_name", "opening_bank", "account_name", "rel_id"}},
        {"draft", "承兑汇票",
         {{"bill_no", "汇票编号"}, {"state", "汇票状态"}, {"hold_user", "原持有人"}, {"create_user", "出票人"},
          {"create_date", "出票日期", Shown::Day}, {"expire_date", "到期日期", Shown::Day},
          {"create_money", "出票金额", Shown::Money}, {"accept_bank", "承兑银行"}, {"receive_user", "票面收款人"},
          {"endorse_user", "背书人"}, {"register_date", "登记日期", Shown::Day}, {"register_user", "经手人"},
          {"accept_user", "承兑人"}, {"accept_date", "承兑日期", Shown::Day}, {"accept_money", "承兑金额", Shown::Money},
          {"handleuser", "办理人"}, {"summary", "备注"}, {"note", "说明"}},
         {"rel_id"}},
        {"invoiceinfo", "发票",
         {{"io_type", "发票类别", Shown::Code, kInvoiceKinds}, {"invoice_type", "发票类型"}, {"invoice_word", "发票字"},
          {"invoice_no", "发票号"}, {"set_date", "开票日期", Shown::Day}, {"client_name", "单位名称"},
          {"address", "地址"}, {"telephone", "电话"}, {"taxno", "税号"}, {"bill_money", "金额", Shown::Money},
          {"tax_rate", "税率"}, {"tax_money", "税额", Shown::Money}, {"summary", "摘要"}, {"rel_type", "相关单据类型"},
          {"rel_billno", "相关单据号"}, {"get_year", "年度"}, {"get_month", "月份"},
          {"register_date", "登记日期", Shown::Day}, {"register_user", "登记人"}, {"state", "状态"}, {"note", "备注"}},
         {"client_id", "rel_billid"}},
        {"userinfo", "操作员",
         {{"user_no", "编号"}, {"user_name", "姓名"}, {"type", "身份", Shown::Code, kStaffKinds},
          {"isvalid", "在职", Shown::Code, kYesNo}, {"dept_id", "部门", Shown::Dept}, {"job_role", "职务"},
          {"gender", "性别"}, {"mobile_phone", "手机"}, {"note", "备注"}},
         {"password"}},
        {"secuuser", "操作员权限", {{"user_id", "操作员", Shown::Staff}, {"object_id", "功能", Shown::Right}}, {}},
        // The row a clearing of the log leaves.
        {"change_log", "修改记录",
         {{"rows", "清除条数"}, {"verified", "清除前校验通过", Shown::Code, kYesNo}, {"broken", "校验结果"},
          {"last_seq", "最后序号"}},
         {"last_hash", "broken_seq"}},
    };
    return all;
}

// Null for a table that is not described; callers test for it and fall back on the plain name, the
// schema or an empty list.
const TableFields *fieldsOf(const QString &table)
{
    for (const TableFields &t : tables())
        if (table == QLatin1String(t.table))
            return &t;
    return nullptr;
}

// Null both for an unknown table and for an unknown column of a known table.
const Field *fieldOf(const QString &table, const QString &column)
{
    if (const TableFields *t = fieldsOf(table))
        for (const Field &f : t->fields)
            if (column == QLatin1String(f.column))
                return &f;
    return nullptr;
}

// What the schema says of a column the caption table does not describe.
Shown shownBySchema(const QString &table, const QString &column)
{
    // Only amounts and moments can be told from a column's type. Ids and codes stay plain here, so
    // this function never yields Shown::Code, which text() relies on.
    if (const Schema::Table *s = Schema::FindTable(table))
        for (const Schema::Column &c : s->columns)
            if (c.name == column)
                return c.type == Schema::ColumnType::Money      ? Shown::Money
                       : c.type == Schema::ColumnType::DateTime ? Shown::Moment
                                                                : Shown::Plain;
    return Shown::Plain;
}

// Text that does not convert to a valid moment comes back unchanged. A moment of 2024-03-05
// 14:30:20 gives "2024-03-05 14:30", or "2024-03-05" with dayOnly; seconds are never shown.
QString momentText(const QString &stored, bool dayOnly)
{
    const QDateTime at = Database::toDateTime(stored);
    if (!at.isValid())
        return stored;
    // Date-only columns hold midnight: no time to show.
    if (dayOnly || at.time() == QTime(0, 0))
        return at.toString(QStringLiteral("yyyy-MM-dd"));
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Selects the source nameOf() reads. It travels as an int because this enum is visible only inside
// this file.
enum Lookup { AccountName, StaffName, DeptName, RightName };
} // namespace

QString ChangeFields::TableCaption(const QString &table)
{
    const TableFields *t = fieldsOf(table);
    return t ? QString::fromUtf8(t->caption) : table;
}

QString ChangeFields::Caption(const QString &table, const QString &column)
{
    const Field *f = fieldOf(table, column);
    return f ? QString::fromUtf8(f->caption) : column;
}

// Rebuilds the table's hidden list on each call, so in a long loop over one table it is cheaper to
// fetch HiddenColumns() once.
bool ChangeFields::Hidden(const QString &table, const QString &column)
{
    return HiddenColumns(table).contains(column);
}

QStringList ChangeFields::DescribedTables()
{
    QStringList out;
    for (const TableFields &t : tables())
        out << QString::fromLatin1(t.table);
    return out;
}

// Joins three sources: two names hidden in every table, the primary key when the schema knows one,
// and the table's own list. For checkout, whose own list is empty, only the first two contribute;
// an undescribed table is handled the same way.
QStringList ChangeFields::HiddenColumns(const QString &table)
{
    QStringList out{QStringLiteral("row_version"), QStringLiteral("password")};
    if (const Schema::Table *s = Schema::FindTable(table); s && !s->primaryKey.isEmpty())
        out << s->primaryKey;
    if (const TableFields *t = fieldsOf(table))
        for (const char *c : t->hidden)
            out << QString::fromLatin1(c);
    // userinfo lists password itself, so that name would otherwise appear twice.
    out.removeDuplicates();
    return out;
}

// Empty for a table that is not described, in which case Arrange() shows its columns by name only.
QStringList ChangeFields::VisibleColumns(const QString &table)
{
    QStringList out;
    if (const TableFields *t = fieldsOf(table))
        for (const Field &f : t->fields)
            out << QString::fromLatin1(f.column);
    return out;
}

// Walks the described columns rather than the given ones, so reading order wins over the order in
// present. For checkout with {"zeta", "checkout_user", "row_version", "bank_id", "alpha"} the
// result is bank_id, checkout_user, alpha, zeta; row_version is hidden and dropped.
QStringList ChangeFields::Arrange(const QString &table, const QStringList &present)
{
    QStringList out;
    for (const QString &c : VisibleColumns(table))
        if (present.contains(c))
            out << c;
    QStringList others;
    for (const QString &c : present)
        if (!out.contains(c) && !Hidden(table, c))
            others << c;
    // Sorting makes the order of undescribed columns independent of the order in which the caller
    // collected them.
    others.sort();
    return out + others;
}

// Reduces the JSON value to one raw string first, then formats that string by the column's kind.
// Null and undefined give an empty string, so a column missing from the logged values reads the
// same as one logged as null.
QString ChangeFields::text(const QString &table, const QString &column, const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QString();
    // Booleans become "1" or "0" so that they match the values in the code lists, such as kYesNo.
    const QString raw = value.isString() ? value.toString()
                        : value.isBool() ? QString::fromLatin1(value.toBool() ? "1" : "0")
                                         : value.toVariant().toString();
    const Field *f = fieldOf(table, column);
    const Shown shown = f ? f->shown : shownBySchema(table, column);
    // An empty amount goes on and is shown as zero. An empty value of another kind ends here, so
    // no lookup is made for an empty id.
    if (raw.isEmpty() && shown != Shown::Money)
        return QString();
    switch (shown) {
    case Shown::Money: {
        // Text that cannot be read as an amount is shown as logged instead of being replaced by
        // zero.
        const std::optional<Money> m = Money::parse(raw.isEmpty() ? QStringLiteral("0") : raw);
        return m ? m->toGroupedString() : raw;
    }
    case Shown::Moment: return momentText(raw, false);
    case Shown::Day: return momentText(raw, true);
    case Shown::Account: return nameOf(AccountName, raw);
    case Shown::Staff: return nameOf(StaffName, raw);
    case Shown::Dept: return nameOf(DeptName, raw);
    case Shown::Right: return nameOf(RightName, raw);
    case Shown::Code:
        // f cannot be null here, since Shown::Code comes only from a described field. For the
        // state of a voucher, "1" gives "未审核"; a value without a pair, such as "7", is shown as it
        // is.
        for (const Code *c = f->codes; c && c->value; ++c)
            if (raw == QLatin1String(c->value))
                return QString::fromUtf8(c->word);
        return raw;
    case Shown::Plain: break;
    }
    return raw;
}

// Answers from names_ when the same id was asked before. The fallback to the id is remembered too,
// so a row that is gone is not looked up again. A name changed in the database afterwards is not
// noticed by this object.
QString ChangeFields::nameOf(int lookup, const QString &id)
{
    // The lookup is part of the key because one id may stand for an account, a member of staff and
    // a department, each with its own name.
    const auto key = std::make_pair(lookup, id);
    if (const auto it = names_.find(key); it != names_.end())
        return it->second;
    QString name;
    switch (Lookup(lookup)) {
    case AccountName: name = AccountNameOf(db_, id); break;
    case StaffName: name = UserNameOf(db_, id); break;
    case DeptName: name = DeptNameOf(db_, id); break;
    case RightName:
        name = db_.scalar(QStringLiteral("SELECT objectcaption FROM secuobject WHERE id = ?"), {id}).toString();
        break;
    }
    // A row since removed keeps its id: better than a blank that hides the change.
    return names_[key] = name.isEmpty() ? id : name;
}
