/*
 * Builds opening, increase, settled, closing and overdue amounts of receivables or payables,
 * grouped by partner, salesperson, summary text or department. Two grouped queries, over items and
 * over their settlement lines, fill one hash by group key, and the overdue amounts are merged into
 * it by the same key. The partner page starts from the partner records and looks its figures up,
 * while the other pages turn hash entries into rows. RollTable lays finished rows out as a
 * PrintTable.
 */
#include "ReceivableSummary.h"

#include "PinyinOrder.h"
#include "data/Balances.h"
#include "data/Database.h"

#include <QHash>

namespace {
struct Figures {
    Money before, added, settledBefore, settled, overdue;
};

// Returns exactly two types, because the NOT IN below has two placeholders and binds entries 0 and
// 1. Any direction other than "2" gets the receivable pair.
QStringList excludedTypes(const QString &ioType)
{
    if (ioType == u"2")
        return {QStringLiteral("采购退货应退款"), QStringLiteral("预付款")};
    return {QStringLiteral("销售退货应退款"), QStringLiteral("客户预付款")};
}

QString keyColumn(RollPage page)
{
    switch (page) {
    case RollPage::Person:
        return QStringLiteral("am.busiuser_id");
    case RollPage::Summary:
        return QStringLiteral("am.summary");
    case RollPage::Dept:
        return QStringLiteral("am.dept_id");
    default:
        return QStringLiteral("am.client_id");
    }
}

// Must pair with keyColumn page by page: the overdue sums are merged by key, so a different
// grouping would put them on the wrong rows.
OverdueKey overdueKey(RollPage page)
{
    switch (page) {
    case RollPage::Person:
        return OverdueKey::Person;
    case RollPage::Summary:
        return OverdueKey::Summary;
    case RollPage::Dept:
        return OverdueKey::Dept;
    default:
        return OverdueKey::Partner;
    }
}
} // namespace

QString RollNoKeyText(RollPage page)
{
    switch (page) {
    case RollPage::Person:
        return QStringLiteral("其他(无业务员)");
    case RollPage::Dept:
        return QStringLiteral("其他(无部门)");
    default:
        return QStringLiteral("其他");
    }
}

