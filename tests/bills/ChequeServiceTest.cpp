/*
 * Tests the rules for cheques directly on ChequeService, with a real database and no windows. A
 * run of cheques is registered on one bank account, and each cheque then moves from blank to
 * received to written off, or is voided. Two kinds of refusal matter throughout: a message because
 * the input or the state forbids the command, and a stale result because the stored cheque changed
 * after the caller read it. Helpers build a valid run and read numbers and states back by SQL, so
 * the checks do not rest on the service's own reading alone.
 */
#include "support/TestDb.h"

#include "FailingInsert.h"
#include "bills/ChequeService.h"
#include "data/Identifiers.h"
#include "framework/ListModel.h"

// Holds one bank account whose name, opening bank, account name and number are all different
// texts, so that a test can tell which of them was copied or matched.
class ChequeServiceTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        bank = NewId(*db, QStringLiteral("BankInfo"));
        db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, currency_name, opening_bank, "
                                "account_name, bank_no) VALUES (?, '工行基本户', '1', '1', '人民币', '工商银行城南支行', "
                                "'测试单位', '6222 0001')"),
                 {bank});
    }

    // Builds a run that passes the checks as long as start and count are good; tests then spoil
    // one field at a time. validity is not set here, which leads to the default of 10 seen below.
    ChequeRun run(const char *prefix, const char *start, const char *count)
    {
        ChequeRun r;
        r.bankId = bank;
        r.chequeType = QStringLiteral("转账支票");
        r.registerDate = day;
        r.prefix = QString::fromUtf8(prefix);
        r.start = QString::fromUtf8(start);
        r.count = QString::fromUtf8(count);
        r.registerUser = QStringLiteral("张三");
        return r;
    }
    // Reads the numbers in the order of the ids, which the tests take to be the order of
    // registration.
    QStringList numbers()
    {
        QStringList n;
        QSqlQuery q = db->exec(QStringLiteral("SELECT cheque_no FROM cheque ORDER BY id"));
        while (q.next())
            n << q.value(0).toString();
        return n;
    }
    // Registers number 1 and then sets the state by SQL, past the service's rules, so the
    // receiving and write-off fields stay unfilled even for a later state. The number is fixed, so
    // a second call while the first cheque exists would be refused as a duplicate.
    QString registerOne(const QString &state = Cheque::kBlank)
    {
        QStringList ids;
        EXPECT_TRUE(ChequeService(*db).registerRun(run("", "1", "1"), &ids).ok());
        db->exec(QStringLiteral("UPDATE cheque SET state = ? WHERE id = ?"), {state, ids[0]});
        return ids[0];
    }
    QString state(const QString &id)
    {
        return db->scalar(QStringLiteral("SELECT state FROM cheque WHERE id = ?"), {id}).toString();
    }

    QString bank;
    // A fixed day keeps the results independent of the clock; a registered cheque stores it as the
    // start of that day.
    const QDate day{2024, 3, 15};
};
KOVREL_ENGINES(ChequeServiceTest);

