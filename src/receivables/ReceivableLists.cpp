/*
 * Builds the queries, grid columns and print tables for the register of account_money items and
 * the lines that settle them. An account_money_rel row links an item (rel_id) to a charge_inout
 * voucher (rel_io_id), and one query follows that link from the item while another follows it from
 * the voucher. The list queries are only put together here, as text, bound values and sort order
 * for the caller to run; the two item print functions run theirs at once. Grid columns find their
 * data by field name, so an alias changed in a query must also change in the columns that show it.
 */
#include "ReceivableLists.h"

#include "core/MoneyToChinese.h"
#include "framework/SqlLike.h"

namespace {
// Needs account_money under the alias am in the query that takes it in. There is no ELSE, so
// another state code shows as NULL; both queries also return the raw code as state_code.
const QString kStateWords = QStringLiteral(
    "CASE am.state WHEN '0' THEN '未结销' WHEN '1' THEN '部分结销' WHEN '2' THEN '已结销' END AS state");

const QStringList kItemMoney = {QStringLiteral("ought_money"), QStringLiteral("derate_money"), QStringLiteral("inout_money"),
                                QStringLiteral("haved_money")};
} // namespace

// The order matters: positions 1 to 3 match the values RegisterListQuery accepts in its state
// filter, and 0 sets no condition.
QStringList RegisterStateNames()
{
    return {QStringLiteral("全部"), QStringLiteral("未结销"), QStringLiteral("部分结销"), QStringLiteral("已结销")};
}

ListQuery RegisterListQuery(const RegisterFilter &f)
{
    ListQuery q;
    // The state expression is filled in for %1 before any filter is appended, so text added later
    // is not touched by arg.
    q.sql = QStringLiteral(
                "SELECT am.id AS id, am.client_id AS client_id, am.client_name AS client_name, am.busiuser_id AS busiuser_id, "
                "am.pay_type AS pay_type, am.bill_type AS bill_type, am.rel_billid AS rel_billid, am.bill_no AS bill_no, "
                "am.inout_date AS inout_date, am.summary AS summary, am.ought_money AS ought_money, "
                "am.derate_money AS derate_money, am.haved_money AS haved_money, am.inout_money AS inout_money, %1, "
                "am.state AS state_code, am.handleuser_id AS handleuser_id, am.dept_id AS dept_id, d.dept_name AS dept_name, "
                "am.handledate AS handledate, am.note AS note, u.user_name AS busiuser_name FROM account_money am "
                "LEFT JOIN userinfo u ON am.busiuser_id = u.id LEFT JOIN deptinfo d ON am.dept_id = d.id "
                "WHERE am.io_type = ? AND am.inout_date >= ? AND am.inout_date < ?")
                .arg(kStateWords);
    // The end is exclusive and one day later. For 1 to 31 March the range runs from 1 March 00:00
    // to before 1 April 00:00, so an item at 15:00 on the 31st is included. The three values must
    // stay in the order of the placeholders.
    q.params = {f.kind, f.from.startOfDay(), f.to.addDays(1).startOfDay()};
    if (!f.clientId.isEmpty()) {
        q.sql += QStringLiteral(" AND am.client_id = ?");
        q.params << f.clientId;
    }
    if (!f.busiuserId.isEmpty()) {
        q.sql += QStringLiteral(" AND am.busiuser_id = ?");
        q.params << f.busiuserId;
    }
    // Finds a part of the bill number. The helper supplies both the condition and its values, so
    // both are appended here to keep placeholders and params in step.
    if (!f.billNo.trimmed().isEmpty()) {
        const SqlCondition like = LikeContains(QStringLiteral("am.bill_no"), f.billNo.trimmed());
        q.sql += QStringLiteral(" AND ") + like.sql;
        q.params += like.params;
    }
    // The filter position is one above the stored code: 2 (部分结销) looks for state '1'. Values
    // outside 1 to 3 leave the state open.
    if (f.state >= 1 && f.state <= 3) {
        q.sql += QStringLiteral(" AND am.state = ?");
        q.params << QString::number(f.state - 1);
    }
    // Items of the same date are ordered by id, which keeps their sequence stable.
    q.orderBy = QStringLiteral("inout_date, id");
    return q;
}

