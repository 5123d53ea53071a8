/*
 * Drives the window that reconciles the books of a bank account with its bank statement, in one
 * long test on a data set that SetUp builds anew. The first half works with a single account and
 * checks its labels, item grids, double-clicks and export. The second half adds an account, so
 * that the window starts on its list. Both halves use one database: the balance lowered by 100
 * near the end of the first half is what makes the account disagree in the second.
 */
#include "support/WindowTest.h"

#include "data/SheetReader.h"
#include "framework/ui/ListGrid.h"
#include "reconcile/ReconciliationFixture.h"
#include "reconcile/ui/ReconciliationStatementWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

class ReconciliationWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        signInAsAdmin(QStringLiteral("张出纳"));
        f = ReconciliationFixture::Build(*db);
    }
    ReconciliationFixture f;
};
KOVREL_ENGINES(ReconciliationWindowTest);

TEST_P(ReconciliationWindowTest, OneAccountsStatementAndTheListOfAll)
{
    {
        // The only bank account opens on its statement at the end of March,
        // the last closed period.
        ReconciliationStatementWindow w(*db);
        EXPECT_FALSE(w.showsSummary());
        EXPECT_EQ(w.dtCutoff->date(), QDate(2024, 3, 31));
        EXPECT_EQ(w.lblJournal->text(), QStringLiteral("企业银行存款日记账余额：16,600.00"));
        EXPECT_EQ(w.lblStatement->text(), QStringLiteral("银行对账单余额：14,625.00"));
        EXPECT_EQ(w.subtotalLabel(OutstandingKind::BooksReceived)->text(), QStringLiteral("加：企业已收银行未收：3,600.00（2 笔）"));
        EXPECT_EQ(w.itemGrid(OutstandingKind::BankReceived)->model()->rowCount(), 2);
        EXPECT_EQ(w.itemGrid(OutstandingKind::BankReceived)->model()->value(1, QStringLiteral("late_note")).toString(),
                  QStringLiteral("截止日后勾对"));
        EXPECT_EQ(w.itemGrid(OutstandingKind::BooksReceived)->model()->value(1, QStringLiteral("late_note")).toString(),
                  QStringLiteral("对方记录在截止日后"));
        // The raw balances are 16,600.00 - 14,625.00 = 1,975.00 apart. The outstanding items have
        // to close that gap before the two adjusted labels can read the same.
        EXPECT_EQ(w.lblBooksAdjusted->text(), w.lblBankAdjusted->text());
        EXPECT_EQ(w.lblResult->text(), QStringLiteral("调节后余额相符。"));
        // A double-click opens the item where it was booked.
        QStringList opened;
        // The hooks only note which id was asked for. Their prefixes show that each grid calls its
        // own hook and not the other one.
        w.openVoucher = [&](const QString &id) { opened << QStringLiteral("voucher ") + id; };
        w.openLine = [&](const QString &id) { opened << QStringLiteral("line ") + id; };
        emit w.itemGrid(OutstandingKind::BooksReceived)->rowActivated(0, f.lateVoucher);
        emit w.itemGrid(OutstandingKind::BankReceived)->rowActivated(1, f.lateLine);
        EXPECT_EQ(opened, (QStringList{QStringLiteral("voucher ") + f.lateVoucher, QStringLiteral("line ") + f.lateLine}));

        const QString file = dir.filePath(QStringLiteral("march.xlsx"));
        // The hook returns a path in the test's own directory in place of asking the user.
        w.askExportFile = [&] { return file; };
        w.BtnExportStatementClick();
        QList<QStringList> rows;
        ASSERT_TRUE(ReadSheetRows(file, rows));
        EXPECT_TRUE(rows.last().value(0).contains(QStringLiteral("张出纳")));

        // A wrong statement balance: the difference in red with its reason.
        db->exec(QStringLiteral("UPDATE check_bank SET end_money = end_money - ? WHERE id = ?"), {QVariant::fromValue(M("100")), f.fee});
        // The labels still hold the figures from before the direct update, so the window must
        // query again to show the difference.
        w.BtnQueryClick();
        EXPECT_TRUE(w.lblResult->text().startsWith(QStringLiteral("调节后余额不符，相差 100.00。"))) << w.lblResult->text().toStdString();
        EXPECT_TRUE(w.lblResult->styleSheet().contains(QStringLiteral("red")));
    }

    // With two accounts the window opens on the list; a row opens its statement.
    const QString other = NewId(*db, QStringLiteral("BankInfo"));
    db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_money, account_money) VALUES (?, '建行', '1', '1', 0, 0)"),
             {other});
    ReconciliationStatementWindow w(*db);
    ASSERT_TRUE(w.showsSummary());
    EXPECT_EQ(w.model()->rowCount(), 2);
    // BtnViewClick opens the statement of the current row, so the account has to be selected
    // first.
    ASSERT_TRUE(w.grid()->selectKey(f.account));
    EXPECT_EQ(w.model()->value(w.grid()->currentRow(), QStringLiteral("agreement")).toString(), QStringLiteral("不符"));
    w.BtnViewClick();
    EXPECT_FALSE(w.showsSummary());
    EXPECT_EQ(w.cbBank->currentData().toString(), f.account);
    ASSERT_TRUE(w.shown().has_value());
    // The same 100 that was taken off the fee line's end_money above.
    EXPECT_EQ(w.shown()->difference(), M("100"));
}
