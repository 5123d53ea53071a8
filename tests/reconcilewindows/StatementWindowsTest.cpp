/*
 * Tests the bank statement windows through their controls: the line editor, the book of lines, the
 * reconciliation window and the settings of the automatic matcher. SetUp gives every test two bank
 * accounts; the helpers then add statement lines through the service and journal vouchers by
 * direct insert. Dialogs are replaced by hooks such as runDialog and runSettings, message boxes
 * are answered and recorded by a BoxAnswerer while it is in scope, and notices collect in a list.
 * Results are read both from the widgets and from the tables, since a window may look right while
 * the stored row is not.
 */
#include "support/WindowTest.h"

#include "accountsets/BoxAnswerer.h"
#include "core/MoneyToChinese.h"
#include "data/Identifiers.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "funds/RunningBalance.h"
#include "funds/ui/AccountTree.h"
#include "print/PrintJob.h"
#include "reconcile/ReconcileService.h"
#include "reconcile/ui/AutoReconcileDialog.h"
#include "reconcile/ui/ReconcileWindow.h"
#include "reconcile/ui/StatementLineEditor.h"
#include "reconcile/ui/StatementListWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

class StatementWindowsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        signInAsAdmin(QStringLiteral("出纳"));
        bank = addBank(QStringLiteral("工行"));
        other = addBank(QStringLiteral("建行"));
    }
    void TearDown() override
    {
        // The handler is static and so outlives the test that set it. It captures that test's
        // local variables by reference, so leaving it set would let a later test call into
        // variables that are gone.
        StatementListWindow::importHandler = nullptr;
        WindowTest::TearDown();
    }

    QString addBank(const QString &name)
    {
        const QString id = addAccount(name, true, Money(), QDate(2024, 1, 1));
        // Statement balances run from this 1,000.00: a first line with 200 paid out ends at
        // 800.00. The tests below count on that figure.
        db->exec(QStringLiteral("UPDATE bankinfo SET account_money = ? WHERE id = ?"), {M("1000").toDb(), id});
        return id;
    }
    // A saved statement line through the service.
    QString line(const QString &account, QDate when, Money bankIn, Money bankOut, const QString &client = QString())
    {
        StatementService s(*db);
        StatementLine l = s.newLine(op, account);
        l.inoutDate = when.startOfDay();
        l.summary = QStringLiteral("对账单");
        l.payType = QStringLiteral("转账");
        l.clientName = client;
        // The sides are named as the bank's debit and credit: inMoney lowers the statement balance
        // and outMoney raises it. A call with 200 as bankIn therefore takes 200 off the account.
        l.inMoney = bankIn;
        l.outMoney = bankOut;
        EXPECT_TRUE(s.save(l).ok());
        return l.id;
    }
    // Writes a journal voucher straight into the table, not yet ticked and always on the first
    // account. The time is one hour after midnight, so the stored value is not a bare date. All
    // vouchers share the number 收-0007; only the invoice number can differ.
    QString voucher(QDate when, Money in, Money out, const QString &number = QString())
    {
        const QString id = NewId(*db, QStringLiteral("Charge_Inout"));
        db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, in_money, out_money, invoice_no, summary, "
                                "voucher_word, voucher_no, state, check_state) VALUES (?, ?, ?, ?, ?, ?, '货款', '收', '0007', '1', '0')"),
                 {id, bank, when.startOfDay().addSecs(3600), in.toDb(), out.toDb(), number});
        return id;
    }
    // The reconciliation window on the first account from a day, queried.
    std::unique_ptr<ReconcileWindow> reconciliation(QDate from)
    {
        auto w = std::make_unique<ReconcileWindow>(*db);
        // Account and start day are set before the query, which reads them. The end day is left as
        // the window sets it.
        w->cbBank->setCurrentIndex(w->cbBank->findData(bank));
        w->dtFrom->setDate(from);
        w->BtnQueryClick();
        return w;
    }
    QString checkState(const char *table, const QString &id)
    {
        // A table name cannot be bound as a parameter, so it is put into the text; the id is
        // bound. The callers pass only fixed names.
        return db->scalar(QStringLiteral("SELECT check_state FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id}).toString();
    }
    Money balanceOf(const QString &id)
    {
        return Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM check_bank WHERE id = ?"), {id}));
    }
    static QTreeWidgetItem *accountNode(StatementListWindow &book, const QString &accountId)
    {
        return FindAccountNode(book.tvAccount, accountId);
    }
    static void typeInto(QLineEdit *e, const QString &text)
    {
        // Keys are sent one by one as a user would type them. The field then emits textEdited,
        // which setText does not do.
        e->clear();
        QTest::keyClicks(e, text);
    }

    QString bank, other;
};
KOVREL_ENGINES(StatementWindowsTest);

TEST_P(StatementWindowsTest, ALineIsEnteredWithItsLiveBalanceCheckedSavedContinuedAndPrinted)
{
    line(bank, QDate(2024, 3, 1), M("200"), Money()); // paid out: the statement at 800.00 from March 1st
    StatementLineEditor w(*db, QString(), false, bank);
    w.show();
    // hasFocus is true only for a widget in the active window, so the focus checks below need the
    // editor shown and active.
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.cbBank->currentData().toString(), bank);
    EXPECT_EQ(w.edtHandleUser->text(), UserNameOf(*db, op));
    EXPECT_TRUE(w.btnAddNew->isVisible());
    EXPECT_FALSE(w.btnPrior->isVisible());
    w.dtInoutDate->setDate(QDate(2024, 3, 5));

    // One side only; the balance follows as it is typed: the bank's debit
    // (money out) takes away, its credit (money in) adds.
    typeInto(w.edtInMoney, QStringLiteral("900"));
    // 800.00 less the 900 typed on the debit side is -100.00, so the direction turns to 借.
    EXPECT_EQ(w.edtEndMoney->text(), QStringLiteral("-100.00"));
    EXPECT_EQ(w.lblEndMoneyBig->text(), QStringLiteral("余额大写：") + MoneyToChinese(M("-100")));
    EXPECT_EQ(w.lblDirection->text(), QStringLiteral("借"));
    typeInto(w.edtOutMoney, QStringLiteral("1300"));
    // Typing on one side empties the other. The balance is now 800.00 + 1,300.00 = 2,100.00, with
    // nothing left of the 900.
    EXPECT_TRUE(w.edtInMoney->money().isZero());
    EXPECT_EQ(w.edtEndMoney->text(), QStringLiteral("2,100.00"));
    EXPECT_EQ(w.lblDirection->text(), QStringLiteral("贷"));

    // Not saved: nothing to print, nor to continue from.
    int printed = 0;
    PrintTable main, params;
    // Counts the print requests and keeps the tables handed over, so that they can be run through
    // the print template further down.
    w.printer = [&](const QString &, const PrintTable &m, const PrintTable &p) {
        ++printed;
        main = m;
        params = p;
    };
    w.btnPrint->click();
    EXPECT_EQ(printed, 0);
    // takeLast removes the notice, so a later check cannot be met by an old one. It needs a list
    // that is not empty.
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:您还没有保存对账单，无法打印！"));
    w.btnAddNew->click();
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:当前对账单还没有保存，请保存当前对账单后再新增凭证！"));

    // The checks in order, each with its notice and focus.
    w.cbSummary->setCurrentText(QString());
    // Summary and settlement method are both missing here, yet only the summary is reported: the
    // checks stop at the first failure.
    EXPECT_FALSE(w.BtnSaveClick());
    EXPECT_EQ(notices.takeLast(), QStringLiteral("0:请填写或选择凭证摘要，否则无法保存对账单！"));
    EXPECT_TRUE(w.cbSummary->hasFocus());
    w.cbSummary->setCurrentText(QStringLiteral("手续费"));
    EXPECT_FALSE(w.BtnSaveClick());
    EXPECT_EQ(notices.takeLast(), QStringLiteral("0:请填写或选择结算方式，否则无法保存对账单！"));
    EXPECT_TRUE(w.cbPayType->hasFocus());
    w.cbPayType->setCurrentText(QStringLiteral("转账"));
    // Stands in for the partner dialog; returning true accepts the choice filled into c.
    w.pickPartner = [](PartnerChoice &c) {
        c.id = QStringLiteral("P1");
        c.name = QStringLiteral("甲公司");
        return true;
    };
    QTest::mouseDClick(w.edtClient, Qt::LeftButton);
    EXPECT_EQ(w.edtClient->text(), QStringLiteral("甲公司"));
    // The refused saves wrote nothing: the only row is the line added at the start of the test.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM check_bank").toInt(), 1);

    ASSERT_TRUE(w.BtnSaveClick());
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:保存银行对账单成功！"));
    const QString saved = w.lineId();
    // The stored balance agrees with the one shown while typing: 1,000 - 200 + 1,300 = 2,100.
    EXPECT_EQ(balanceOf(saved), M("2100"));
    EXPECT_EQ(db->scalar("SELECT io_type FROM check_bank WHERE id = ?", {saved}).toString(), QStringLiteral("1"));
    EXPECT_EQ(db->scalar("SELECT client_name FROM check_bank WHERE id = ?", {saved}).toString(), QStringLiteral("甲公司"));

    w.btnPrint->click();
    // Stops the test if the hook was not called, because main and params are filled only there.
    ASSERT_EQ(printed, 1);
    EXPECT_EQ(params.value(0, "BankName").toString(), QStringLiteral("工行"));
    EXPECT_EQ(params.value(0, "outMoneyBig").toString(), MoneyToChinese(M("1300")));
    // The captured tables go through the real template, which shows that the names the editor
    // fills in are the ones the template asks for.
    PrintSources sources;
    sources.main = main;
    sources.params = params;
    const PrintJob job = PrepareByTemplate(*db, QStringLiteral("TFrm_CheckBank"), sources);
    ASSERT_EQ(job.status, PrintJob::Status::Ready) << job.message().toStdString();
    EXPECT_TRUE(job.report->bodyHtml().contains(QStringLiteral("1,300.00")));
    EXPECT_TRUE(job.report->bodyHtml().contains(MoneyToChinese(M("1300"))));

    // Continue: a fresh line on the same account.
    w.btnAddNew->click();
    // The button that was refused before the save now clears the form. Only the account is carried
    // over.
    EXPECT_TRUE(w.lineId().isEmpty());
    EXPECT_EQ(w.cbBank->currentData().toString(), bank);
    EXPECT_TRUE(w.edtClient->text().isEmpty());
    EXPECT_TRUE(w.cbSummary->hasFocus());
}

