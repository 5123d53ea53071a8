/*
 * Checks the draft service's rules for registering, disposing of, listing and deleting drafts
 * against a database. A typical test builds a draft with held(), stores it through saved(), then
 * passes the id to disposal() to get a copy ready for dispose(), along with the state the caller
 * believes the row is in. List tests go through listed(), which runs the service's own SQL and
 * keeps just the bill numbers in order. Dates in the fixture are offsets from one fixed day, so
 * those expectations do not depend on when the tests run.
 */
#include "support/TestDb.h"

#include "bills/DraftService.h"

#include <QSqlQuery>

class DraftServiceTest : public DbTest {
protected:
    // A held draft with the dates given relative to 2024-03-10.
    Draft held(const QString &no, int issueDay = 0, int dueDay = 90, int receivedDay = 0)
    {
        // Complete enough to pass save(), so a test can break one field and expect the refusal for
        // it. With the defaults the draft is issued and received on 2024-03-10 and due on
        // 2024-06-08.
        Draft d;
        d.billNo = no;
        d.holdUser = QStringLiteral("甲公司");
        d.createUser = QStringLiteral("乙公司");
        d.createDate = base.addDays(issueDay);
        d.expireDate = base.addDays(dueDay);
        d.registerDate = base.addDays(receivedDay);
        d.createMoney = M("50000");
        return d;
    }
    // Works on its own copy because save() writes the new id into the draft it is given; the
    // caller's draft keeps its empty id. A refusal is reported without stopping the test.
    QString saved(Draft d)
    {
        DraftService s(*db);
        const auto r = s.save(d);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return d.id;
    }
    // Starts from the stored row, so the id and the registered data come along. The id must exist,
    // since the loaded result is dereferenced at once. The amount equals the face of held(), so it
    // is not an excess.
    Draft disposal(const QString &id, const QString &who = QStringLiteral("丙公司"))
    {
        Draft d = *DraftService(*db).load(id);
        d.acceptUser = who;
        d.handleuser = QStringLiteral("张三");
        d.acceptDate = base.addDays(5);
        d.acceptMoney = M("50000");
        return d;
    }
    // The service's query becomes a subselect, so its ORDER BY has to name columns that the
    // subselect exposes. The wrapper adds no placeholders, which is why q.params can be bound
    // unchanged.
    QStringList listed(const DraftFilter &f, QDate today)
    {
        const ListQuery q = DraftService::ListQueryOf(f, today);
        QSqlQuery rows = db->exec(QStringLiteral("SELECT bill_no FROM (%1) q ORDER BY %2").arg(q.sql, q.orderBy), q.params);
        QStringList out;
        while (rows.next())
            out << rows.value(0).toString();
        return out;
    }
    // Runs from 2023-03-10 to 2025-03-10 and takes in every issue date used here, so that another
    // filter can be tested by itself.
    DraftFilter wide() const
    {
        DraftFilter f;
        f.from = base.addYears(-1);
        f.to = base.addYears(1);
        return f;
    }
    int rows() { return db->scalar(QStringLiteral("SELECT count(*) FROM draft")).toInt(); }

    const QDate base{2024, 3, 10};
};
KOVREL_ENGINES(DraftServiceTest);

