/*
 * Sums the filtered lines of charge_inout by summary text, partner, project or subject. Each
 * summary describes its keys and money columns in a Grouping, which groupedSums joins with the
 * filter into one grouped query. That query asks for no order, so most summaries then go through
 * sortRows in memory. SubjectSummary differs: the dictionary decides its rows and their order, and
 * SubjectSummaryTable turns them into a PrintTable.
 */
#include "CategorySummary.h"

#include "PinyinOrder.h"
#include "data/Database.h"
#include "data/Lookups.h"

#include <QHash>
#include <QSet>

const QString kIncomeTotalText = QStringLiteral("        【收入合计】：");
const QString kExpenseTotalText = QStringLiteral("        【支出合计】：");
const QString kTransferTotalText = QStringLiteral("        【内部转账科目合计】：");

namespace {
// " WHERE" range plus the filters, with their values.
QString conditions(const CategoryFilter &f, QVariantList &params)
{
    QString sql = QStringLiteral(" WHERE ci.inout_date >= ? AND ci.inout_date < ?");
    // The upper bound is the midnight after the last day and is itself excluded, so the last day
    // counts in full: a range from the 1st to the 31st takes a line at 18:30 on the 31st but none
    // at 00:00 on the next day.
    params << f.from.startOfDay() << f.to.addDays(1).startOfDay();
    // Blank values add no condition. Clause and value go in together, which keeps the bound values
    // in the order of the question marks. A filter on b or c also drops lines without a matching
    // bank or partner, since NULL equals nothing.
    auto add = [&](const QString &value, const char *clause) {
        if (value.trimmed().isEmpty())
            return;
        sql += QString::fromLatin1(clause);
        params << value;
    };
    add(f.accountKind, " AND b.is_bank = ?");
    add(f.bankId, " AND ci.bank_id = ?");
    add(f.partnerType, " AND c.type = ?");
    add(f.clientId, " AND ci.client_id = ?");
    add(f.busiuserId, " AND ci.busiuser_id = ?");
    add(f.voucherWord, " AND ci.voucher_word = ?");
    return sql;
}

// A grouped read of the filtered journal lines.
struct Grouping {
    QList<std::pair<const char *, const char *>> keys; // expression, field; read as text
    const char *groupBy = nullptr;                     // the keys' expressions when unset
    const char *alsoWhere = "";                        // more conditions, each starting " AND"
    QList<const char *> sums;                          // money columns, summed under their own names
};

// One row a group: the keys, then the sums, in the database's order.
PrintTable groupedSums(Database &db, const CategoryFilter &f, const Grouping &g)
{
    QStringList keys;
    PrintTable t;
    for (const auto &[expression, field] : g.keys) {
        keys << QString::fromLatin1(expression);
        t.addField(QString::fromLatin1(field));
    }
    QStringList select = keys;
    for (const char *column : g.sums) {
        select << db.sumMoney(QStringLiteral("ci.") + QString::fromLatin1(column));
        t.addField(QString::fromLatin1(column), PrintFieldKind::Money);
    }
    QVariantList params;
    // Built before the exec call because it fills params, which is another argument there, and the
    // order in which arguments are evaluated is not fixed.
    const QString where = conditions(f, params);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM charge_inout ci LEFT JOIN bankinfo b ON ci.bank_id = b.id "
                                         "LEFT JOIN clientinfo c ON ci.client_id = c.id%2%3 GROUP BY %4")
                              .arg(select.join(QStringLiteral(", ")), where, QString::fromLatin1(g.alsoWhere),
                                   g.groupBy ? QString::fromLatin1(g.groupBy) : keys.join(QStringLiteral(", "))),
                          params);
    // The sums follow the keys in the select list: with 3 keys the first sum is column 3.
    const int keyCount = g.keys.size();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < keyCount; ++i)
            row << q.value(i).toString();
        for (int i = 0; i < g.sums.size(); ++i)
            row << Money::fromDb(q.value(keyCount + i)).toDb();
        t.rows.append(row);
    }
    return t;
}

// Rows of a grouped read in pinyin order of a name field, then of a second
// one; rows without a name last.
void sortRows(PrintTable &t, int nameField, int secondField)
{
    const QCollator &c = PinyinCollator();
    std::stable_sort(t.rows.begin(), t.rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        const QString na = a.value(nameField).toString(), nb = b.value(nameField).toString();
        if (na != nb) {
            // When just one name is empty, it goes last: a named row against an empty one gives
            // true, the reverse gives false.
            if (na.isEmpty() != nb.isEmpty())
                return nb.isEmpty();
            return c.compare(na, nb) < 0;
        }
        // Rows with the same name are ordered by the second field. -1 means there is none, and the
        // stable sort then keeps the database's order.
        return secondField >= 0 && c.compare(a.value(secondField).toString(), b.value(secondField).toString()) < 0;
    });
}
} // namespace

PrintTable SummaryTextSummary(Database &db, const CategoryFilter &f)
{
    PrintTable t = groupedSums(db, f,
                               {.keys = {{"ci.summary", "svalue"}, {"ci.bank_id", "bank_id"}, {"b.bank_name", "bank_name"}},
                                .sums = {"in_money", "out_money"}});
    // Orders by svalue, field 0, then by bank_name, field 2.
    sortRows(t, 0, 2);
    return t;
}