TEST_P(StatementWindowsTest, TheBookListsFiltersEditsDeletesAndImports)
{
    // The lines of the first account end at 800 on March 5th, 850 on March 9th and 840 on April
    // 2nd. The line on the other account must not touch these balances.
    const QString a = line(bank, QDate(2024, 3, 5), M("200"), Money(), QStringLiteral("甲公司"));
    const QString b = line(bank, QDate(2024, 3, 9), Money(), M("50"), QStringLiteral("100%乙"));
    const QString c = line(bank, QDate(2024, 4, 2), M("10"), Money(), QStringLiteral("100丙"));
    const QString d = line(other, QDate(2024, 3, 6), M("1"), Money());
    StatementListWindow book(*db);
    EXPECT_FALSE(book.tbImport->isVisible()); // no import until the hook is set

    // The March node of the account: its days and its lines only.
    QTreeWidgetItem *root = book.tvAccount->topLevelItem(0);
    ASSERT_EQ(root->text(0), QStringLiteral("所有银行账户"));
    QTreeWidgetItem *account = accountNode(book, bank);
    ASSERT_NE(account, nullptr);
    // The year is the account's first child and the months follow from index 0, so child(2) is
    // March.
    QTreeWidgetItem *march = account->child(0)->child(2);
    EXPECT_EQ(account->child(0)->text(0), QStringLiteral("2024年"));
    EXPECT_EQ(march->text(0), QStringLiteral("3月"));
    book.tvAccount->setCurrentItem(march);
    EXPECT_EQ(book.dtFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(book.dtTo->date(), QDate(2024, 3, 31));
    // Selecting the node set the dates and ran the query without a click. Lines a and b remain; c
    // falls in April and d belongs to the other account.
    EXPECT_EQ(book.model()->rowCount(), 2);

    // The counterparty text is searched literally.
    book.tvAccount->setCurrentItem(root);
    book.dtTo->setDate(QDate(2024, 4, 30));
    book.edtClient->setText(QStringLiteral("100%"));
    book.BtnQueryClick();
    // Both 100%乙 and 100丙 begin with 100. If the percent sign worked as a wildcard, two rows would
    // come back.
    ASSERT_EQ(book.model()->rowCount(), 1);
    EXPECT_EQ(book.model()->keyAt(0), b);
    book.edtClient->clear();
    book.BtnQueryClick();
    EXPECT_EQ(book.model()->rowCount(), 4);

    // A ticked line is not opened for change.
    ASSERT_TRUE(ReconcileService(*db).tick(ReconcileService::Side::Statement, a, QStringLiteral("出纳")));
    // The tick was made through the service and not in this window, so the list is loaded again.
    book.BtnQueryClick();
    ASSERT_TRUE(book.grid()->selectKey(a));
    int opened = 0;
    // The comma expression counts the call and returns 0 as the dialog's result. The count must
    // stay at zero, since the refusal comes before any editor is made.
    book.runDialog = [&](StatementLineEditor &) { return ++opened, 0; };
    {
        BoxAnswerer boxes;
        book.BtnEditClick();
        EXPECT_TRUE(boxes.saw(QStringLiteral("当前记录已对账，无法进行修改！")));
    }
    EXPECT_EQ(opened, 0);

    // View mode walks the book's rows.
    ASSERT_TRUE(book.grid()->selectKey(a));
    QStringList shown;
    book.runDialog = [&](StatementLineEditor &w) {
        EXPECT_TRUE(w.isViewOnly());
        // isHidden tells whether the button itself was hidden, even when its dialog is not on the
        // screen; isVisible would be false in that case for every button.
        EXPECT_TRUE(w.btnSave->isHidden());
        EXPECT_FALSE(w.btnNext->isHidden());
        shown << w.lineId();
        w.btnNext->click();
        shown << w.lineId();
        w.btnPrior->click();
        shown << w.lineId();
        return 0;
    };
    book.BtnViewClick();
    // The ticked line a can still be viewed although it cannot be edited. The walk follows the
    // rows of the list: a, on to b, and back to a.
    EXPECT_EQ(shown, (QStringList{a, b, a}));

    // Deleting a line repairs the later balances.
    ASSERT_TRUE(book.grid()->selectKey(b));
    {
        // The boxes are answered with yes unless told otherwise, so the question before deleting
        // lets it go ahead.
        BoxAnswerer boxes;
        book.BtnDelClick();
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM check_bank WHERE id = ?", {b}).toInt(), 0);
    // Line c stood at 840 while b was there. Without the 50 that b added it is 1,000 - 200 - 10 =
    // 790.
    EXPECT_EQ(balanceOf(c), M("790"));
    EXPECT_FALSE(VerifyBalances(*db, Ledger::StatementLines, bank).has_value());
    EXPECT_EQ(book.model()->rowCount(), 3);
    // This line is needed only as a row of the other account; its id is not used again.
    Q_UNUSED(d);

    // The import hook: shown once set, the list refreshed after it added lines.
    QString importedInto;
    // The handler adds a line itself and returns true to report that. The account id it receives
    // is kept to be compared with the one selected in the window.
    StatementListWindow::importHandler = [&](QWidget *, Database &, const QString &accountId) {
        importedInto = accountId;
        line(bank, QDate(2024, 4, 3), M("5"), Money());
        return true;
    };
    // A second window is built now that the handler is set; the first one was built without it and
    // kept its import action hidden.
    StatementListWindow book2(*db);
    EXPECT_TRUE(book2.tbImport->isVisible());
    book2.tvAccount->setCurrentItem(accountNode(book2, bank));
    // The dates come after the node, because selecting a node can move them, as the March node
    // did. The full year takes in the imported line of April 3rd.
    book2.dtFrom->setDate(QDate(2024, 1, 1));
    book2.dtTo->setDate(QDate(2024, 12, 31));
    book2.BtnQueryClick();
    const int before = book2.model()->rowCount();
    book2.tbImport->trigger();
    EXPECT_EQ(importedInto, book2.selectedAccount());
    // No query is clicked after the import, so the extra row shows that the window reloaded the
    // list by itself.
    EXPECT_EQ(book2.model()->rowCount(), before + 1);
}

TEST_P(StatementWindowsTest, ReconciliationTicksByHandAndByTheMatcher)
{
    // v1 and l1 are the pair to be found: 500 received in the books against 500 credited by the
    // bank, two days apart. Only v1 has a number, so they do not match while numbers must agree.
    // v2 has no counterpart.
    const QString v1 = voucher(QDate(2024, 5, 2), M("500"), Money(), QStringLiteral("A1"));
    const QString v2 = voucher(QDate(2024, 5, 3), M("100"), Money());
    const QString l1 = line(bank, QDate(2024, 5, 4), Money(), M("500"));
    const auto w = reconciliation(QDate(2024, 5, 1));
    ASSERT_EQ(w->model()->rowCount(), 2);
    ASSERT_EQ(w->statementModel()->rowCount(), 1);
    EXPECT_EQ(w->model()->data(w->model()->index(0, 3)).toString(), QStringLiteral("收0007"));
    // Column 3 joins the voucher word and number. It is blue while the voucher is not ticked and
    // turns green, 0/128/0, once it is.
    EXPECT_EQ(w->model()->data(w->model()->index(0, 3), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

    // By hand: the question names the row; a second tick is refused.
    ASSERT_TRUE(w->grid()->selectKey(v2));
    {
        BoxAnswerer boxes;
        w->btnTickJournal->click();
        ASSERT_FALSE(boxes.seen.isEmpty());
        EXPECT_TRUE(boxes.seen.first().startsWith(QStringLiteral("请确认是否要对此凭证进行勾对吗？\n\n帐号名称：工行\n\n")));
        EXPECT_TRUE(boxes.saw(QStringLiteral("凭证字号：收-0007")));
        EXPECT_TRUE(boxes.saw(QStringLiteral("借方金额：100.00    贷方金额：0.00")));
    }
    EXPECT_EQ(checkState("charge_inout", v2), QStringLiteral("1"));
    // Ticking must leave the same voucher current, because the next clicks act on the current row
    // without selecting it again.
    EXPECT_EQ(w->grid()->currentKey(), v2);
    EXPECT_EQ(w->model()->data(w->model()->index(w->grid()->currentRow(), 3), Qt::ForegroundRole).value<QColor>(),
              QColor(0, 128, 0));
    {
        BoxAnswerer boxes;
        w->btnTickJournal->click();
        // Comparing the whole list shows that the refusal was the only box and that no question
        // came before it.
        EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("当前凭证已经勾对！")});
    }
    {
        BoxAnswerer boxes;
        w->btnUntickJournal->click();
        EXPECT_TRUE(boxes.saw(QStringLiteral("（取消勾对后，将可以再次进行修改和删除操作！）")));
    }
    EXPECT_EQ(checkState("charge_inout", v2), QStringLiteral("0"));
    {
        BoxAnswerer boxes;
        w->btnUntickStatement->click();
        // l1 was never ticked and is the only row of the statement grid, so this click needs no
        // selection before it.
        EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("当前凭证未勾对，不需要取消勾对！")});
    }

    // The matcher with the settings as the cashier leaves them: 30 days, and
    // the numbers must agree, which they do not.
    w->runSettings = [](AutoReconcileDialog &dlg) {
        // Runs in place of the dialog: it changes the controls and returns the code that closing
        // the dialog would give. The amount condition is ticked and disabled, so the user cannot
        // drop it.
        EXPECT_EQ(dlg.lblBank->text(), QStringLiteral("银行账户：工行"));
        EXPECT_TRUE(dlg.chkAmount->isChecked());
        EXPECT_FALSE(dlg.chkAmount->isEnabled());
        dlg.dtStart->setDate(QDate(2024, 5, 1));
        dlg.dtEnd->setDate(QDate(2024, 5, 31));
        return int(QDialog::Accepted);
    };
    w->BtnAutoCheckClick();
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:系统已经自动对账！"));
    // The notice of success appears although no pair was made. Only the stored state tells that v1
    // was left alone.
    EXPECT_EQ(checkState("charge_inout", v1), QStringLiteral("0"));

    w->runSettings = [](AutoReconcileDialog &dlg) {
        // With numbers ignored, amount and days decide. The entry 1.5 falls back to 30 days, and
        // May 2nd to May 4th is well inside that.
        dlg.chkNumber->setChecked(false);
        dlg.edtDays->setText(QStringLiteral("1.5")); // not a whole number: 30 days
        dlg.dtStart->setDate(QDate(2024, 5, 1));
        dlg.dtEnd->setDate(QDate(2024, 5, 31));
        return int(QDialog::Accepted);
    };
    w->cbCheckState->setCurrentIndex(2);
    w->BtnAutoCheckClick();
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:系统已经自动对账！"));
    // A pair is stored on both rows, each holding the id of the other. Both directions are
    // checked.
    EXPECT_EQ(db->scalar("SELECT check_id FROM charge_inout WHERE id = ?", {v1}).toString(), l1);
    EXPECT_EQ(db->scalar("SELECT check_id FROM check_bank WHERE id = ?", {l1}).toString(), v1);
    // The run sets the state filter back to 全部, so both vouchers are listed: v1, now matched, and
    // v2, still open.
    EXPECT_EQ(w->cbCheckState->currentText(), QStringLiteral("全部"));
    EXPECT_EQ(w->model()->rowCount(), 2);

    // Nothing left to match in the range: said so, nothing changed. The
    // dialog comes back with the conditions last used for the account.
    w->runSettings = [](AutoReconcileDialog &dlg) {
        EXPECT_FALSE(dlg.chkNumber->isChecked());
        EXPECT_TRUE(dlg.chkDays->isChecked());
        // What is remembered is the 30 days that were used, not the text 1.5 that was typed.
        EXPECT_EQ(dlg.edtDays->text(), QStringLiteral("30"));
        // Nothing is dated in June. This gives another notice than the first run, which had
        // entries in its range but no match.
        dlg.dtStart->setDate(QDate(2024, 6, 1));
        dlg.dtEnd->setDate(QDate(2024, 6, 30));
        return int(QDialog::Accepted);
    };
    w->BtnAutoCheckClick();
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:系统没有找到需要自动对账的数据，请检查您设置的自动对账条件！"));

    // The statement side opens its line read-only and walks the statement grid.
    ASSERT_TRUE(w->statementGrid()->selectKey(l1));
    QString viewed;
    w->runLineDialog = [&](StatementLineEditor &dlg) {
        EXPECT_TRUE(dlg.isViewOnly());
        viewed = dlg.lineId();
        return 0;
    };
    w->btnViewLine->click();
    EXPECT_EQ(viewed, l1);
}

