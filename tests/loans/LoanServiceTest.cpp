/*
 * Runs LoanService against a test database, where a loan is a row of account_money and its
 * repayments are rows of account_money_rel tied to it by rel_id. The fixture adds one borrower,
 * and its helpers create and repay loans through the service itself, so a test starts from rows
 * the service wrote. The tests then follow the stored state ("0" open, "1" partly repaid, "2"
 * cleared or written off, "3" voided) and the repaid total through repayments, write-offs, edits,
 * deletions, settlements and deleted vouchers.
 */
#include "support/TestDb.h"

#include "data/Identifiers.h"
#include "receivables/LoanService.h"
#include "receivables/SettlementService.h"

// The helpers that need the service build a new LoanService for the call, so what they report
// comes from the database and not from an object the test holds.
class LoanServiceTest : public DbTest {
protected:
    void SetUp() override
    {
        // Has to come first: NewId and the insert below already work on db.
        DbTest::SetUp();
        op = adminId();
        borrower = NewId(*db, QStringLiteral("UserInfo"));
        db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name) VALUES (?, 'z01', '张三')"), {borrower});
    }

    // Stores a loan dated 5 March 2024 and returns its id. The id is read after save() because a
    // new loan has none until it is stored. EXPECT is used since gtest's ASSERT macros cannot
    // return from a function that yields a value.
    QString loan(Money amount)
    {
        LoanService s(*db);
        AccountMoney a = s.newLoan(op);
        a.busiuserId = borrower;
        a.inoutDate = QDate(2024, 3, 5).startOfDay();
        a.summary = QStringLiteral("差旅借款");
        a.inoutMoney = amount;
        const auto r = s.save(a);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return a.id;
    }

    // Writes cash and receipts as one line. The loan must exist, as the result of load() is
    // dereferenced unchecked. Passing confirmed = true gives the answer to the over-amount
    // question in advance. The Result goes back unchecked so that tests can look at refusals too.
    LoanService::Result repay(const QString &id, Money cash, Money receipts, bool confirmed = false)
    {
        LoanService s(*db);
        LoanLine l = s.newLine(*s.load(id), QStringLiteral("张三"), op);
        l.cash = cash;
        l.receipts = receipts;
        return s.repay(l, confirmed);
    }

    QString state(const QString &id) { return LoanService(*db).load(id)->state; }
    // The total kept on the loan row. cleared() adds up the lines instead, and the two part ways
    // after a write-off.
    Money haved(const QString &id) { return LoanService(*db).load(id)->havedMoney; }
    // Counts the rows by SQL, past the service, to show whether a refused call wrote anything.
    int lineCount(const QString &id)
    {
        return db->scalar(QStringLiteral("SELECT count(*) FROM account_money_rel WHERE rel_id = ?"), {id}).toInt();
    }

    QString op, borrower;
};
KOVREL_ENGINES(LoanServiceTest);

