/*
 * Checks which change log rows receivables, settlements, vouchers and loans leave behind, in which
 * order and with which figures. Each test notes the log's last sequence number with mark(), works
 * through the services, then reads the newer rows with since() and compares their kinds and single
 * columns. Figures are followed through the item's haved_money, which rises and falls with its
 * settlement lines. The last test settles one item from two connections at once and accepts either
 * one or two settlements, as long as the log agrees with the tables.
 */
#include "support/ChangeLogRows.h"
#include "support/TestDb.h"

#include "data/ChangeLog.h"
#include "data/Identifiers.h"
#include "funds/VoucherService.h"
#include "receivables/LoanService.h"
#include "receivables/ReceivableService.h"
#include "receivables/SettlementService.h"

#include <barrier>
#include <thread>

class ReceivablesChangeLogTest : public DbTest {
protected:
    // Runs after the base SetUp, which must have db ready, and leaves one partner that the items
    // and settlements below share.
    void SetUp() override
    {
        DbTest::SetUp();
        op = adminId();
        customer = NewId(*db, QStringLiteral("ClientInfo"));
        db->exec(QStringLiteral("INSERT INTO clientinfo (id, type, client_name) VALUES (?, '2', '华东商贸')"), {customer});
    }

    // Saves a receivable for the shared customer and returns it, so a test can change it and save
    // it again or use its id.
    AccountMoney item(const char *amount)
    {
        ReceivableService s(*db);
        AccountMoney a = s.newItem(QStringLiteral("1"), 0, op);
        a.clientId = customer;
        a.clientName = QStringLiteral("华东商贸");
        a.summary = QStringLiteral("货款");
        a.inoutDate = QDate(2024, 5, 1).startOfDay();
        a.oughtMoney = M(amount);
        EXPECT_TRUE(s.save(a).ok());
        return a;
    }

    // Spreads the amount over the customer's open items and commits it. The database is a
    // parameter so that a thread can settle on its own connection; a refusal is handed back in the
    // result for the caller to judge.
    SettlementResult settle(Database &on, const char *amount)
    {
        SettlementFilter f;
        f.clientId = customer;
        std::vector<OpenItem> rows = SettlementService(on).openItems(f);
        SettlementService::allocate(rows, M(amount));
        return SettlementService(on).commit(rows, {QStringLiteral("1"), M(amount), QString(), QDate(2024, 6, 1),
                                                   QStringLiteral("现金"), op});
    }

    // Reading does not move the mark: a second call without mark() returns the earlier rows again.
    std::vector<LoggedChange> since() { return ChangesSince(*db, mark_); }
    void mark() { mark_ = LastChangeSeq(*db); }

    QString op, customer;
    qint64 mark_ = 0;
};
KOVREL_ENGINES(ReceivablesChangeLogTest);

