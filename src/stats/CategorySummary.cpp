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
    params << f.from.startOfDay() << f.to.addDays(1).startOfDay();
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

constexpr auto kFrom = "FROM charge_inout ci LEFT JOIN bankinfo b ON ci.bank_id = b.id LEFT JOIN clientinfo c ON ci.client_id = c.id";

// Rows of a grouped read in pinyin order of a name field, then of a second
// one; rows without a name last.
void sortRows(PrintTable &t, int nameField, int secondField)
{
    const QCollator &c = PinyinCollator();
    std::stable_sort(t.rows.begin(), t.rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        const QString na = a.value(nameField).toString(), nb = b.value(nameField).toString();
        if (na != nb) {
            if (na.isEmpty() != nb.isEmpty())
                return nb.isEmpty();
            return c.compare(na, nb) < 0;
        }
        return secondField >= 0 && c.compare(a.value(secondField).toString(), b.value(secondField).toString()) < 0;
    });
}
} // namespace

PrintTable SummaryTextSummary(Database &db, const CategoryFilter &f)
{
    QVariantList params;
    const QString where = conditions(f, params);
    QSqlQuery q = db.exec(QStringLiteral("SELECT ci.summary, ci.bank_id, b.bank_name, %1, %2 %3%4 "
                                         "GROUP BY ci.summary, ci.bank_id, b.bank_name")
                              .arg(db.sumMoney(QStringLiteral("ci.in_money")), db.sumMoney(QStringLiteral("ci.out_money")),
                                   QString::fromLatin1(kFrom), where),
                          params);
    PrintTable t;
    t.addField(QStringLiteral("svalue"));
    t.addField(QStringLiteral("bank_id"));
    t.addField(QStringLiteral("bank_name"));
    t.addField(QStringLiteral("in_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("out_money"), PrintFieldKind::Money);
    while (q.next())
        t.rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       Money::fromDb(q.value(3)).toDb(), Money::fromDb(q.value(4)).toDb()});
    sortRows(t, 0, 2);
    return t;
}

PrintTable PartnerSummary(Database &db, const CategoryFilter &f)
{
    QVariantList params;
    const QString where = conditions(f, params);
    // Grouped by the partner id alone, so a renamed partner stays one row.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ci.client_id, MAX(c.client_name), %1, %2 %3%4 GROUP BY ci.client_id")
                              .arg(db.sumMoney(QStringLiteral("ci.in_money")), db.sumMoney(QStringLiteral("ci.out_money")),
                                   QString::fromLatin1(kFrom), where),
                          params);
    // Lines without a partner (no id or an empty one) are one row.
    PrintTable t;
    t.addField(QStringLiteral("client_id"));
    t.addField(QStringLiteral("client_name"));
    t.addField(QStringLiteral("in_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("out_money"), PrintFieldKind::Money);
    Money noneIn, noneOut;
    bool none = false;
    while (q.next()) {
        const QString id = q.value(0).toString();
        const Money in = Money::fromDb(q.value(2)), out = Money::fromDb(q.value(3));
        if (id.trimmed().isEmpty() || q.value(1).toString().isEmpty()) {
            none = true;
            noneIn += in;
            noneOut += out;
            continue;
        }
        t.rows.append({id, q.value(1).toString(), in.toDb(), out.toDb()});
    }
    sortRows(t, 1, -1);
    if (none)
        t.rows.append({QString(), QString(), noneIn.toDb(), noneOut.toDb()});
    return t;
}

PrintTable AuxSubjectSummary(Database &db, const CategoryFilter &f)
{
    QVariantList params;
    const QString where = conditions(f, params);
    QSqlQuery q = db.exec(QStringLiteral("SELECT ci.subject, ci.bank_id, b.bank_name, %1 %2%3 "
                                         "AND ci.subject IS NOT NULL AND ci.subject <> '' "
                                         "GROUP BY ci.subject, ci.bank_id, b.bank_name")
                              .arg(db.sumMoney(QStringLiteral("ci.derate_money")), QString::fromLatin1(kFrom), where),
                          params);
    PrintTable t;
    t.addField(QStringLiteral("svalue"));
    t.addField(QStringLiteral("bank_id"));
    t.addField(QStringLiteral("bank_name"));
    t.addField(QStringLiteral("derate_money"), PrintFieldKind::Money);
    while (q.next())
        t.rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       Money::fromDb(q.value(3)).toDb()});
    sortRows(t, 0, 2);
    return t;
}

PrintTable ProjectSummary(Database &db, const CategoryFilter &f)
{
    QVariantList params;
    const QString where = conditions(f, params);
    QSqlQuery q = db.exec(QStringLiteral("SELECT ci.project, %1, %2 %3%4 AND ci.project IS NOT NULL AND ci.project <> '' "
                                         "GROUP BY ci.project")
                              .arg(db.sumMoney(QStringLiteral("ci.in_money")), db.sumMoney(QStringLiteral("ci.out_money")),
                                   QString::fromLatin1(kFrom), where),
                          params);
    PrintTable t;
    t.addField(QStringLiteral("svalue"));
    t.addField(QStringLiteral("in_money"), PrintFieldKind::Money);
    t.addField(QStringLiteral("out_money"), PrintFieldKind::Money);
    while (q.next())
        t.rows.append({q.value(0).toString(), Money::fromDb(q.value(1)).toDb(),
                       Money::fromDb(q.value(2)).toDb()});
    sortRows(t, 0, -1);
    return t;
}

QList<SubjectSummaryRow> SubjectSummary(Database &db, const CategoryFilter &f)
{
    QVariantList params;
    const QString where = conditions(f, params);
    struct Sums {
        Money in, out;
    };
    QHash<QString, Sums> bySubject;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ci.charge_type, %1, %2 %3%4 GROUP BY ci.charge_type")
                              .arg(db.sumMoney(QStringLiteral("ci.in_money")), db.sumMoney(QStringLiteral("ci.out_money")),
                                   QString::fromLatin1(kFrom), where),
                          params);
    while (q.next())
        bySubject.insert(q.value(0).toString(), {Money::fromDb(q.value(1)), Money::fromDb(q.value(2))});

    QList<SubjectSummaryRow> rows;
    struct Section {
        const char *domain;
        const QString *total;
        bool totalIn;
    };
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
        t.hasSums = true;
        (s.totalIn ? t.inMoney : t.outMoney) = total;
        t.showIn = s.totalIn;
        t.showOut = !s.totalIn;
        rows.append(t);
    }
    return rows;
}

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
