/*
 * Tests the query services that lie between the program and the tables: options, users and
 * departments, reference lists, checks for use before a deletion, operator rights, balances and
 * overdue items. Each test inserts the rows it needs, through addUser, addVoucher or direct
 * statements, and then compares the answers of the service functions. Ids come from NewId, so
 * inserted rows do not clash with those the set already has. Amounts are bound as Money values and
 * compared exactly.
 */
#include "support/TestDb.h"

#include "data/Balances.h"
#include "data/Identifiers.h"
#include "data/Lookups.h"
#include "data/Options.h"
#include "data/Rights.h"

class ServicesTest : public DbTest {
protected:
    // Type 1 makes the user an operator who can log in, as the look-up test shows; the default 0
    // is a plain staff member. The new id is returned for later updates and checks.
    QString addUser(const QString &no, const QString &name, const QString &type = QStringLiteral("0"))
    {
        const QString id = NewId(*db, QStringLiteral("UserInfo"));
        db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, type, isvalid) VALUES (?, ?, ?, ?, '1')"),
                 {id, no, name, type});
        return id;
    }
    // The second account is filled only for a transfer between two accounts; an ordinary voucher
    // leaves it empty.
    void addVoucher(const QString &account, const QString &outAccount, const QDateTime &when, Money in, Money out,
                    const QString &client = QString())
    {
        db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, outbank_id, inout_date, in_money, out_money, client_id, state) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, '1')"),
                 {NewId(*db, QStringLiteral("Charge_Inout")), account, outAccount, when, QVariant::fromValue(in),
                  QVariant::fromValue(out), client});
    }
};
KOVREL_ENGINES(ServicesTest);