// Lists the settlement lines of one item with the vouchers that booked them. A line without an
// existing voucher still appears, with the voucher's fields NULL. The id is that of the line, and
// inout_date is the line's own happen_date rather than a date of the voucher.
ListQuery SettlementLinesQuery(const QString &itemId)
{
    ListQuery q;
    // COALESCE keeps one missing part from making the whole result NULL: in_money 300 with
    // out_money NULL gives 300. The CASE around it leaves the field NULL when there is no voucher,
    // so that this differs from a voucher with amount 0.
    q.sql = QStringLiteral(
        "SELECT amr.id AS id, amr.rel_io_id AS rel_io_id, ci.io_type AS io_type, ci.charge_type AS charge_type, "
        "ci.bill_no AS bill_no, ci.client_id AS client_id, ci.client_name AS client_name, amr.pay_type AS pay_type, "
        "ci.pay_source AS pay_source, amr.happen_date AS inout_date, ci.handleuser_id AS handleuser_id, "
        "ci.invoice_no AS invoice_no, ci.state AS state, ci.summary AS summary, ci.dept_id AS dept_id, "
        "ci.busiuser_id AS busiuser_id, ci.bank_id AS bank_id, "
        "CASE WHEN ci.id IS NULL THEN NULL ELSE COALESCE(ci.voucher_word, '') || COALESCE(ci.voucher_no, '') END AS voucher_word, "
        "CASE WHEN ci.id IS NULL THEN NULL ELSE COALESCE(ci.in_money, 0) + COALESCE(ci.out_money, 0) END AS inout_money, "
        "b.bank_name AS bank_name, u1.user_name AS handleuser_name, amr.pay_money AS pay_money, "
        "amr.haved_money AS haved_money, amr.note AS note FROM account_money_rel amr "
        "LEFT JOIN charge_inout ci ON amr.rel_io_id = ci.id LEFT JOIN bankinfo b ON ci.bank_id = b.id "
        "LEFT JOIN userinfo u1 ON amr.handleuser_id = u1.id WHERE amr.rel_id = ?");
    q.params = {itemId};
    q.orderBy = QStringLiteral("inout_date, id");
    return q;
}

// These columns expect happen_date and, in the register, handledate. SettlementLinesQuery returns
// neither name, so its rows do not fit this layout.
QList<ListColumn> LoanRepaymentColumns(bool inRegister)
{
    ListColumn note = ListColumn::text(QStringLiteral("note"), QStringLiteral("摘要"), inRegister ? 200 : 160);
    // The total label sits in the note column because that column stands directly before the two
    // amounts.
    note.footerText = QStringLiteral("合计：");
    QList<ListColumn> columns{
        ListColumn::recNo(),
        ListColumn::of(ColumnKind::Date, QStringLiteral("happen_date"), QStringLiteral("还款日期"), 90, Qt::AlignHCenter),
        ListColumn::text(QStringLiteral("pay_type"), QStringLiteral("还款方式"), 80),
        note,
        ListColumn::money(QStringLiteral("pay_money"), QStringLiteral("本次还款金额"), 100),
        ListColumn::money(QStringLiteral("haved_money"), QStringLiteral("报销金额"), 100),
        ListColumn::text(QStringLiteral("handleuser_name"), QStringLiteral("经手人"), inRegister ? 80 : 70)};
    if (inRegister)
        columns << ListColumn::of(ColumnKind::Date, QStringLiteral("handledate"), QStringLiteral("制单日期"), 90,
                                  Qt::AlignHCenter);
    return columns;
}

// Only kind "2" gets the payment headings; any other value is shown as a repayment and also gets
// the handler column at the end. The field names are those returned by SettlementLinesQuery.
QList<ListColumn> SettlementLineColumns(const QString &kind)
{
    const bool pay = kind == u"2";
    QList<ListColumn> c{
        ListColumn::recNo(),
        ListColumn::of(ColumnKind::Date, QStringLiteral("inout_date"), pay ? QStringLiteral("付款日期") : QStringLiteral("还款日期"),
                       84, Qt::AlignHCenter),
        ListColumn::money(QStringLiteral("pay_money"), pay ? QStringLiteral("本次付款金额") : QStringLiteral("本次还款金额"), 100),
        ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("账户名称"), 110),
        ListColumn::text(QStringLiteral("voucher_word"), QStringLiteral("凭证字号"), 70),
        ListColumn::text(QStringLiteral("summary"), QStringLiteral("摘要"), 150),
        ListColumn::money(QStringLiteral("inout_money"), QStringLiteral("凭证借贷金额"), 100, false),
        ListColumn::text(QStringLiteral("pay_type"), QStringLiteral("结算方式"), 70),
        ListColumn::text(QStringLiteral("invoice_no"), QStringLiteral("结算号"), 80),
        ListColumn::text(QStringLiteral("client_name"), QStringLiteral("对方单位"), 130)};
    if (!pay)
        c << ListColumn::text(QStringLiteral("handleuser_name"), QStringLiteral("经手人"), 70);
    return c;
}