TEST_P(DraftServiceTest, RegistrationIsCheckedInOrderAndWritesNothingOnFailure)
{
    using In = DraftService::Input;
    // spoil damages a valid draft; input is the field that the refusal must point to.
    struct Case {
        const char *what;
        std::function<void(Draft &)> spoil;
        In input;
        const char *message;
    };
    // The first, second and fourth cases break two rules at once to fix the order of the checks:
    // with number and holder both missing the number is reported, with holder and amount the
    // holder, with amount and due date the amount. Text made of spaces counts as missing.
    const Case cases[] = {
        {"number", [](Draft &d) { d.billNo = QStringLiteral("  "); d.holdUser.clear(); }, In::BillNo,
         "请填写汇票编号，否则无法保存汇票数据！"},
        {"holder", [](Draft &d) { d.holdUser.clear(); d.createMoney = Money(); }, In::HoldUser,
         "请填写原持票人，否则无法保存汇票数据！"},
        {"drawer", [](Draft &d) { d.createUser = QStringLiteral(" "); }, In::CreateUser, "请填写出票人，否则无法保存汇票数据！"},
        {"zero amount", [](Draft &d) { d.createMoney = Money(); d.expireDate = d.createDate; }, In::CreateMoney,
         "出票金额不能为零，请填写！"},
        {"due on the issue day", [](Draft &d) { d.expireDate = d.createDate; }, In::ExpireDate,
         "到期日期必须在出票日期之后，一般最长不超过6个月！"},
        {"due before issue", [](Draft &d) { d.expireDate = d.createDate.addDays(-1); }, In::ExpireDate,
         "到期日期必须在出票日期之后，一般最长不超过6个月！"},
        {"no issue date", [](Draft &d) { d.createDate = QDate(); }, In::CreateDate, "请填写出票日期，否则无法保存汇票数据！"},
        {"no due date", [](Draft &d) { d.expireDate = QDate(); }, In::ExpireDate, "请填写到期日期，否则无法保存汇票数据！"},
    };
    DraftService s(*db);
    for (const Case &c : cases) {
        // A fresh draft for each case, otherwise the damage of earlier cases would add up.
        Draft d = held(QStringLiteral("HP001"));
        c.spoil(d);
        const auto r = s.save(d);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(r.input, c.input) << c.what;
        // An id left behind by a refused save would make the next attempt an edit of a row that
        // does not exist.
        EXPECT_TRUE(d.id.isEmpty()) << c.what;
    }
    EXPECT_EQ(rows(), 0);

    // A new draft starts held, dated today; due one day after issue is enough.
    Draft d = s.newDraft();
    EXPECT_EQ(d.createDate, db->ServerNow().date());
    // The proposed due date equals the issue date, which the rules above refuse, so a new draft
    // cannot be saved until a later date is chosen.
    EXPECT_EQ(d.expireDate, d.createDate);
    EXPECT_EQ(d.registerDate, d.createDate);
    d = held(QStringLiteral("HP001"), 0, 1);
    d.createMoney = M("0.01");
    ASSERT_TRUE(s.save(d).ok());
    EXPECT_EQ(d.id.size(), 18);
    const Draft back = *s.load(d.id);
    EXPECT_EQ(back, d);
    EXPECT_EQ(back.state, Draft::kHeld);
    EXPECT_EQ(back.expireDate, base.addDays(1));
}

TEST_P(DraftServiceTest, TheDisposalMatrixRefusesWithItsOwnWordsAndRepeatsOverwrite)
{
    // Per state: edit, transfer, collection, discount.
    const std::pair<QString, std::array<const char *, 4>> matrix[] = {
        {Draft::kHeld, {"", "", "", ""}},
        {Draft::kTransferred, {"当前支票已转让，不允许再修改！", "", "当前支票已转让，不允许再托收！", "当前支票已转让，不允许再贴现！"}},
        {Draft::kCollected, {"当前支票已托收，不允许再修改！", "当前支票已托收，不允许再转让！", "", "当前支票已托收，不允许再贴现！"}},
        {Draft::kDiscounted, {"当前支票已贴现，不允许再修改！", "当前支票已贴现，不允许再转让！", "当前支票已贴现，不允许再托收！", ""}},
    };
    const DraftCommand commands[] = {DraftCommand::Edit, DraftCommand::Transfer, DraftCommand::Collection,
                                     DraftCommand::Discount};
    for (const auto &[state, refusals] : matrix)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(DraftService::Refusal(commands[c], state), QString::fromUtf8(refusals[c]))
                << state.toStdString() << " command " << c;

    // The service keeps to the same matrix on save.
    DraftService s(*db);
    const QString id = saved(held(QStringLiteral("HP002")));
    Draft t = disposal(id);
    // The last argument is the state the caller last saw. It matches the stored one here, and the
    // matrix lets a held draft be transferred.
    ASSERT_TRUE(s.dispose(t, DraftMode::Transfer, Draft::kHeld).ok());
    EXPECT_EQ(s.stateOf(id), Draft::kTransferred);

    Draft c = disposal(id, QStringLiteral("中国银行"));
    // The expected state is correct this time, so the refusal comes from the matrix and is not
    // marked stale.
    const auto refused = s.dispose(c, DraftMode::Collection, Draft::kTransferred);
    EXPECT_EQ(refused.message, QStringLiteral("当前支票已转让，不允许再托收！"));
    EXPECT_FALSE(refused.stale);
    Draft edit = *s.load(id);
    edit.summary = QStringLiteral("改");
    // save() is given no expected state; a row that is no longer held is answered as stale.
    EXPECT_TRUE(s.save(edit).stale);

    // Transferred again: the disposal data are replaced.
    Draft again = disposal(id, QStringLiteral("丁公司"));
    again.acceptMoney = M("49000.5");
    again.note = QStringLiteral("再次转让");
    ASSERT_TRUE(s.dispose(again, DraftMode::Transfer, Draft::kTransferred).ok());
    const Draft stored = *s.load(id);
    EXPECT_EQ(stored.acceptUser, QStringLiteral("丁公司"));
    EXPECT_EQ(stored.acceptMoney, M("49000.5"));
    EXPECT_EQ(stored.note, QStringLiteral("再次转让"));
    EXPECT_EQ(stored.summary, QString()); // the draft data were not touched

    // Any state may be deleted.
    s.remove(id);
    EXPECT_EQ(rows(), 0);
}