TEST_P(ChequeServiceTest, ARunIsNumberedCopiesTheAccountAndIsRefusedWithoutACount)
{
    ChequeService s(*db);
    QStringList ids;
    // The prefix is trimmed and the width of the start number is kept: 00098 with a count of 3
    // gives 00098, 00099 and 00100, each after XZ.
    ChequeRun r = run(" XZ ", "00098", "3");
    r.validity = QStringLiteral("30");
    ASSERT_TRUE(s.registerRun(r, &ids).ok());
    EXPECT_EQ(numbers(), (QStringList{"XZ00098", "XZ00099", "XZ00100"}));
    // The third cheque is checked, to show that the account's details are copied to later cheques
    // of the run and not just to the first.
    const Cheque c = s.load(ids[2]).value();
    EXPECT_EQ(c.bankName, QStringLiteral("工行基本户"));
    EXPECT_EQ(c.openingBank, QStringLiteral("工商银行城南支行"));
    EXPECT_EQ(c.bankNo, QStringLiteral("6222 0001"));
    EXPECT_EQ(c.accountName, QStringLiteral("测试单位"));
    EXPECT_EQ(c.currencyName, QStringLiteral("人民币"));
    EXPECT_EQ(c.registerDate, day.startOfDay());
    EXPECT_EQ(c.registerUser, QStringLiteral("张三"));
    EXPECT_EQ(c.indate, 30);
    EXPECT_EQ(c.state, Cheque::kBlank);

    // Beyond a 32-bit number the run continues from the number typed.
    db->exec(QStringLiteral("DELETE FROM cheque"));
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so the number must not pass
    // through such a type.
    ASSERT_TRUE(s.registerRun(run("", "3000000000", "2")).ok());
    EXPECT_EQ(numbers(), (QStringList{"3000000000", "3000000001"}));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT indate FROM cheque")).toInt(), 10); // validity left blank

    // Each check in its order, with the input to return to.
    struct Refused {
        ChequeRun r;
        ChequeService::Input input;
        const char *message;
    };
    // The copies are taken while noBank is still a valid run; its bank is cleared only afterwards.
    // Clearing it earlier would make the other cases fail on the bank, which is checked first.
    ChequeRun noBank = run("", "1", "1"), noType = noBank, noStart = noBank, zero = noBank, word = noBank,
              blank = noBank, huge = noBank;
    noBank.bankId.clear();
    noType.chequeType = QStringLiteral("  ");
    noStart.start.clear();
    zero.count = QStringLiteral("0");
    word.count = QStringLiteral("abc");
    blank.count.clear();
    // This count is all digits but too large for a 32-bit integer, and is refused with the same
    // message as a word or a blank.
    huge.count = QStringLiteral("99999999999");
    const QString countMessage = QStringLiteral("请录入支票张数，再登记支票！");
    const Refused refused[] = {
        {noBank, ChequeService::Input::Bank, "请选择银行账户后，再登记支票！"},
        {noType, ChequeService::Input::Type, "请选择支票类型后，再登记支票！"},
        {noStart, ChequeService::Input::Start, "请录入支票起始号码，否则无法生成支票！"},
        {zero, ChequeService::Input::Count, "请录入支票张数，再登记支票！"},
        {word, ChequeService::Input::Count, "请录入支票张数，再登记支票！"},
        {blank, ChequeService::Input::Count, "请录入支票张数，再登记支票！"},
        {huge, ChequeService::Input::Count, "请录入支票张数，再登记支票！"},
    };
    for (const Refused &x : refused) {
        const ChequeService::Result result = s.registerRun(x.r);
        EXPECT_EQ(result.message, QString::fromUtf8(x.message));
        EXPECT_EQ(result.input, x.input) << x.message;
    }
    // The two cheques of the run before are still the only ones, so none of the refused runs wrote
    // a row.
    EXPECT_EQ(numbers().size(), 2);
}

TEST_P(ChequeServiceTest, AFailureInsideARunLeavesNoCheque)
{
    // The run asks for five cheques and an insert fails on the way. The count of 0 shows that the
    // inserts before the failure are undone together with it.
    FailThirdInsert(*db, QStringLiteral("cheque"));
    EXPECT_THROW(ChequeService(*db).registerRun(run("", "1", "5")), DbError);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM cheque")).toInt(), 0);
}

TEST_P(ChequeServiceTest, EachCommandIsRefusedInTheStatesItDoesNotApplyTo)
{
    using C = ChequeService::Command;
    // Refusal returns an empty text where the command is allowed, so this value marks the allowed
    // cells of the matrix.
    const QString ok;
    struct Row {
        C command;
        QString blank, received, writtenOff, isVoid;
    };
    // A row is a command and the columns are the cheque's state. Receive is allowed only on a
    // blank cheque and WriteOff only on a received one; Delete is barred only after a write-off,
    // and Void is never barred.
    const Row matrix[] = {
        {C::Edit, ok, ok, "当前支票已核销，不允许再修改！", "当前支票已作废，不允许再修改！"},
        {C::Delete, ok, ok, "当前支票已核销，不允许删除！", ok},
        {C::Receive, ok, "当前支票已领用，不允许再领用！", "当前支票已核销，不允许再领用！", "当前支票已作废，不允许再领用！"},
        {C::WriteOff, "当前支票为空白支票，不允许核销，请先领用！", ok, "当前支票已核销，不允许再核销！",
         "当前支票已作废，不允许再核销！"},
        {C::Void, ok, ok, ok, ok},
    };
    for (const Row &r : matrix) {
        EXPECT_EQ(ChequeService::Refusal(r.command, Cheque::kBlank), r.blank);
        EXPECT_EQ(ChequeService::Refusal(r.command, Cheque::kReceived), r.received);
        EXPECT_EQ(ChequeService::Refusal(r.command, Cheque::kWrittenOff), r.writtenOff);
        EXPECT_EQ(ChequeService::Refusal(r.command, Cheque::kVoid), r.isVoid);
    }

    // The service holds to the same rules: a written-off cheque is not
    // deleted but voided, and a void one is deleted.
    ChequeService s(*db);
    // The second argument of remove and voidCheque is the state the caller believes the cheque to
    // have. It is kVoid in the last call, because the cheque has been voided in between.
    const QString done = registerOne(Cheque::kWrittenOff);
    EXPECT_EQ(s.remove(done, Cheque::kWrittenOff).message, QStringLiteral("当前支票已核销，不允许删除！"));
    EXPECT_TRUE(s.voidCheque(done, Cheque::kWrittenOff).ok());
    EXPECT_EQ(state(done), Cheque::kVoid);
    EXPECT_TRUE(s.remove(done, Cheque::kVoid).ok());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM cheque")).toInt(), 0);
}