// The reverse view: the items that one voucher settles. Here id is the settlement line and item_id
// the item. pay_money is what this line settled, while inout_money and haved_money are figures of
// the whole item, unlike in SettlementLinesQuery, where haved_money belongs to the line.
ListQuery VoucherSettlementsQuery(const QString &voucherId)
{
    ListQuery q;
    q.sql = QStringLiteral(
                "SELECT amr.id AS id, am.id AS item_id, am.io_type AS io_type, am.client_id AS client_id, "
                "am.client_name AS client_name, am.busiuser_id AS busiuser_id, am.bill_type AS bill_type, "
                "am.inout_date AS inout_date, am.summary AS summary, am.inout_money AS inout_money, "
                "am.haved_money AS haved_money, %1, am.state AS state_code, amr.happen_date AS happen_date, "
                "amr.pay_money AS pay_money, u.user_name AS busiuser_name FROM account_money_rel amr "
                "LEFT JOIN account_money am ON amr.rel_id = am.id LEFT JOIN userinfo u ON am.busiuser_id = u.id "
                "WHERE amr.rel_io_id = ?")
                .arg(kStateWords);
    q.params = {voucherId};
    // inout_date is the item's date here, not the day of settlement, which is returned as
    // happen_date.
    q.orderBy = QStringLiteral("inout_date, id");
    return q;
}

// Print fields carry the table's own column names because of SELECT *, and the state is therefore
// the stored code, not its wording. An unknown id yields no row.
PrintTable ItemPrintRow(Database &db, const QString &itemId)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM account_money WHERE id = ?"), {itemId});
    return PrintTable::fromQuery(q, kItemMoney);
}

PrintTable ItemPrintLines(Database &db, const QString &itemId)
{
    const ListQuery lines = SettlementLinesQuery(itemId);
    // The query is wrapped so that the sort can use its output names. The sort order is written
    // out again here, so a change to orderBy in SettlementLinesQuery has to be repeated for print
    // and screen to agree.
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM (%1) q ORDER BY inout_date, id").arg(lines.sql), lines.params);
    return PrintTable::fromQuery(q, {QStringLiteral("inout_money"), QStringLiteral("pay_money"), QStringLiteral("haved_money")});
}

// The amounts in Chinese words come from the item passed in, not from the database, whereas
// ItemPrintRow reads the stored row. For both to agree on paper, the item must match what is
// saved.
PrintTable ItemPrintParams(const ItemPrintNames &names, const AccountMoney &item)
{
    PrintTable t;
    t.single = true;
    t.set(QStringLiteral("Handleuser"), names.handleuser);
    t.set(QStringLiteral("Busiuser"), names.busiuser);
    t.set(QStringLiteral("Deptuser"), names.deptuser);
    t.set(QStringLiteral("OughtMoneyBig"), MoneyToChinese(item.oughtMoney));
    t.set(QStringLiteral("DerateMoneyBig"), MoneyToChinese(item.derateMoney));
    t.set(QStringLiteral("InoutMoneyBig"), MoneyToChinese(item.inoutMoney));
    return t;
}

// Prints the filter as the user chose it: endDate is the last included day, not the following day
// that RegisterListQuery uses as its bound. Names and state text are taken as given, without a
// lookup.
PrintTable RegisterPrintParams(QDate from, QDate to, const QString &clientName, const QString &busiuserName,
                               const QString &stateText)
{
    PrintTable t;
    t.single = true;
    t.set(QStringLiteral("beginDate"), from.toString(QStringLiteral("yyyy-MM-dd")));
    t.set(QStringLiteral("endDate"), to.toString(QStringLiteral("yyyy-MM-dd")));
    t.set(QStringLiteral("client_name"), clientName);
    t.set(QStringLiteral("busiuser_name"), busiuserName);
    t.set(QStringLiteral("state"), stateText);
    return t;
}