TEST_P(ServicesTest, HostileTextIsStoredAsTyped)
{
    // The quote would end a string literal if the text were pasted into a statement. The same text
    // serves as option name, option value, user number and user name.
    const QString hostile = QStringLiteral("O'Brien';drop table bankinfo;--");
    SetOption(*db, hostile, hostile);
    EXPECT_EQ(GetOption(*db, hostile), hostile);
    // The second call must update the existing row. The count below looks for the name in
    // low_value and finds one row, not two.
    SetOption(*db, hostile, QStringLiteral("二"));
    EXPECT_EQ(GetOption(*db, hostile), QStringLiteral("二"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM refcode WHERE low_value = ?"), {hostile}).toInt(), 1);
    EXPECT_EQ(GetOption(*db, QStringLiteral("never set")), QString());

    const QString id = addUser(hostile, hostile);
    EXPECT_EQ(UserNameOf(*db, id), hostile);
    // Asked on behalf of another user, the number counts as taken even when its letters differ in
    // case.
    EXPECT_TRUE(UserNoTaken(*db, QStringLiteral("other"), hostile.toUpper()));
    // The table named in the text still exists, so that text was not run as a statement.
    EXPECT_TRUE(db->tableExists(QStringLiteral("bankinfo")));
}

TEST_P(ServicesTest, LookUpsAnswerByIdAndNumber)
{
    const QString dept = NewId(*db, QStringLiteral("deptinfo"));
    db->exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name, parent_deptid, tag) VALUES (?, '财务部', '0', 1)"), {dept});
    const QString cashier = addUser(QStringLiteral("Cn01"), QStringLiteral("张出纳"), QStringLiteral("1"));
    db->exec(QStringLiteral("UPDATE userinfo SET dept_id = ? WHERE id = ?"), {dept, cashier});
    addUser(QStringLiteral("s02"), QStringLiteral("李四"));

    EXPECT_EQ(DeptNameOf(*db, dept), QStringLiteral("财务部"));
    EXPECT_EQ(DeptNameOf(*db, QStringLiteral("missing")), QString());
    EXPECT_TRUE(UserNoTaken(*db, QString(), QStringLiteral("cn01")));
    // The first argument is the user being edited, whose own row is left out; otherwise saving a
    // user unchanged would report a clash.
    EXPECT_FALSE(UserNoTaken(*db, cashier, QStringLiteral("CN01"))); // its own number
    EXPECT_TRUE(IsOperator(*db, QStringLiteral("CN01")));
    EXPECT_FALSE(IsOperator(*db, QStringLiteral("s02")));
    // Takes no database: the answer comes from the name alone, in any case but as a whole word, so
    // admin2 does not match.
    EXPECT_TRUE(IsAdminOperator(QStringLiteral("aDmIn")));
    EXPECT_FALSE(IsAdminOperator(QStringLiteral("admin2")));

    OperatorInfo op;
    ASSERT_TRUE(LoadOperator(*db, QStringLiteral("cn01"), op));
    EXPECT_EQ(op.id, cashier);
    EXPECT_EQ(op.userName, QStringLiteral("张出纳"));
    // The operator row holds only dept_id; the department's name is looked up from it.
    EXPECT_EQ(op.deptName, QStringLiteral("财务部"));
    EXPECT_FALSE(LoadOperator(*db, QStringLiteral("nobody"), op));

    // The three rows are inserted with tags 0, 2 and 1, so the lists below come out right only if
    // they are sorted by tag and not by insertion.
    const QString rc = NewId(*db, QStringLiteral("refcode"));
    db->exec(QStringLiteral("INSERT INTO refcode (id, domain_no, low_value, meaning, tag) VALUES (?, '试验', '', '空', 0)"), {rc});
    db->exec(QStringLiteral("INSERT INTO refcode (id, domain_no, low_value, meaning, tag) VALUES (?, '试验', '乙', '', 2)"),
             {NewId(*db, QStringLiteral("refcode"))});
    db->exec(QStringLiteral("INSERT INTO refcode (id, domain_no, low_value, meaning, tag) VALUES (?, '试验', '甲', '', 1)"),
             {NewId(*db, QStringLiteral("refcode"))});
    // The row with an empty value is left out here, while FillRefcodeList below keeps it.
    EXPECT_EQ(RefcodeValues(*db, QStringLiteral("试验")), QStringList({QStringLiteral("甲"), QStringLiteral("乙")}));
    // With true, the entry 全部 comes first; it is there even for a domain without rows, so the list
    // is then not empty.
    EXPECT_EQ(FillRefcodeList(*db, QStringLiteral("试验"), true),
              QStringList({QStringLiteral("全部"), QString(), QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_EQ(FillRefcodeList(*db, QStringLiteral("无此"), true), QStringList({QStringLiteral("全部")}));
    EXPECT_EQ(RefcodeMeaning(*db, rc), QStringLiteral("空"));
}

TEST_P(ServicesTest, UsesOfPartnersAndAccounts)
{
    EXPECT_FALSE(PartnerInUse(*db, QStringLiteral("P1")));
    // Partners are looked for in two tables: P1 is found through account_money alone, and P2
    // further down through charge_inout alone.
    db->exec(QStringLiteral("INSERT INTO account_money (id, io_type, client_id, state) VALUES (?, '1', 'P1', '0')"),
             {NewId(*db, QStringLiteral("Account_Money"))});
    EXPECT_TRUE(PartnerInUse(*db, QStringLiteral("P1")));
    addVoucher(QStringLiteral("B1"), QString(), QDateTime(QDate(2024, 1, 1), QTime()), M("1"), Money(), QStringLiteral("P2"));
    EXPECT_TRUE(PartnerInUse(*db, QStringLiteral("P2")));

    EXPECT_TRUE(AccountHasVouchers(*db, QStringLiteral("B1")));
    EXPECT_FALSE(AccountHasVouchers(*db, QStringLiteral("B2")));
    // B2 appears only in outbank_id here, so a check of bank_id alone would miss it and take the
    // account for unused.
    addVoucher(QStringLiteral("B1"), QStringLiteral("B2"), QDateTime(QDate(2024, 1, 2), QTime()), Money(), M("1"));
    EXPECT_TRUE(AccountHasVouchers(*db, QStringLiteral("B2"))); // the second account of a transfer
}

TEST_P(ServicesTest, RightsGrantRevokeAndList)
{
    const QString op = addUser(QStringLiteral("op1"), QStringLiteral("操作员"), QStringLiteral("1"));
    const QString n3 = db->scalar(QStringLiteral("SELECT id FROM secuobject WHERE objectname = 'N3'")).toString();
    const QString n7 = db->scalar(QStringLiteral("SELECT id FROM secuobject WHERE objectname = 'N7'")).toString();
    EXPECT_TRUE(GrantedObjectNames(*db, op).isEmpty());
    // The last argument chooses the action: 1 grants, 2 revokes, and another value such as 3
    // leaves the right as it is.
    SetRight(*db, op, n3, QStringLiteral("1"));
    SetRight(*db, op, n7, QStringLiteral("1"));
    SetRight(*db, op, n7, QStringLiteral("3")); // no-op
    EXPECT_TRUE(HasRight(*db, op, n3));
    EXPECT_TRUE(HasRightByName(*db, op, QStringLiteral("N7")));
    // The names come back in a fixed order, which the comparison of whole lists relies on.
    EXPECT_EQ(GrantedObjectNames(*db, op), QStringList({QStringLiteral("N3"), QStringLiteral("N7")}));
    SetRight(*db, op, n3, QStringLiteral("2"));
    EXPECT_FALSE(HasRight(*db, op, n3));
    // The right has already gone through the call above, so this finds no row to delete, and the
    // other right must remain.
    RevokeRight(*db, op, n3); // revoking what is not held is harmless
    EXPECT_EQ(GrantedObjectNames(*db, op), QStringList({QStringLiteral("N7")}));
}

TEST_P(ServicesTest, TotalBalanceBeforeAMoment)
{
    // Opening balances belong to the total and may be negative. The sums below hold only while no
    // other account adds an opening balance.
    for (const char *opening : {"1000.50", "-20.25"})
        db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, begin_money) VALUES (?, 'x', ?)"),
                 {NewId(*db, QStringLiteral("BankInfo")), QVariant::fromValue(M(opening))});
    const QDateTime noon(QDate(2024, 3, 1), QTime(12, 0));
    // One second before noon is the nearest moment that still counts at this resolution.
    addVoucher(QStringLiteral("B"), QString(), noon.addSecs(-1), M("0.10"), Money());
    addVoucher(QStringLiteral("B"), QString(), noon.addSecs(-1), Money(), M("0.30"));
    addVoucher(QStringLiteral("B"), QString(), noon, M("999"), Money()); // at the moment: not before it
    // 1000.50 - 20.25 + 0.10 - 0.30 = 980.05, over all accounts together.
    EXPECT_EQ(TotalBalanceBefore(*db, noon), M("980.05"));
    // Moving the limit on by one second brings in the voucher at noon: 980.05 + 999 = 1979.05.
    EXPECT_EQ(TotalBalanceBefore(*db, noon.addSecs(1)), M("1979.05"));
}

TEST_P(ServicesTest, OverdueSummaryCountsItemsPastTheirTerm)
{
    // A negative argument stands for a partner without a term and is bound as a typed null, so
    // pay_day stays empty and does not become 0, which would be a term of no days.
    auto partner = [&](int payDay) {
        const QString id = NewId(*db, QStringLiteral("ClientInfo"));
        db->exec(QStringLiteral("INSERT INTO clientinfo (id, client_name, pay_day) VALUES (?, 'c', ?)"),
                 {id, payDay < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(payDay)});
        return id;
    };
    // The type 1 marks a receivable and 2 a payable. What is still open is the amount due less the
    // amount settled.
    auto item = [&](const char *ioType, const QString &client, const char *billType, QDate incurred, const char *due,
                    const char *settled, const char *state) {
        db->exec(QStringLiteral("INSERT INTO account_money (id, io_type, client_id, bill_type, inout_date, inout_money, haved_money, state) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {NewId(*db, QStringLiteral("Account_Money")), QString::fromLatin1(ioType), client,
                  QString::fromUtf8(billType), incurred, QVariant::fromValue(M(due)), QVariant::fromValue(M(settled)),
                  QString::fromLatin1(state)});
    };
    // A fixed day keeps the ages exact: with a term of 30 days, 31 days is overdue and 30 is not.
    const QDate today(2024, 6, 30);
    const QString c30 = partner(30), cNull = partner(-1);
    item("1", c30, "销售应收款", today.addDays(-31), "100", "40", "1");  // 31 > 30: overdue, 60 open
    item("1", c30, "销售应收款", today.addDays(-30), "500", "0", "0");   // exactly the term: not yet
    item("1", c30, "客户预付款", today.addDays(-90), "-50", "0", "0");   // advances never
    item("1", c30, "销售应收款", today.addDays(-90), "70", "70", "2");   // settled
    item("1", cNull, "销售应收款", today.addDays(-900), "80", "0", "0"); // no term
    item("1", c30, "期初应收款", today.addDays(-400), "-300", "0", "0"); // an old advance as a negative opening
    item("1", c30, "", today.addDays(-400), "-20", "0", "1");            // neither counts nor lowers the total
    item("2", c30, "采购应付款", today.addDays(-45), "200.5", "0", "0");
    item("2", c30, "预付款", today.addDays(-45), "-9", "0", "0");
    item("2", c30, "客户预付款", today.addDays(-45), "3", "0", "0");     // a receivable type only excluded for receivables
    const OverdueTotals t = OverdueSummary(*db, today);
    EXPECT_EQ(t.receivableCount, 1);
    // Only the first item counts: 100 - 40 = 60. Had the negative items been let in, they would
    // have pushed the total below zero.
    EXPECT_EQ(t.receivableAmount, M("60"));
    EXPECT_EQ(t.payableCount, 2);
    // 200.5 + 3 = 203.5; the prepayment of -9 is left out of both count and amount.
    EXPECT_EQ(t.payableAmount, M("203.5"));
    EXPECT_TRUE(t.any());
    // Seen from ten years earlier, the items above are not yet incurred, so none is past its term.
    EXPECT_FALSE(OverdueSummary(*db, today.addYears(-10)).any());
}