// Uses three loans of 1000 so that the parts don't disturb each other: one cleared at once, one
// overpaid in two steps, one that meets only refused input.
TEST_P(LoanServiceTest, RepaymentsClearTheLoanByCashAndReceipts)
{
    LoanService s(*db);
    // Cash and receipts together clear it.
    const QString whole = loan(M("1000"));
    ASSERT_TRUE(repay(whole, M("200"), M("800")).ok());
    EXPECT_EQ(state(whole), QStringLiteral("2"));
    EXPECT_EQ(s.cleared(whole), M("1000"));
    EXPECT_EQ(haved(whole), M("1000"));
    const auto again = repay(whole, M("1"), Money());
    EXPECT_EQ(again.message, QStringLiteral("当前借款单已核销不需要再还款！"));

    // 300, then 800 above the 700 left: asked first; No writes nothing.
    const QString parts = loan(M("1000"));
    ASSERT_TRUE(repay(parts, M("300"), Money()).ok());
    EXPECT_EQ(state(parts), QStringLiteral("1"));
    EXPECT_EQ(s.load(parts)->remainder(), M("700"));
    // 800 against 700 left is no refusal but a question: nothing is written, and the caller has to
    // repeat the call with confirmed = true once the user agrees.
    const auto over = repay(parts, M("800"), Money());
    EXPECT_TRUE(over.needsConfirmation);
    EXPECT_EQ(over.message, QStringLiteral("您本次结销金额（还款金额+报销金额）大于借款剩余金额，是否继续保存？"));
    EXPECT_EQ(lineCount(parts), 1);
    EXPECT_EQ(haved(parts), M("300"));
    // A confirmed excess is stored in full and not cut to the 700 left: 300 + 800 = 1100 on a loan
    // of 1000, which still ends in state "2".
    ASSERT_TRUE(repay(parts, M("800"), Money(), true).ok());
    EXPECT_EQ(state(parts), QStringLiteral("2"));
    EXPECT_EQ(haved(parts), M("1100"));
    EXPECT_EQ(s.cleared(parts), M("1100"));

    // The checks before anything is written.
    const QString fresh = loan(M("1000"));
    LoanLine l = s.newLine(*s.load(fresh), QStringLiteral("张三"), op);
    EXPECT_EQ(l.note, QStringLiteral("张三个人借款还款"));
    EXPECT_EQ(l.payType, QStringLiteral("现金"));
    // With both parts still zero the refusal points at the cash box.
    EXPECT_EQ(s.repay(l).input, LoanService::Input::Cash);
    l.cash = M("10");
    // 1 January 1900 counts as a date not filled in, so it gets the message for a missing date.
    l.happenDate = QDate(1900, 1, 1).startOfDay();
    EXPECT_EQ(s.repay(l).message, QStringLiteral("请填写还款日期，否则无法保存！"));
    l.happenDate = QDate(2024, 4, 1).startOfDay();
    // 10 - 10.01 gives a total of -0.01, and the refusal names the receipts, the part that is
    // negative.
    l.receipts = M("-10.01"); // a negative part would reopen the loan
    EXPECT_EQ(s.repay(l).input, LoanService::Input::Receipts);
    // -5 + 10 is a positive total of 5 and is refused all the same: the sign is checked per part,
    // not just on the sum.
    l.cash = M("-5");
    l.receipts = M("10");
    EXPECT_EQ(s.repay(l).message, QStringLiteral("还款金额不能为负数，请修改！"));
    // Four attempts were refused above and none left a row.
    EXPECT_EQ(lineCount(fresh), 0);
}

// A write-off raises the stored total to the full 1000 without adding a line, so the lines still
// sum to 300. Whether a loan is closed therefore can't be told from its lines.
TEST_P(LoanServiceTest, AWrittenOffLoanTakesNoFurtherRepayment)
{
    LoanService s(*db);
    const QString id = loan(M("1000"));
    ASSERT_TRUE(repay(id, M("300"), Money()).ok());
    ASSERT_EQ(s.writeOff(id), QString());
    EXPECT_EQ(state(id), QStringLiteral("2"));
    EXPECT_EQ(haved(id), M("1000"));
    // Its lines still leave 700, yet it is closed.
    EXPECT_EQ(s.cleared(id), M("300"));
    // 100 would fit into the 700 the lines leave open, and confirmed is already true, so no
    // question about the amount can be what stops it.
    EXPECT_EQ(repay(id, M("100"), Money(), true).message, QStringLiteral("当前借款单已核销不需要再还款！"));
    EXPECT_EQ(lineCount(id), 1);
    EXPECT_EQ(haved(id), M("1000"));
    EXPECT_EQ(s.writeOff(id), QStringLiteral("当前借款单已核销，无需再次核销！"));
}