PrintTable PartnerSummary(Database &db, const CategoryFilter &f)
{
    // Grouped by the partner id alone, so a renamed partner stays one row.
    PrintTable t = groupedSums(db, f,
                               {.keys = {{"ci.client_id", "client_id"}, {"MAX(c.client_name)", "client_name"}},
                                .groupBy = "ci.client_id",
                                .sums = {"in_money", "out_money"}});
    // Lines without a partner (no id or an empty one) are one row.
    const auto unnamed = [](const QVariantList &r) { return r[0].toString().trimmed().isEmpty() || r[1].toString().isEmpty(); };
    // Summed before removeIf takes the rows out: 100 under no id and 20 under an empty id become
    // one row of 120. A partner id without a name to show falls in here too.
    Money noneIn, noneOut;
    for (const QVariantList &r : std::as_const(t.rows))
        if (unnamed(r)) {
            noneIn += Money::fromDb(r[2]);
            noneOut += Money::fromDb(r[3]);
        }
    const bool none = t.rows.removeIf(unnamed) > 0;
    sortRows(t, 1, -1);
    // Appended after the sort so that it stays last.
    if (none)
        t.rows.append({QString(), QString(), noneIn.toDb(), noneOut.toDb()});
    return t;
}

PrintTable AuxSubjectSummary(Database &db, const CategoryFilter &f)
{
    PrintTable t = groupedSums(db, f,
                               {.keys = {{"ci.subject", "svalue"}, {"ci.bank_id", "bank_id"}, {"b.bank_name", "bank_name"}},
                                .alsoWhere = " AND ci.subject IS NOT NULL AND ci.subject <> ''",
                                .sums = {"derate_money"}});
    sortRows(t, 0, 2);
    return t;
}

PrintTable ProjectSummary(Database &db, const CategoryFilter &f)
{
    PrintTable t = groupedSums(db, f,
                               {.keys = {{"ci.project", "svalue"}},
                                .alsoWhere = " AND ci.project IS NOT NULL AND ci.project <> ''",
                                .sums = {"in_money", "out_money"}});
    sortRows(t, 0, -1);
    return t;
}

QList<SubjectSummaryRow> SubjectSummary(Database &db, const CategoryFilter &f)
{
    struct Sums {
        Money in, out;
    };
    // Only looked up by the loop below, so a subject used in the journal but absent from the three
    // dictionary lists gets no row and adds to no total.
    QHash<QString, Sums> bySubject;
    const PrintTable sums = groupedSums(db, f, {.keys = {{"ci.charge_type", "svalue"}}, .sums = {"in_money", "out_money"}});
    for (const QVariantList &r : sums.rows)
        bySubject.insert(r[0].toString(), {Money::fromDb(r[1]), Money::fromDb(r[2])});

    QList<SubjectSummaryRow> rows;
    struct Section {
        const char *domain;
        const QString *total;
        bool totalIn;
    };
    // The sections come out in this order. totalIn picks the side each one adds up: in_money for
    // income, out_money for expenses and transfers.
    const Section sections[] = {{"收入科目", &kIncomeTotalText, true},
                                {"支出科目", &kExpenseTotalText, false},
                                {"内部转账科目", &kTransferTotalText, false}};
    for (const Section &s : sections) {
        Money total;
        // Each subject once, even when the dictionary repeats it, so no line
        // is counted twice in the total.
        QSet<QString> seen;
        for (const QString &subject : RefcodeValues(db, QString::fromUtf8(s.domain))) {
            if (seen.contains(subject))
                continue;
            seen.insert(subject);
            SubjectSummaryRow r;
            r.svalue = subject;
            const auto it = bySubject.constFind(subject);
            // An income subject with 500 in and 30 out shows both but adds only the 500 to its
            // total. A subject without lines keeps its row, with no sums set.
            if (it != bySubject.constEnd()) {
                r.hasSums = true;
                r.inMoney = it->in;
                r.outMoney = it->out;
                total += s.totalIn ? it->in : it->out;
            }
            rows.append(r);
        }
        SubjectSummaryRow t;
        t.svalue = *s.total;
        t.isTotal = true;
        // A total row counts as having sums even when no line matched its section; only the side
        // that was added up is shown.
        t.hasSums = true;
        (s.totalIn ? t.inMoney : t.outMoney) = total;
        t.showIn = s.totalIn;
        t.showOut = !s.totalIn;
        rows.append(t);
    }
    return rows;
}

// A null value leaves the money cell without an amount, as distinct from a zero. An income total
// thus gives its in_money, a null out_money and is_total 1.
PrintTable SubjectSummaryTable(const QList<SubjectSummaryRow> &rows)
{
    PrintTable t;
    t.addField(QStringLiteral("svalue"));
    t.addField(QStringLiteral("in_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("out_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("is_total"));
    for (const SubjectSummaryRow &r : rows)
        t.rows.append({r.svalue, r.hasSums && r.showIn ? r.inMoney.toDb() : QVariant(),
                       r.hasSums && r.showOut ? r.outMoney.toDb() : QVariant(),
                       r.isTotal ? QStringLiteral("1") : QStringLiteral("0")});
    return t;
}
