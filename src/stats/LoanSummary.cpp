/*
 * Sums personal loans per department and borrower, then turns the pairs into a sorted list with
 * subtotals and a grand total. The first query decides which pairs exist and what was lent; the
 * repaid side comes from the same query or from a second one, depending on the page. Names are
 * looked up afterwards and drive the sort, and the sort in turn brings each department's rows
 * together for the subtotal loop.
 */
#include "LoanSummary.h"

#include "PinyinOrder.h"
#include "data/Database.h"

#include <QHash>
#include <QMap>

QList<LoanRow> LoanSummary(Database &db, LoanPage page, QDate from, QDate to)
{
    const QVariant start = from.startOfDay(), end = to.addDays(1).startOfDay();
    QHash<QString, LoanRow> byPair; // dept + "\n" + person
    // COALESCE keeps loans whose state is NULL: comparing NULL with '3' yields NULL, and WHERE
    // would drop the row.
    QSqlQuery q = db.exec(QStringLiteral("SELECT am.dept_id, am.busiuser_id, %1, %2 FROM account_money am "
                                         "WHERE am.io_type = '3' AND COALESCE(am.state, '') <> '3' "
                                         "AND am.inout_date >= ? AND am.inout_date < ? GROUP BY am.dept_id, am.busiuser_id")
                              .arg(db.sumMoney(QStringLiteral("am.inout_money")), db.sumMoney(QStringLiteral("am.haved_money"))),
                          {start, end});
    while (q.next()) {
        // A NULL and an empty department both become empty text and so share a key although SQL
        // groups them apart. That is why the sums are added and not assigned.
        LoanRow &r = byPair[q.value(0).toString() + u'\n' + q.value(1).toString()];
        r.deptId = q.value(0).toString();
        r.busiuserId = q.value(1).toString();
        r.lent += Money::fromDb(q.value(2));
        // On the debt page repaid stays at zero here and is filled by the query below; adding both
        // would count repayments twice.
        if (page == LoanPage::Repayment)
            r.repaid += Money::fromDb(q.value(3));
    }
    // The loan conditions repeat those of the first query, so both cover the same loans. Only
    // happen_date differs, having an upper limit but no lower one.
    if (page == LoanPage::Debt) {
        // Handed back up to the end day: cash returned and receipts handed in.
        QSqlQuery p = db.exec(
            QStringLiteral("SELECT am.dept_id, am.busiuser_id, %1 FROM account_money_rel amr "
                           "INNER JOIN account_money am ON amr.rel_id = am.id "
                           "WHERE am.io_type = '3' AND COALESCE(am.state, '') <> '3' AND am.inout_date >= ? AND am.inout_date < ? "
                           "AND amr.happen_date < ? GROUP BY am.dept_id, am.busiuser_id")
                .arg(db.sumMoney(QStringLiteral("COALESCE(amr.pay_money, 0) + COALESCE(amr.haved_money, 0)"))),
            {start, end, end});
        while (p.next()) {
            // find() is used so that a repayment never creates a pair the first query did not
            // deliver.
            auto it = byPair.find(p.value(0).toString() + u'\n' + p.value(1).toString());
            if (it != byPair.end())
                it->repaid += Money::fromDb(p.value(2));
        }
    }
    // Without loans the list is empty, with no total row either.
    if (byPair.isEmpty())
        return {};

    QHash<QString, QString> depts, people;
    QSqlQuery d = db.exec(QStringLiteral("SELECT id, dept_name FROM deptinfo"));
    while (d.next())
        depts.insert(d.value(0).toString(), d.value(1).toString());
    QSqlQuery u = db.exec(QStringLiteral("SELECT id, user_name FROM userinfo"));
    while (u.next())
        people.insert(u.value(0).toString(), u.value(1).toString());

    QList<LoanRow> pairs = byPair.values();
    for (LoanRow &r : pairs) {
        r.deptName = depts.value(r.deptId);
        r.busiuserName = people.value(r.busiuserId);
    }
    // Departments in pinyin order (without a department last), borrowers likewise.
    const QCollator &c = PinyinCollator();
    auto before = [&](const QString &a, const QString &b) {
        if (a.isEmpty() != b.isEmpty())
            return b.isEmpty();
        return c.compare(a, b) < 0;
    };
    // Departments with the same name are told apart by id, because the loop below starts a new
    // subtotal whenever the id changes.
    std::stable_sort(pairs.begin(), pairs.end(), [&](const LoanRow &a, const LoanRow &b) {
        if (a.deptId != b.deptId) {
            if (a.deptName != b.deptName)
                return before(a.deptName, b.deptName);
            return a.deptId < b.deptId;
        }
        return before(a.busiuserName, b.busiuserName);
    });

    QList<LoanRow> rows;
    LoanRow total;
    total.isTotal = true;
    total.deptName = QStringLiteral("合计：");
    // Each pass handles one department, from i up to j. Borrowers with 100 lent and 30 repaid, and
    // 40 lent and 40 repaid, give a subtotal of 140 and 70, which leaves 70 owed. The grand total
    // adds up the subtotals, so no pair counts twice.
    for (int i = 0; i < pairs.size();) {
        LoanRow sub;
        sub.isSubtotal = true;
        sub.deptId = pairs[i].deptId;
        sub.deptName = pairs[i].deptName;
        int j = i;
        for (; j < pairs.size() && pairs[j].deptId == sub.deptId; ++j) {
            rows.append(pairs[j]);
            sub.lent += pairs[j].lent;
            sub.repaid += pairs[j].repaid;
        }
        rows.append(sub);
        total.lent += sub.lent;
        total.repaid += sub.repaid;
        i = j;
    }
    rows.append(total);
    return rows;
}

// row_kind is "0" for a borrower, "1" for a subtotal and "2" for the grand total. The three sums
// are lent, repaid and owed.
PrintTable LoanTable(const QList<LoanRow> &rows)
{
    PrintTable t;
    for (const char *n : {"dept_id", "dept_name", "busiuser_id", "busiuser_name", "row_kind"})
        t.addField(QString::fromLatin1(n));
    for (const char *n : {"summoney1", "summoney2", "summoney3"})
        t.addField(QString::fromLatin1(n), PrintFieldKind::Money);
    for (const LoanRow &r : rows)
        t.rows.append({r.deptId, r.deptName, r.busiuserId, r.busiuserName,
                       r.isTotal ? QStringLiteral("2") : r.isSubtotal ? QStringLiteral("1") : QStringLiteral("0"),
                       r.lent.toDb(), r.repaid.toDb(), r.owed().toDb()});
    return t;
}