TEST_P(StatementWindowsTest, EachSideAsksInItsOwnWordsAndRefusesWhatIsAlreadyDone)
{
    using Side = ReconcileService::Side;
    const QString v = voucher(QDate(2024, 5, 3), M("100"), Money());
    const QString l = line(bank, QDate(2024, 5, 4), M("100"), Money());
    const auto w = reconciliation(QDate(2024, 5, 1));
    // Each side has a single row, and it is current right after the query. The buttons below
    // therefore act on it without a selection.
    ASSERT_EQ(w->grid()->currentKey(), v);
    ASSERT_EQ(w->statementGrid()->currentKey(), l);

    // Saying no leaves the row as it was.
    {
        BoxAnswerer boxes;
        // Answers no to the question.
        boxes.yes = false;
        w->btnTickJournal->click();
        EXPECT_EQ(boxes.seen.size(), 1);
    }
    EXPECT_EQ(checkState("charge_inout", v), QStringLiteral("0"));

    const QString tickWarning = QStringLiteral("（勾兑后，将不允许进行修改和删除操作，请慎重操作！）");
    const QString notTicked = QStringLiteral("当前凭证未勾对，不需要取消勾对！");
    // The order of the cases matters. The two ticks come first and leave both rows ticked for the
    // two cases that untick them. Each case also leaves its row in the state in which a second
    // click on the same button must be refused.
    const struct {
        Side side;
        bool tick;
        QString question, warning, refusal;
    } cases[] = {
        {Side::Journal, true, QStringLiteral("请确认是否要对此凭证进行勾对吗？\n\n"), tickWarning, QStringLiteral("当前凭证已经勾对！")},
        {Side::Statement, true, QStringLiteral("请确认是否要对此对账单进行勾对吗？\n\n"), tickWarning,
         QStringLiteral("当前对账单已经勾对！")},
        {Side::Journal, false, QStringLiteral("请确认是否要取消对此凭证的勾对吗？？\n\n"),
         QStringLiteral("（取消勾对后，将可以再次进行修改和删除操作！）"), notTicked},
        {Side::Statement, false, QStringLiteral("请确认是否要取消对此对账单的勾对吗？？\n\n"),
         QStringLiteral("取消勾对后，将可以再次进行修改和删除操作！"), notTicked},
    };
    for (const auto &c : cases) {
        const bool journal = c.side == Side::Journal;
        SCOPED_TRACE(c.question.toStdString());
        QPushButton *button = journal ? (c.tick ? w->btnTickJournal : w->btnUntickJournal)
                                      : (c.tick ? w->btnTickStatement : w->btnUntickStatement);
        {
            BoxAnswerer boxes;
            button->click();
            ASSERT_EQ(boxes.seen.size(), 1);
            EXPECT_TRUE(boxes.seen[0].startsWith(c.question + QStringLiteral("帐号名称：工行"))) << boxes.seen[0].toStdString();
            // The end is compared exactly: the warning for unticking stands in brackets on the
            // journal side and without them on the statement side.
            EXPECT_TRUE(boxes.seen[0].endsWith(c.warning)) << boxes.seen[0].toStdString();
        }
        EXPECT_EQ(checkState(journal ? "charge_inout" : "check_bank", journal ? v : l),
                  c.tick ? QStringLiteral("1") : QStringLiteral("0"));
        {
            BoxAnswerer boxes;
            button->click();
            // The second click finds the work already done. The refusal must be the only box, with
            // no question before it.
            EXPECT_EQ(boxes.seen, QStringList{c.refusal});
        }
    }
}