QList<RollRow> ReceivableRollForward(Database &db, const RollFilter &f)
{
    const QString key = keyColumn(f.page);
    const QStringList excluded = excludedTypes(f.ioType);
    // The period is half-open: for 1 to 31 March, start is 1 March 00:00 and end is 1 April 00:00,
    // so times during the last day still count.
    const QVariant start = f.from.startOfDay(), end = f.to.addDays(1).startOfDay();
    // Items without a type count; only returns and advances are left out.
    const QString itemSet = QStringLiteral("am.io_type = ? AND COALESCE(am.bill_type, '') NOT IN (?, ?)");
    QHash<QString, Figures> figures;

    // Placeholders bind in the order they stand in the text: the two CASE dates in the select list
    // first, then direction and excluded types, then the end.
    QSqlQuery items = db.exec(
        QStringLiteral("SELECT %1, %2, %3 FROM account_money am WHERE %4 AND am.inout_date < ? GROUP BY %1")
            .arg(key, db.sumMoney(QStringLiteral("CASE WHEN am.inout_date < ? THEN am.inout_money ELSE 0 END")),
                 db.sumMoney(QStringLiteral("CASE WHEN am.inout_date >= ? THEN am.inout_money ELSE 0 END")), itemSet),
        {start, start, f.ioType, excluded[0], excluded[1], end});
    while (items.next()) {
        // A NULL key and an empty one are two groups in SQL but one entry here, hence adding
        // instead of assigning.
        Figures &x = figures[items.value(0).toString()];
        x.before += Money::fromDb(items.value(1));
        x.added += Money::fromDb(items.value(2));
    }
    // Lines count by their own happen_date but take key, direction and type from their item, so a
    // payment in March on a January item is settled in March.
    QSqlQuery lines = db.exec(
        QStringLiteral("SELECT %1, %2, %3 FROM account_money_rel amr INNER JOIN account_money am ON amr.rel_id = am.id "
                       "WHERE %4 AND amr.happen_date < ? GROUP BY %1")
            .arg(key, db.sumMoney(QStringLiteral("CASE WHEN amr.happen_date < ? THEN amr.pay_money ELSE 0 END")),
                 db.sumMoney(QStringLiteral("CASE WHEN amr.happen_date >= ? THEN amr.pay_money ELSE 0 END")), itemSet),
        {start, start, f.ioType, excluded[0], excluded[1], end});
    while (lines.next()) {
        Figures &x = figures[lines.value(0).toString()];
        x.settledBefore += Money::fromDb(lines.value(1));
        x.settled += Money::fromDb(lines.value(2));
    }
    // The overdue part, by the one overdue rule.
    const QHash<QString, Money> overdue = OverdueOpenBy(db, f.today, f.ioType, overdueKey(f.page));
    for (auto it = overdue.cbegin(); it != overdue.cend(); ++it)
        figures[it.key()].overdue += it.value();

    QList<RollRow> rows;
    // With 100 before, 30 settled before, 50 added and 20 settled, the opening is 70 and the
    // closing 70 + 50 - 20 = 100.
    auto finish = [](RollRow &r, const Figures &x) {
        r.beginMoney = x.before - x.settledBefore;
        r.addMoney = x.added;
        r.returnMoney = x.settled;
        r.endMoney = r.beginMoney + r.addMoney - r.returnMoney;
        r.overdayMoney = x.overdue;
    };
    if (f.page == RollPage::Partner) {
        // Every valid partner of the kind is a row.
        QString sql = QStringLiteral(
            "SELECT c.id, c.client_name, c.linkman, c.telephone, c.mobilephone, u.user_name, c.pay_day "
            "FROM clientinfo c LEFT JOIN userinfo u ON c.busiuser_id = u.id "
            "WHERE c.type = ? AND (c.if_valid IS NULL OR c.if_valid = '0')");
        // The partner type runs opposite to the direction: payables ("2") look up type "1",
        // receivables type "2".
        QVariantList params{f.ioType == u"2" ? QStringLiteral("1") : QStringLiteral("2")};
        if (!f.busiuserId.isEmpty()) {
            sql += QStringLiteral(" AND c.busiuser_id = ?");
            params << f.busiuserId;
        }
        QSqlQuery p = db.exec(sql, params);
        while (p.next()) {
            RollRow r;
            r.key = p.value(0).toString();
            r.name = p.value(1).toString();
            r.linkman = p.value(2).toString();
            r.telephone = (p.value(3).toString() + u' ' + p.value(4).toString()).trimmed();
            r.busiuserName = p.value(5).toString();
            // A NULL term stays null, distinct from a term of 0 days.
            r.payDay = p.value(6).isNull() ? QVariant() : QVariant(p.value(6).toInt());
            // A partner without an entry gets default figures; entries whose partner is not
            // selected above show nowhere on this page.
            finish(r, figures.value(r.key));
            if (f.hideEmpty && r.isEmpty())
                continue;
            rows.append(r);
        }
        SortByPinyin(rows, [](const RollRow &) { return QString(); }, [](const RollRow &r) { return r.name; });
        return rows;
    }

    QHash<QString, QString> names;
    if (f.page != RollPage::Summary) {
        QSqlQuery n = db.exec(f.page == RollPage::Person ? QStringLiteral("SELECT id, user_name FROM userinfo")
                                                         : QStringLiteral("SELECT id, dept_name FROM deptinfo"));
        while (n.next())
            names.insert(n.value(0).toString(), n.value(1).toString());
    }
    RollRow none;
    bool hasNone = false;
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        RollRow r;
        r.key = it.key();
        // An id missing from the name table keeps its row with an empty name.
        r.name = f.page == RollPage::Summary ? it.key() : names.value(it.key());
        finish(r, it.value());
        // Trimming also sends keys of blanks only into the shared row.
        if (r.key.trimmed().isEmpty()) {
            // Rows without a key (NULL or empty) are one row.
            none.beginMoney += r.beginMoney;
            none.addMoney += r.addMoney;
            none.returnMoney += r.returnMoney;
            none.endMoney += r.endMoney;
            none.overdayMoney += r.overdayMoney;
            hasNone = true;
            continue;
        }
        rows.append(r);
    }
    SortByPinyin(rows, [](const RollRow &) { return QString(); }, [](const RollRow &r) { return r.name; });
    // Added after the sort so that it stays last.
    if (hasNone) {
        none.name = RollNoKeyText(f.page);
        rows.append(none);
    }
    return rows;
}

PrintTable RollTable(const QList<RollRow> &rows)
{
    PrintTable t;
    for (const char *n : {"key_id", "key_name", "linkman", "telephone", "busiuser_name"})
        t.addField(QString::fromLatin1(n));
    t.addField(QStringLiteral("pay_day"), PrintFieldKind::Number);
    for (const char *n : {"begin_money", "add_money", "return_money", "end_money", "overday_money"})
        t.addField(QString::fromLatin1(n), PrintFieldKind::Money);
    // Values must follow the order of the fields added above, since rows are matched to fields by
    // position.
    for (const RollRow &r : rows)
        t.rows.append({r.key, r.name, r.linkman, r.telephone, r.busiuserName, r.payDay,
                       r.beginMoney.toDb(), r.addMoney.toDb(),
                       r.returnMoney.toDb(), r.endMoney.toDb(),
                       r.overdayMoney.toDb()});
    return t;
}
