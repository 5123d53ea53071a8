/*
 * Checks how the register's filter narrows the list of receivables and payables. Items are saved
 * through the service, then the query built from a filter is run directly and the returned ids are
 * compared in order. One filter object is changed step by step, so a field has to be reset before
 * the next one is tested alone.
 */
#include "support/TestDb.h"

#include "data/Identifiers.h"
#include "receivables/ReceivableLists.h"
#include "receivables/ReceivableService.h"

class RegisterListTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        op = adminId();
        customer = NewId(*db, QStringLiteral("ClientInfo"));
        db->exec(QStringLiteral("INSERT INTO clientinfo (id, type, client_name) VALUES (?, '2', '华东商贸')"), {customer});
    }
    // The state is written straight to the table after the save, so a test can have a partly
    // settled item without making a settlement.
    QString add(const QString &kind, QDate date, const char *amount, const QString &billNo, const QString &state = "0")
    {
        ReceivableService s(*db);
        AccountMoney a = s.newItem(kind, 0, op);
        a.clientId = customer;
        a.summary = QStringLiteral("货款");
        a.inoutDate = date.startOfDay();
        a.oughtMoney = M(amount);
        a.billNo = billNo;
        EXPECT_TRUE(s.save(a).ok());
        db->exec(QStringLiteral("UPDATE account_money SET state = ? WHERE id = ?"), {state, a.id});
        return a.id;
    }
    QStringList ids(const RegisterFilter &f)
    {
        const ListQuery q = RegisterListQuery(f);
        // The register query becomes a subquery and is sorted outside it, so the order clause may
        // name just the columns that the query returns.
        QSqlQuery r = db->exec(QStringLiteral("SELECT id FROM (%1) q ORDER BY %2").arg(q.sql, q.orderBy), q.params);
        QStringList out;
        while (r.next())
            out << r.value(0).toString();
        return out;
    }
    QString op, customer;
};
KOVREL_ENGINES(RegisterListTest);

TEST_P(RegisterListTest, FiltersNarrowTheRegister)
{
    // As a wildcard pattern, 100% would match both this number and XS-1001 below. The two numbers
    // together show whether the percent sign is escaped.
    const QString early = add("1", QDate(2024, 5, 1), "100", QStringLiteral("XS-100%"));
    const QString last = add("1", QDate(2024, 5, 31), "50", QStringLiteral("XS-1001"), QStringLiteral("1"));
    const QString payable = add("2", QDate(2024, 5, 10), "70", QStringLiteral("CG-1"));
    add("1", QDate(2024, 6, 1), "10", QString());

    RegisterFilter f;
    f.from = QDate(2024, 5, 1);
    f.to = QDate(2024, 5, 31); // inclusive
    // No kind has been set, yet the payable of 10 May is absent, so an untouched filter lists
    // receivables.
    EXPECT_EQ(ids(f), (QStringList{early, last}));
    f.billNo = QStringLiteral("100%"); // taken literally
    EXPECT_EQ(ids(f), QStringList{early});
    f.billNo.clear();
    // The filter's number is not the stored value: 2 here finds the item stored with state '1',
    // and 0 lifts the restriction.
    f.state = 2; // 部分结销
    EXPECT_EQ(ids(f), QStringList{last});
    f.state = 0;
    f.clientId = QStringLiteral("other");
    EXPECT_TRUE(ids(f).isEmpty());
    f.clientId.clear();
    f.kind = QStringLiteral("2");
    EXPECT_EQ(ids(f), QStringList{payable});
}