// Checks the rules twice: first as static functions of the state alone, then through commands on
// stored loans.
TEST_P(LoanServiceTest, StateRules)
{
    // One row per state, one column per command. An empty text means the command is allowed;
    // QString treats null and empty as equal, so either form of "no refusal" matches.
    struct Case {
        const char *state;
        const char *edit, *del, *voidIt, *writeOff, *repay;
    } cases[] = {
        {"0", "", "", "", "", ""},
        {"1", "", "当前借款单已部分结销，无法删除！", "当前借款单已部分还款，不能作废！", "", ""},
        {"2", "当前借款单已核销，不允许再修改！", "当前借款单已核销，不允许删除！", "当前借款单已核销，不能作废！",
         "当前借款单已核销，无需再次核销！", "当前借款单已核销不需要再还款！"},
        {"3", "当前借款单已作废，不允许再修改！", "", "当前借款单已作废，不能再次作废！", "当前借款单已作废，不能核销！",
         "当前借款单已作废，不能还款！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        const QString st = QString::fromLatin1(c.state);
        EXPECT_EQ(LoanService::EditRefusal(st), QString::fromUtf8(c.edit));
        EXPECT_EQ(LoanService::DeleteRefusal(st), QString::fromUtf8(c.del));
        EXPECT_EQ(LoanService::VoidRefusal(st), QString::fromUtf8(c.voidIt));
        EXPECT_EQ(LoanService::WriteOffRefusal(st), QString::fromUtf8(c.writeOff));
        // The second argument is the amount still owed. 1 keeps it above zero, so that the state
        // alone decides here.
        EXPECT_EQ(LoanService::RepayRefusal(st, M("1")), QString::fromUtf8(c.repay));
    }
    // Nothing left to repay is refused like a cleared loan, even while the state still says partly
    // repaid.
    EXPECT_EQ(LoanService::RepayRefusal(QStringLiteral("1"), Money()), QStringLiteral("当前借款单已核销不需要再还款！"));

    // The commands check the stored row, not the caller's copy.
    LoanService s(*db);
    const QString voided = loan(M("500"));
    ASSERT_EQ(s.voidLoan(voided), QString());
    EXPECT_EQ(state(voided), QStringLiteral("3"));
    EXPECT_EQ(repay(voided, M("100"), Money()).message, QStringLiteral("当前借款单已作废，不能还款！"));
    AccountMoney stale = *s.load(voided);
    // "0" would pass the edit rule, so the refusal can only come from the stored "3".
    stale.state = QStringLiteral("0");
    EXPECT_EQ(s.save(stale).message, QStringLiteral("当前借款单已作废，不允许再修改！"));
    EXPECT_EQ(s.remove(voided), QString()); // a voided loan may go after the extra question
    EXPECT_FALSE(s.load(voided).has_value());
}

// The lines hold 100 + 200 = 300. Cutting the loan from 1000 to 300 leaves nothing owed, so the
// edit alone moves it from state "1" to "2".
TEST_P(LoanServiceTest, EditingAPartlyRepaidLoanFollowsItsLinesAndKeepsTheRest)
{
    LoanService s(*db);
    const QString id = loan(M("1000"));
    ASSERT_TRUE(repay(id, M("100"), M("200")).ok());
    // Stored by others meanwhile: the booked voucher and columns the window does not show.
    db->exec(QStringLiteral("UPDATE account_money SET pay_type = 'V1', bill_no = 'B-7' WHERE id = ?"), {id});
    AccountMoney edited = *s.load(id);
    // These blanks play a window that never loaded the fields. Saving must neither wipe the stored
    // voucher and bill number nor take over the zero as the repaid total.
    edited.payType.clear();
    edited.billNo.clear();
    edited.havedMoney = Money();
    edited.inoutMoney = M("300");
    edited.summary = QStringLiteral("备用金");
    ASSERT_TRUE(s.save(edited).ok());
    const AccountMoney stored = *s.load(id);
    EXPECT_EQ(stored.state, QStringLiteral("2"));
    EXPECT_EQ(stored.havedMoney, M("300"));
    EXPECT_EQ(stored.oughtMoney, M("300"));
    EXPECT_EQ(stored.summary, QStringLiteral("备用金"));
    // On a loan row pay_type holds the id of the booked voucher, not a way of paying.
    EXPECT_EQ(stored.payType, QStringLiteral("V1"));
    EXPECT_EQ(stored.billNo, QStringLiteral("B-7"));

    // A fresh loan is checked in order.
    AccountMoney a = s.newLoan(op);
    EXPECT_EQ(a.clientId, QStringLiteral("0"));
    // One field is filled in at a time, so the refusals show the order of the checks: borrower,
    // date, reason, amount.
    EXPECT_EQ(s.save(a).input, LoanService::Input::Borrower);
    a.busiuserId = borrower;
    a.inoutDate = QDateTime();
    EXPECT_EQ(s.save(a).input, LoanService::Input::Date);
    a.inoutDate = QDate(2024, 1, 2).startOfDay();
    EXPECT_EQ(s.save(a).input, LoanService::Input::Reason);
    a.summary = QStringLiteral("采购借款");
    EXPECT_EQ(s.save(a).message, QStringLiteral("请录入借款金额，否则无法保存借款单！"));
    a.inoutMoney = M("-100");
    EXPECT_EQ(s.save(a).input, LoanService::Input::Amount);
    // Failed saves hand out no id, so an empty id keeps meaning "not stored yet".
    EXPECT_TRUE(a.id.isEmpty());
}

TEST_P(LoanServiceTest, DeletingTakesTheLinesOrNothing)
{
    LoanService s(*db);
    const QString partly = loan(M("1000"));
    ASSERT_TRUE(repay(partly, M("100"), Money()).ok());
    EXPECT_EQ(s.remove(partly), QStringLiteral("当前借款单已部分结销，无法删除！"));
    EXPECT_EQ(lineCount(partly), 1);

    const QString open = loan(M("1000"));
    // A line left behind by an older release.
    db->exec(QStringLiteral("INSERT INTO account_money_rel (id, rel_id, pay_money) VALUES ('X1', ?, 0)"), {open});
    // The loan is still in state "0", so the stray line of 0 doesn't block the delete, but it has
    // to go as well or it would point at a loan that no longer exists.
    ASSERT_EQ(s.remove(open), QString());
    EXPECT_FALSE(s.load(open).has_value());
    EXPECT_EQ(lineCount(open), 0);
    EXPECT_EQ(s.remove(open), QStringLiteral("获取借款单信息失败！"));
}

// Both services write lines to the same loan and must agree on its total, which runs 200, 500,
// 800, back to 500, then 1000.
TEST_P(LoanServiceTest, RepaymentAndSettlementLinesAddUpAlike)
{
    LoanService s(*db);
    const QString id = loan(M("1000"));
    ASSERT_TRUE(repay(id, M("150"), M("50")).ok());

    // The settlement window settles 300 of the salesperson's loan.
    SettlementService settle(*db);
    SettlementFilter f;
    f.busiuserId = borrower;
    f.includeLoans = true;
    std::vector<OpenItem> rows = settle.openItems(f);
    // Stops the test before rows[0] is touched if the loan isn't offered.
    ASSERT_EQ(rows.size(), 1u);
    rows[0].selected = true;
    rows[0].payMoney = M("300");
    SettlementInput in;
    in.amount = M("300");
    in.date = QDate(2024, 4, 1);
    in.operatorId = op;
    const SettlementResult settled = settle.commit(rows, in);
    ASSERT_TRUE(settled.ok()) << settled.refusal.toStdString();

    EXPECT_EQ(s.cleared(id), M("500"));
    EXPECT_EQ(haved(id), M("500"));
    EXPECT_EQ(state(id), QStringLiteral("1"));
    // The next repayment goes on from 500.
    ASSERT_TRUE(repay(id, M("300"), Money()).ok());
    EXPECT_EQ(haved(id), M("800"));
    // Undoing the settlement keeps the receipts handed in here.
    ASSERT_EQ(settled.lineIds.size(), 1);
    // 800 - 300 = 500. A recount that took only cash would give 150 + 300 = 450 and lose the 50 in
    // receipts.
    ASSERT_EQ(settle.unsettle(settled.lineIds[0]), QString());
    EXPECT_EQ(haved(id), M("500"));
    EXPECT_EQ(s.cleared(id), M("500"));
    // 400 + 100 is exactly the 500 left, so no confirmation is needed.
    ASSERT_TRUE(repay(id, M("400"), M("100")).ok());
    EXPECT_EQ(state(id), QStringLiteral("2"));
    EXPECT_EQ(haved(id), M("1000"));
}

// The presets are built by static functions from the loan and the line alone; only bookedVoucher()
// at the end looks into the database.
TEST_P(LoanServiceTest, BookingPresetsAndVouchersThatAreGone)
{
    LoanService s(*db);
    const QString id = loan(M("1000"));
    AccountMoney a = *s.load(id);
    LoanLine l = s.newLine(a, QStringLiteral("张三"), op);
    l.cash = M("200");
    l.receipts = M("800");
    const QDateTime now(QDate(2024, 4, 2), QTime(9, 0));

    const VoucherWindowParams out = LoanService::LoanVoucher(a, QStringLiteral("张三"), QStringLiteral("销售部"));
    EXPECT_EQ(out.PresetSummary, QStringLiteral("张三个人借款"));
    EXPECT_EQ(out.PresetVoucherWord, QStringLiteral("付"));
    EXPECT_EQ(out.PresetSubject, QStringLiteral("个人借款"));
    EXPECT_EQ(out.PresetOutMoney, M("1000"));
    EXPECT_EQ(out.PresetDate, a.inoutDate);
    EXPECT_EQ(out.PresetClientId, QStringLiteral("0"));
    EXPECT_EQ(out.PresetHandlerId, borrower);
    EXPECT_EQ(out.PresetMode, QStringLiteral("1"));

    // The amount is handed in apart from the line, so the caller decides whether the cash or the
    // whole repayment is booked as income.
    const VoucherWindowParams back = LoanService::RepaymentVoucher(a, l, QStringLiteral("张三"), QString(), l.cash, now);
    // The day in the summary is the loan's own date, not the 2 April given as now.
    EXPECT_EQ(back.PresetSummary, QStringLiteral("张三还3月5日借款"));
    EXPECT_EQ(back.PresetSubject, QStringLiteral("个人借款还款"));
    EXPECT_EQ(back.PresetInMoney, M("200"));
    EXPECT_EQ(back.PresetPayType, QStringLiteral("现金"));
    EXPECT_EQ(back.PresetNote, QStringLiteral("张三个人借款还款"));
    const VoucherWindowParams spent = LoanService::ReceiptsVoucher(a, l, QStringLiteral("张三"), QString(), now);
    EXPECT_EQ(spent.PresetSummary, QStringLiteral("张三报销3月5日借款"));
    EXPECT_EQ(spent.PresetVoucherWord, QStringLiteral("付"));
    EXPECT_EQ(spent.PresetSubject, QStringLiteral("费用报销"));
    // Receipts are booked as money going out, hence the 800 here and nothing under income.
    EXPECT_EQ(spent.PresetOutMoney, M("800"));
    EXPECT_TRUE(spent.PresetInMoney.isZero());

    // A voucher counts as booked only while its row exists. For a deleted one the result is empty,
    // which lets the loan be booked again.
    EXPECT_EQ(s.bookedVoucher(QStringLiteral("gone")), QString());
    EXPECT_EQ(s.bookedVoucher(QString()), QString());
    db->exec(QStringLiteral("INSERT INTO charge_inout (id, state) VALUES ('V9', '1')"));
    EXPECT_EQ(s.bookedVoucher(QStringLiteral("V9")), QStringLiteral("V9"));
}

// One voucher is tied to two kinds of line. The loan's repayment only loses its link, while the
// receivable's settlement line is deleted and its row reopened.
TEST_P(LoanServiceTest, DeletingTheBookingVoucherKeepsTheRepayment)
{
    LoanService s(*db);
    const QString id = loan(M("1000"));
    LoanLine l = s.newLine(*s.load(id), QStringLiteral("张三"), op);
    l.cash = M("200");
    l.receipts = M("300");
    ASSERT_TRUE(s.repay(l).ok());
    s.setLineVoucher(l.id, QStringLiteral("V1"));
    // A receivable settled by the same voucher goes back to open.
    db->exec(QStringLiteral("INSERT INTO account_money (id, io_type, client_id, inout_money, haved_money, state) "
                            "VALUES ('R1', '0', 'c1', ?, ?, '2')"),
             {QVariant::fromValue(M("80")), QVariant::fromValue(M("80"))});
    db->exec(QStringLiteral("INSERT INTO account_money_rel (id, rel_id, rel_io_id, pay_money) VALUES ('s1', 'R1', 'V1', ?)"),
             {QVariant::fromValue(M("80"))});

    UndoSettlementsOfVoucher(*db, QStringLiteral("V1"));
    EXPECT_EQ(lineCount(id), 1);
    // The link has to be NULL again; the count above has shown that the line itself is still
    // there.
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT rel_io_id FROM account_money_rel WHERE id = ?"), {l.id}).isNull());
    // 200 cash + 300 receipts still count, because the money was repaid whether or not it is
    // booked.
    EXPECT_EQ(haved(id), M("500"));
    EXPECT_EQ(state(id), QStringLiteral("1"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM account_money_rel WHERE rel_id = 'R1'")).toInt(), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT state FROM account_money WHERE id = 'R1'")).toString(), QStringLiteral("0"));
}