TEST_P(DraftServiceTest, DisposalsAreCheckedInOrderPerMode)
{
    // The texts of one mode: three refusals in the order of the checks, the question about an
    // excess, and the notice after saving.
    struct Case {
        DraftMode mode;
        const char *counterparty, *handler, *amount, *excess, *saved;
    };
    const Case cases[] = {
        {DraftMode::Transfer, "请填写被背书人（受让人），否则无法保存汇票转让数据！", "请填写经手人，否则无法保存汇票转让数据！",
         "转让金额不能为零，否则无法保存汇票转让数据！", "转让金额大于票面金额，是否继续转让汇票？", "汇票转让数据保存成功！"},
        {DraftMode::Collection, "请填写或选择受托银行，否则无法保存汇票托收数据！", "请填写经手人，否则无法保存汇票托收数据！",
         "托收金额不能为零，否则无法保存汇票托收数据！", "托收金额大于票面金额，是否继续托收汇票？", "汇票托收数据保存成功！"},
        {DraftMode::Discount, "请填写或选择付款人，否则无法保存汇票贴现数据！", "请填写经手人，否则无法保存汇票贴现数据！",
         "贴现金额不能为零，否则无法保存汇票贴现数据！", "贴现金额大于票面金额，是否继续贴现汇票？", "汇票贴现数据保存成功！"},
    };
    DraftService s(*db);
    for (const Case &c : cases) {
        const QString id = saved(held(QStringLiteral("HP-%1").arg(int(c.mode))));
        Draft d = disposal(id);
        // All three inputs are wrong at first and are repaired one at a time. Each message can
        // therefore appear only if its check runs before the ones still failing.
        d.acceptUser = QStringLiteral(" ");
        d.handleuser.clear();
        d.acceptMoney = Money();
        EXPECT_EQ(s.dispose(d, c.mode, Draft::kHeld).message, QString::fromUtf8(c.counterparty));
        d.acceptUser = QStringLiteral("某");
        EXPECT_EQ(s.dispose(d, c.mode, Draft::kHeld).message, QString::fromUtf8(c.handler));
        d.handleuser = QStringLiteral("张三");
        const auto zero = s.dispose(d, c.mode, Draft::kHeld);
        EXPECT_EQ(zero.message, QString::fromUtf8(c.amount));
        EXPECT_EQ(zero.input, DraftService::Input::AcceptMoney);
        // The refusals wrote nothing, so kHeld is still the right expected state for the next
        // call.
        EXPECT_EQ(s.stateOf(id), Draft::kHeld);

        // One cent above the face of 50000 is already an excess. dispose() sets no upper limit and
        // stores the amount as given.
        d.acceptMoney = M("50000.01");
        EXPECT_TRUE(DraftService::ExceedsFace(d));
        EXPECT_EQ(DraftService::ExcessQuestion(c.mode), QString::fromUtf8(c.excess));
        ASSERT_TRUE(s.dispose(d, c.mode, Draft::kHeld).ok()); // the question is the caller's
        // The stored state is the digit of the mode, so the numbering of modes and states has to
        // stay paired.
        EXPECT_EQ(s.stateOf(id), ModeDigit(c.mode));
        EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT accept_money FROM draft WHERE id = ?"), {id})),
                  M("50000.01"));
        EXPECT_EQ(DraftService::SavedText(c.mode), QString::fromUtf8(c.saved));
    }
}

TEST_P(DraftServiceTest, DueWithinCountsWholeDaysFromTodayAndKeepsOverdueDrafts)
{
    // Today is 2024-04-09 and the drafts fall due on 8, 9, 10, 12 and 13 April. A limit of 0
    // reaches 9 April and finds two; a limit of 3 reaches 12 April and finds four.
    const QDate today = base.addDays(30);
    saved(held(QStringLiteral("overdue"), 0, 29));
    saved(held(QStringLiteral("today"), 0, 30));
    saved(held(QStringLiteral("in1"), 0, 31));
    saved(held(QStringLiteral("in3"), 0, 33));
    saved(held(QStringLiteral("in4"), 0, 34));
    DraftFilter f = wide();
    f.dueWithinDays = 0;
    EXPECT_EQ(listed(f, today).size(), 2);
    EXPECT_TRUE(listed(f, today).contains(QStringLiteral("overdue")));
    EXPECT_TRUE(listed(f, today).contains(QStringLiteral("today")));
    f.dueWithinDays = 3;
    // All five were received on the same day, so the test sorts the numbers itself and does not
    // rely on the list's order.
    QStringList three = listed(f, today);
    three.sort();
    EXPECT_EQ(three, (QStringList{"in1", "in3", "overdue", "today"}));
    // Zero is a real limit; only an unset value switches the filter off.
    f.dueWithinDays.reset();
    EXPECT_EQ(listed(f, today).size(), 5);
}