TEST_P(ReceivablesChangeLogTest, ItemsSettlementsAndLoansAreLogged)
{
    ReceivableService items(*db);
    SettlementService settlements(*db);
    mark();
    AccountMoney a = item("100");
    a.summary = QStringLiteral("六月货款");
    ASSERT_TRUE(items.save(a).ok());
    std::vector<LoggedChange> rows = since();
    ASSERT_EQ(KindsOf(rows), QStringLiteral("account_money insert, account_money update"));
    EXPECT_EQ(rows[0].after.value(QStringLiteral("inout_money")).toString(), QStringLiteral("100"));
    // An update logs just the columns that changed, here the summary, though the whole item was
    // saved.
    EXPECT_EQ(rows[1].after.keys(), QStringList{QStringLiteral("summary")});

    // Settled, tied to a voucher, then the voucher deleted: the settlement goes with it.
    const QString cash = addAccount(QStringLiteral("现金"), false, Money(), QDate(2024, 1, 1));
    // Saved before mark(), so the voucher's own rows stay out of the list checked below.
    const Voucher v = saveVoucher(op, cash, QDateTime(QDate(2024, 6, 1), QTime(9, 0)), M("100"));
    mark();
    const SettlementResult r = settle(*db, "100");
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    ASSERT_EQ(settlements.linkVoucher(r.lineIds, v.id), QString());
    ASSERT_EQ(VoucherService(*db).remove(v.id), QString());
    rows = since();
    // Settling logs the item and then its new line, linking logs the line, and deleting the
    // voucher logs the voucher, the line and last the item, whose haved_money goes from 100 back
    // to 0. The checks by index below depend on this order.
    ASSERT_EQ(KindsOf(rows), QStringLiteral("account_money update, account_money_rel insert, account_money_rel update, "
                                            "charge_inout delete, account_money_rel delete, account_money update"));
    EXPECT_EQ(rows[0].after.value(QStringLiteral("haved_money")).toString(), QStringLiteral("100"));
    EXPECT_EQ(rows[1].after.value(QStringLiteral("pay_money")).toString(), QStringLiteral("100"));
    EXPECT_EQ(rows[2].after.value(QStringLiteral("rel_io_id")).toString(), v.id);
    EXPECT_EQ(rows[5].after.value(QStringLiteral("haved_money")).toString(), QStringLiteral("0"));

    // Settled by hand and undone; then the item deleted.
    mark();
    // A part settlement, 40 of 100. Undoing it logs the item before the line, the other way round
    // from the voucher's deletion above.
    const SettlementResult byHand = settle(*db, "40");
    ASSERT_TRUE(byHand.ok());
    ASSERT_EQ(settlements.unsettle(byHand.lineIds[0]), QString());
    ASSERT_EQ(items.remove(a.id), QString());
    EXPECT_EQ(KindsOf(since()), QStringLiteral("account_money update, account_money_rel insert, account_money update, "
                                               "account_money_rel delete, account_money delete"));

    // A loan: lent, repaid in part, written off.
    LoanService loans(*db);
    AccountMoney loan = loans.newLoan(op);
    loan.busiuserId = op;
    loan.inoutDate = QDate(2024, 3, 5).startOfDay();
    loan.summary = QStringLiteral("差旅借款");
    loan.inoutMoney = M("1000");
    mark();
    ASSERT_TRUE(loans.save(loan).ok());
    LoanLine line = loans.newLine(*loans.load(loan.id), QStringLiteral("张三"), op);
    line.cash = M("300");
    ASSERT_TRUE(loans.repay(line).ok());
    ASSERT_EQ(loans.writeOff(loan.id), QString());
    rows = since();
    // Repaying 300 of 1000 gives rows 1 and 2, the loan's new haved_money and the line. The
    // write-off adds one update that sets state to "2", with no line for the 700 left.
    ASSERT_EQ(KindsOf(rows), QStringLiteral("account_money insert, account_money update, account_money_rel insert, "
                                            "account_money update"));
    EXPECT_EQ(rows[1].after.value(QStringLiteral("haved_money")).toString(), QStringLiteral("300"));
    EXPECT_EQ(rows[3].after.value(QStringLiteral("state")).toString(), QStringLiteral("2"));
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}

TEST_P(ReceivablesChangeLogTest, TwoWorkstationsSettlingOneItemLogWhatWasSettled)
{
    const AccountMoney a = item("100");
    mark();
    // Holds both threads until each has its connection, so that the two settlements overlap as far
    // as possible.
    std::barrier start(2);
    QString outcome[2];
    // Each worker writes to its own slot of outcome, which is read after the joins, so no lock is
    // needed. DbError is caught here because an exception leaving a thread's function ends the
    // whole program.
    auto worker = [&](int n) {
        try {
            auto conn = openAnother(QStringLiteral("settler%1").arg(n));
            start.arrive_and_wait();
            outcome[n] = settle(*conn, "60").refusal;
        } catch (const DbError &e) {
            outcome[n] = QStringLiteral("DbError ") + e.message();
        }
    };
    std::thread x(worker, 0), y(worker, 1);
    x.join();
    y.join();
    // Being refused is a fair outcome for the slower settlement; a database error is not.
    for (const QString &o : outcome)
        EXPECT_FALSE(o.startsWith(QStringLiteral("DbError"))) << o.toStdString();
    const int lines = db->scalar(QStringLiteral("SELECT count(*) FROM account_money_rel")).toInt();
    EXPECT_GE(lines, 1);
    const std::vector<LoggedChange> rows = since();
    // Each settlement logs two rows, the item's update and the line's insert: 2 rows for one
    // settlement, 4 for two.
    EXPECT_EQ(int(rows.size()), 2 * lines) << KindsOf(rows).toStdString();
    // The last logged figure is the stored one: each settlement logged what it found and left.
    const Money stored = Money::fromDb(db->scalar(QStringLiteral("SELECT haved_money FROM account_money WHERE id = ?"), {a.id}));
    ASSERT_FALSE(rows.empty());
    // The row before the last is the last item update, since the line's insert follows it: index 2
    // of 4, or 0 of 2.
    EXPECT_EQ(rows[rows.size() - 2].after.value(QStringLiteral("haved_money")).toString(), stored.toPlainString());
    // With both settled, the second must have started from the 60 the first left, not from the 0
    // both may have read at the start.
    if (lines == 2)
        EXPECT_EQ(rows[2].before.value(QStringLiteral("haved_money")).toString(), QStringLiteral("60"));
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}