TEST_P(StatementWindowsTest, PreviousAndNextWalkEachGridAndStopAtItsEnds)
{
    const QString v1 = voucher(QDate(2024, 5, 2), M("1"), Money());
    const QString v2 = voucher(QDate(2024, 5, 3), M("2"), Money());
    const QString l1 = line(bank, QDate(2024, 5, 2), M("1"), Money());
    const QString l2 = line(bank, QDate(2024, 5, 3), M("2"), Money());
    const auto w = reconciliation(QDate(2024, 5, 1));
    ASSERT_EQ(w->model()->rowCount(), 2);
    ASSERT_EQ(w->statementModel()->rowCount(), 2);
    // The keys are read from the models, so the walk does not depend on how the grids sort. The
    // sets below only make sure that the expected rows are there.
    const QString firstV = w->model()->keyAt(0), lastV = w->model()->keyAt(1);
    const QString firstL = w->statementModel()->keyAt(0), lastL = w->statementModel()->keyAt(1);
    EXPECT_EQ(QSet<QString>({firstV, lastV}), QSet<QString>({v1, v2}));
    EXPECT_EQ(QSet<QString>({firstL, lastL}), QSet<QString>({l1, l2}));

    w->grid()->selectKey(firstV);
    w->statementGrid()->selectKey(firstL);
    // These calls move the current row and return its id. At either end the row stays and its own
    // id comes back, not an empty one.
    EXPECT_EQ(w->previousVoucherId(), firstV) << "the first row stays";
    EXPECT_EQ(w->nextVoucherId(), lastV);
    EXPECT_EQ(w->nextVoucherId(), lastV) << "the last row stays";
    EXPECT_EQ(w->statementGrid()->currentKey(), firstL) << "the voucher walk leaves the statement alone";
    EXPECT_EQ(w->nextLineId(), lastL);
    EXPECT_EQ(w->previousLineId(), firstL);
    EXPECT_EQ(w->previousLineId(), firstL);
    // The opposite check: walking the statement lines did not move the journal grid from its last
    // row.
    EXPECT_EQ(w->grid()->currentKey(), lastV);

    // An empty list has nowhere to go.
    w->dtFrom->setDate(QDate(2024, 6, 1));
    w->BtnQueryClick();
    // With the start in June both grids are empty, and the walk returns an empty id.
    EXPECT_EQ(w->nextVoucherId(), QString());
    EXPECT_EQ(w->previousLineId(), QString());
}

TEST_P(StatementWindowsTest, TheSettingsRefuseAStartAfterTheEnd)
{
    // The start, May 10th, is deliberately later than the end, May 1st.
    AutoReconcileDialog dlg(QStringLiteral("工行"), QDate(2024, 5, 10), QDate(2024, 5, 1));
    {
        BoxAnswerer boxes;
        dlg.btnOK->click();
        EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("对账的起始日期大于终止日期，请重新设置！")});
    }
    // The dialog was not accepted: its result is still the initial 0, and the dates can be
    // corrected in place.
    EXPECT_EQ(dlg.result(), 0);
    dlg.dtStart->setDate(QDate(2024, 5, 1));
    {
        BoxAnswerer boxes;
        dlg.btnOK->click();
        EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("您确认要对银行账户：工行 进行自动对账？")});
    }
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    // Only whole numbers are taken. 45 is used as it is, while 1.5 and an empty field both give
    // 30.
    for (const auto &[text, days] : {std::pair{"45", 45}, std::pair{"1.5", 30}, std::pair{"", 30}}) {
        dlg.edtDays->setText(QString::fromLatin1(text));
        EXPECT_EQ(dlg.days(), days) << text;
    }
}