TEST_P(DraftServiceTest, TheListSelectsByIssueDateSortsByReceiptAndMatchesNumbersLiterally)
{
    saved(held(QStringLiteral("A_1"), -10, 60, 5));    // issued before the range, received inside it
    saved(held(QStringLiteral("A%2"), 0, 60, -20));    // issued on the first day, received long before
    saved(held(QStringLiteral("AX3"), 9, 60, 3));      // issued on the last day
    saved(held(QStringLiteral("B4"), 10, 60, 4));      // issued the day after
    DraftFilter f;
    f.from = base;
    f.to = base.addDays(9);
    // Both ends of the range are included. A_1 was received on 15 March but issued on 29 February,
    // so it stays out.
    EXPECT_EQ(listed(f, base), (QStringList{"AX3", "A%2"}));

    f = wide();
    EXPECT_EQ(listed(f, base), (QStringList{"A_1", "B4", "AX3", "A%2"})); // newest received first
    // Case is ignored and the underscore stands for itself. As a wildcard it would also match A%2
    // and AX3.
    f.billNo = QStringLiteral("a_");
    EXPECT_EQ(listed(f, base), (QStringList{"A_1"}));
    // As a wildcard this would return all four drafts.
    f.billNo = QStringLiteral("%");
    EXPECT_EQ(listed(f, base), (QStringList{"A%2"}));
    // The whole text is compared as a value, quotes included, and no number contains it.
    f.billNo = QStringLiteral("x3' OR '1'='1");
    EXPECT_TRUE(listed(f, base).isEmpty());

    const QString b4 = db->scalar(QStringLiteral("SELECT id FROM draft WHERE bill_no = 'B4'")).toString();
    Draft t = disposal(b4);
    ASSERT_TRUE(DraftService(*db).dispose(t, DraftMode::Discount, Draft::kHeld).ok());
    f.billNo.clear();
    f.state = Draft::kDiscounted;
    EXPECT_EQ(listed(f, base), (QStringList{"B4"}));
    f.state = Draft::kHeld;
    EXPECT_EQ(listed(f, base).size(), 3);
    const ListQuery q = DraftService::ListQueryOf(f, base);
    // The query returns the state twice: state holds the wording for display, state_code the
    // stored code.
    QSqlQuery words = db->exec(QStringLiteral("SELECT DISTINCT state, state_code FROM (%1) q").arg(q.sql), q.params);
    ASSERT_TRUE(words.next());
    EXPECT_EQ(words.value(0).toString(), QStringLiteral("持有中"));
    EXPECT_EQ(words.value(1).toString(), Draft::kHeld);
}

TEST_P(DraftServiceTest, AStateChangedAtAnotherWorkstationIsNotOverwritten)
{
    const QString id = saved(held(QStringLiteral("HP009")));
    // A second connection to the same database plays the other workstation.
    auto other = openAnother(QStringLiteral("drafts-other"));
    DraftService here(*db);
    DraftService there(*other);

    // Both saw the draft held; the other workstation transfers it first.
    Draft mine = disposal(id, QStringLiteral("中国工商银行"));
    Draft theirs = disposal(id, QStringLiteral("戊公司"));
    ASSERT_TRUE(there.dispose(theirs, DraftMode::Transfer, Draft::kHeld).ok());
    // Held to collected is allowed by the matrix, so only the changed row can cause this refusal.
    const auto r = here.dispose(mine, DraftMode::Collection, Draft::kHeld);
    EXPECT_TRUE(r.stale);
    EXPECT_EQ(r.message, DraftService::StaleText());
    EXPECT_EQ(mine.state, Draft::kHeld); // the caller's copy is left as it was
    const Draft stored = *here.load(id);
    EXPECT_EQ(stored.state, Draft::kTransferred);
    EXPECT_EQ(stored.acceptUser, QStringLiteral("戊公司"));

    // An edit begun while it was held no longer applies either.
    Draft edit = held(QStringLiteral("HP009-改"));
    // With the stored id the save is an edit of that row, not a new registration.
    edit.id = id;
    EXPECT_TRUE(here.save(edit).stale);
    EXPECT_EQ(here.load(id)->billNo, QStringLiteral("HP009"));

    // Gone meanwhile: refused the same way, nothing comes back.
    there.remove(id);
    Draft again = stored;
    // Transferring a transferred draft is normally allowed; it is the missing row that makes this
    // stale.
    EXPECT_TRUE(here.dispose(again, DraftMode::Transfer, Draft::kTransferred).stale);
    EXPECT_EQ(rows(), 0);
}