TEST_P(ChequeServiceTest, ReceiveAndWriteOffCheckTheirInputsAndMoveTheState)
{
    ChequeService s(*db);
    Cheque c = s.load(registerOne()).value();

    c.getuser = QStringLiteral("李四");
    c.getdate = QDateTime(); // cleared
    ChequeService::Result r = s.save(c, ChequeService::Mode::Receive);
    EXPECT_EQ(r.message, QStringLiteral("请填写领用日期，否则无法保存支票数据！"));
    EXPECT_EQ(r.shown, ChequeService::Shown::ErrorNotice);
    EXPECT_EQ(r.input, ChequeService::Input::Getdate);
    c.getdate = QDate(1900, 1, 1).startOfDay(); // the empty date of old data
    EXPECT_EQ(s.save(c, ChequeService::Mode::Receive).input, ChequeService::Input::Getdate);
    // Now both the recipient and the date are unusable, and the message names the recipient, so
    // that is checked before the date.
    c.getuser.clear();
    EXPECT_EQ(s.save(c, ChequeService::Mode::Receive).message, QStringLiteral("请填写领用人，否则无法保存支票数据！"));
    EXPECT_EQ(state(c.id), Cheque::kBlank);

    // Writing off a blank cheque is refused even when the dialog is forced.
    c.refunduser = QStringLiteral("王五");
    // The write-off fields are filled in completely, so that the blank state is the only thing
    // left to refuse.
    c.refunddate = day.startOfDay();
    c.refundMoney = M("100");
    EXPECT_EQ(s.save(c, ChequeService::Mode::WriteOff).message, QStringLiteral("当前支票为空白支票，不允许核销，请先领用！"));

    c.getuser = QStringLiteral("李四");
    c.getdate = day.startOfDay();
    c.clientName = QStringLiteral("东方公司");
    c.chequeUse = QStringLiteral("支付货款");
    // save also updates the cheque passed to it: c becomes received here and can be used for the
    // next step without loading it again.
    ASSERT_TRUE(s.save(c, ChequeService::Mode::Receive).ok());
    EXPECT_EQ(c.state, Cheque::kReceived);
    EXPECT_EQ(s.save(c, ChequeService::Mode::Receive).message, QStringLiteral("当前支票已领用，不允许再领用！"));

    struct Missing {
        void (*clear)(Cheque &);
        const char *message;
    };
    // Each entry spoils one field of a fresh copy, so the others cannot cause the message. A
    // number of only spaces and a default Money both count as not filled in.
    const Missing missing[] = {
        {[](Cheque &x) { x.chequeNo = QStringLiteral(" "); }, "请填写支票编号，否则无法保存支票数据！"},
        {[](Cheque &x) { x.refunduser.clear(); }, "请填写报销人，否则无法保存支票数据！"},
        {[](Cheque &x) { x.refunddate = QDateTime(); }, "请填写报销日期，否则无法保存支票数据！"},
        {[](Cheque &x) { x.refundMoney = Money(); }, "请填写报销金额，否则无法保存支票数据！"},
    };
    for (const Missing &m : missing) {
        Cheque copy = c;
        m.clear(copy);
        EXPECT_EQ(s.save(copy, ChequeService::Mode::WriteOff).message, QString::fromUtf8(m.message));
    }
    ASSERT_TRUE(s.save(c, ChequeService::Mode::WriteOff).ok());
    const Cheque stored = s.load(c.id).value();
    EXPECT_EQ(stored.state, Cheque::kWrittenOff);
    EXPECT_EQ(stored.getuser, QStringLiteral("李四"));
    EXPECT_EQ(stored.clientName, QStringLiteral("东方公司"));
    EXPECT_EQ(stored.refundMoney, M("100"));
    EXPECT_EQ(stored.refunddate, day.startOfDay());
    // c carries the written-off state since the save above, so the edit is refused by the state
    // rule and is not reported as stale.
    EXPECT_EQ(s.save(c, ChequeService::Mode::Edit).message, QStringLiteral("当前支票已核销，不允许再修改！"));

    const PrintTable params = ChequeService::PrintParams(stored);
    // The print parameters give the amount in Chinese capital numerals, so 100 becomes 壹佰元整.
    EXPECT_EQ(params.value(0, QStringLiteral("refund_moneyBig")).toString(), QStringLiteral("壹佰元整"));
    EXPECT_EQ(s.printRecord(c.id).value(0, QStringLiteral("state_name")).toString(), QStringLiteral("已核销"));
}