// Both copies are loaded before either is saved, so the first save makes the other one stale.
TEST_P(LoanServiceTest, TwoEditorsOfOneLoanDoNotOverwriteEachOther)
{
    LoanService s(*db);
    const QString id = loan(M("1000"));
    AccountMoney mine = *s.load(id);
    AccountMoney theirs = *s.load(id);
    theirs.summary = QStringLiteral("会议借款");
    ASSERT_TRUE(s.save(theirs).ok());
    mine.inoutMoney = M("5000");
    EXPECT_EQ(s.save(mine).message, QStringLiteral("该记录已被其他操作员修改或删除，请刷新后重试。"));
    const AccountMoney stored = *s.load(id);
    // Neither field of the refused copy got through: the amount stayed and the other editor's
    // reason was kept.
    EXPECT_EQ(stored.inoutMoney, M("1000"));
    EXPECT_EQ(stored.summary, QStringLiteral("会议借款"));
    // A repayment in between is no edit of the loan: the editor's copy still saves.
    ASSERT_TRUE(repay(id, M("100"), Money()).ok());
    theirs.summary = QStringLiteral("会议借款（改）");
    // The same object is saved a second time without a reload, so a successful save must leave the
    // caller's copy current. Its repaid total predates the repayment, and yet the stored 100
    // survives.
    EXPECT_TRUE(s.save(theirs).ok());
    EXPECT_EQ(s.load(id)->havedMoney, M("100"));
}