TEST_P(ChequeServiceTest, AChangeMadeMeanwhileElsewhereIsNotOverwritten)
{
    ChequeService s(*db);
    const QString id = registerOne();
    Cheque mine = s.load(id).value();
    // Editing changes what the mode covers and keeps the state.
    mine.chequeNo = QStringLiteral("XZ001");
    mine.indate = 30;
    mine.limitMoney = M("5000");
    // An edit writes the number, validity and limit, but not the recipient, which belongs to
    // receiving. The reload below finds it empty.
    mine.getuser = QStringLiteral("not written by an edit");
    ASSERT_TRUE(s.save(mine, ChequeService::Mode::Edit).ok());
    const Cheque edited = s.load(id).value();
    EXPECT_EQ(edited.chequeNo, QStringLiteral("XZ001"));
    EXPECT_EQ(edited.indate, 30);
    EXPECT_EQ(edited.limitMoney, M("5000"));
    EXPECT_TRUE(edited.getuser.isEmpty());
    EXPECT_EQ(edited.state, Cheque::kBlank);
    // Goes on from the record as stored, so that only the change made elsewhere can make the next
    // save stale.
    mine = edited;

    // Another workstation receives the cheque after this one read it.
    auto other = openAnother(QStringLiteral("other"));
    ChequeService elsewhere(*other);
    Cheque theirs = elsewhere.load(id).value();
    theirs.getuser = QStringLiteral("赵六");
    theirs.getdate = day.startOfDay();
    ASSERT_TRUE(elsewhere.save(theirs, ChequeService::Mode::Receive).ok());

    mine.chequeNo = QStringLiteral("changed");
    // The state in mine is still blank while the stored one is received. The edit is reported as
    // stale, not refused by a state rule, because blank would allow it.
    const ChequeService::Result edit = s.save(mine, ChequeService::Mode::Edit);
    EXPECT_TRUE(edit.stale());
    EXPECT_EQ(edit.message, StaleBillMessage(BillTable::Cheque));
    // Voiding and deleting compare the expected state too, so a command chosen for a blank cheque
    // does not hit one that has been received meanwhile.
    EXPECT_TRUE(s.voidCheque(id, Cheque::kBlank).stale());
    EXPECT_TRUE(s.remove(id, Cheque::kBlank).stale());
    const Cheque stored = s.load(id).value();
    EXPECT_EQ(stored.state, Cheque::kReceived);
    EXPECT_EQ(stored.chequeNo, QStringLiteral("XZ001"));
    EXPECT_EQ(stored.getuser, QStringLiteral("赵六"));
}

TEST_P(ChequeServiceTest, TheListFiltersByDaysAccountNumberRecipientAndState)
{
    ChequeService s(*db);
    QStringList ids;
    // Makes ZZ10 to ZZ13. The first two become received, by two people of whom one's name begins
    // with the other's, and the last moves to the next day.
    ASSERT_TRUE(s.registerRun(run("ZZ", "10", "4"), &ids).ok());
    db->exec(QStringLiteral("UPDATE cheque SET getuser = '李四', state = '1' WHERE id = ?"), {ids[0]});
    db->exec(QStringLiteral("UPDATE cheque SET getuser = '李四四', state = '1' WHERE id = ?"), {ids[1]});
    db->exec(QStringLiteral("UPDATE cheque SET register_date = ? WHERE id = ?"), {day.addDays(1), ids[3]});

    // Runs the filter through a ListModel, as a list would, and returns the row keys in the order
    // shown.
    auto keys = [&](const ChequeFilter &f) {
        ListModel m(*db);
        m.setQuery(ChequeService::ListQueryOf(f));
        QStringList k;
        for (int r = 0; r < m.rowCount(); ++r)
            k << m.keyAt(r);
        return k;
    };
    ChequeFilter f;
    f.from = f.to = day;
    EXPECT_EQ(keys(f), ids.mid(0, 3)); // the end day is included, the next day is not
    f.to = day.addDays(1);
    EXPECT_EQ(keys(f), ids);

    ChequeFilter g = f;
    g.getuser = QStringLiteral("李四"); // exactly, not as a pattern
    EXPECT_EQ(keys(g), QStringList{ids[0]});
    g = f;
    g.state = Cheque::kReceived;
    EXPECT_EQ(keys(g), ids.mid(0, 2));
    g = f;
    // Part of a number is enough: ZZ1 is found in all four from ZZ10 to ZZ13.
    g.chequeNo = QStringLiteral("ZZ1");
    EXPECT_EQ(keys(g), ids);
    // The percent sign is taken as a plain character. As an SQL wildcard it would match all the
    // cheques.
    g.chequeNo = QStringLiteral("%");
    EXPECT_TRUE(keys(g).isEmpty());
    // One search text covers four fields: 城南 is in the opening bank, 0001 in the account number,
    // 基本户 in the bank name and 测试 in the account name.
    for (const char *account : {"城南", "0001", "基本户", "测试"}) {
        g = f;
        g.account = QString::fromUtf8(account);
        EXPECT_EQ(keys(g), ids) << account;
    }
    g.account = QStringLiteral("农行");
    EXPECT_TRUE(keys(g).isEmpty());

    ListModel m(*db);
    m.setQuery(ChequeService::ListQueryOf(f));
    // In the list, bank_no is the opening bank and the number joined by a space, unlike the field
    // of the same name on a cheque.
    EXPECT_EQ(m.value(0, QStringLiteral("bank_no")).toString(), QStringLiteral("工商银行城南支行 6222 0001"));
    EXPECT_EQ(m.value(0, QStringLiteral("state_name")).toString(), QStringLiteral("已领用"));
    EXPECT_EQ(m.value(2, QStringLiteral("state_name")).toString(), QStringLiteral("空白"));
}

TEST_P(ChequeServiceTest, TwoEditsOfOneBlankChequeDoNotOverwriteEachOther)
{
    ChequeService s(*db);
    const QString id = registerOne();
    Cheque mine = s.load(id).value();
    // Both copies are read before either is saved. The cheque stays blank throughout, so comparing
    // the state alone could not reveal the conflict.
    Cheque theirs = s.load(id).value();
    theirs.limitMoney = M("800");
    ASSERT_TRUE(s.save(theirs, ChequeService::Mode::Edit).ok());
    mine.limitMoney = M("50000");
    EXPECT_TRUE(s.save(mine, ChequeService::Mode::Edit).stale()) << "same state, but changed since it was read";
    EXPECT_EQ(s.load(id)->limitMoney, M("800"));
    // The copy that saved goes on saving.
    theirs.limitMoney = M("900");
    // The first save has brought theirs up to date with what was stored, so a second one from the
    // same copy is not taken as stale.
    EXPECT_TRUE(s.save(theirs, ChequeService::Mode::Edit).ok());
    EXPECT_EQ(s.load(id)->limitMoney, M("900"));
}

TEST_P(ChequeServiceTest, ANumberIsRegisteredOnceOnAnAccount)
{
    ChequeService s(*db);
    ASSERT_TRUE(s.registerRun(run("XZ", "00098", "3")).ok());
    // This run would be 00099 to 00101. Two of its numbers exist and 00101 is free, yet the whole
    // run is refused and the message lists just the two.
    const ChequeService::Result again = s.registerRun(run("XZ", "00099", "3"));
    EXPECT_EQ(again.message, QStringLiteral("以下支票号码已经存在：XZ00099、XZ00100，同一号码不能登记两次，请修改！"));
    EXPECT_EQ(numbers().size(), 3) << "nothing of the refused run is written";

    const QString id = db->scalar(QStringLiteral("SELECT id FROM cheque WHERE cheque_no = 'XZ00098'")).toString();
    Cheque c = s.load(id).value();
    c.chequeNo = QStringLiteral("XZ00100");
    // Editing a number goes through the same check, so a cheque cannot take over the number of
    // another one on its account.
    EXPECT_EQ(s.save(c, ChequeService::Mode::Edit).message,
              QStringLiteral("以下支票号码已经存在：XZ00100，同一号码不能登记两次，请修改！"));
    c.chequeNo = QStringLiteral("XZ00098"); // its own number stays its own
    EXPECT_TRUE(s.save(c, ChequeService::Mode::Edit).ok());
}
