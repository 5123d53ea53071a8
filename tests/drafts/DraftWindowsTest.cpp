/*
 * Drives the draft list and its editor through registering, transferring, collecting, viewing,
 * deleting and printing, and checks both the texts on screen and the rows left in the database.
 * Outside the printing test, the list's runDialog is replaced by a lambda that plays the user
 * inside the editor. Triggering a toolbar action runs that lambda, and the checks after the
 * trigger see what the list did once the editor was finished. Pickers and printers are replaced in
 * the same way, and a BoxAnswerer answers the message boxes and keeps their texts in seen.
 */
#include "support/WindowTest.h"

#include "accountsets/BoxAnswerer.h"
#include "bills/ui/DraftEditor.h"
#include "bills/ui/DraftListWindow.h"
#include "core/MoneyToChinese.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "print/PrintJob.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Holds the database's current day and the helpers that put drafts into a known state before a
// window opens on them.
class DraftWindowsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The base set-up has to run first because db is used here. The day comes from the
        // database's clock, and the date checks in the tests count from it.
        today = db->ServerNow().date();
    }

    // Saves a held draft with a face amount of 1200.50 that falls due in 60 days. For another
    // state it also disposes of the draft through the service. Returns the draft's id.
    QString draft(const QString &no, int receivedDaysAgo, const QString &state = Draft::kHeld)
    {
        Draft d;
        d.billNo = no;
        d.holdUser = QStringLiteral("甲公司");
        d.createUser = QStringLiteral("乙公司");
        // Both dates move together: receivedDaysAgo = 3 gives a draft drawn and registered three
        // days before today.
        d.createDate = d.registerDate = today.addDays(-receivedDaysAgo);
        d.expireDate = today.addDays(60);
        d.createMoney = M("1200.50");
        DraftService s(*db);
        EXPECT_TRUE(s.save(d).ok());
        if (state != Draft::kHeld) {
            d.acceptUser = QStringLiteral("受让方");
            d.handleuser = QStringLiteral("张三");
            // Today and the full face amount are also what the editor proposes for a disposal, so
            // a test that must tell stored values from proposed ones overwrites these columns by
            // SQL.
            d.acceptDate = today;
            d.acceptMoney = d.createMoney;
            // The state strings hold numbers that double as DraftMode values, hence toInt(). The
            // last argument is the state the draft is moved from.
            EXPECT_TRUE(s.dispose(d, DraftMode(state.toInt()), Draft::kHeld).ok());
        }
        return d.id;
    }
    QString stored(const QString &id, const char *column)
    {
        // A column name cannot be a bound parameter, so it is put into the text; the callers pass
        // literals. The id is bound as usual.
        return db->scalar(QStringLiteral("SELECT %1 FROM draft WHERE id = ?").arg(QString::fromLatin1(column)), {id})
            .toString();
    }
    // A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
    // goes on.
    static void select(DraftListWindow &list, const QString &id) { ASSERT_TRUE(list.grid()->selectKey(id)); }

    QDate today;
};
// TEST_P bodies run only for the parameters given to their suite, and this line gives them. It may
// stand before the tests it applies to.
KOVREL_ENGINES(DraftWindowsTest);

TEST_P(DraftWindowsTest, RegisteringChecksInOrderSavesAndBeginsTheNext)
{
    DraftListWindow list(*db);
    EXPECT_EQ(list.dtFrom->date(), today.addMonths(-3));
    EXPECT_EQ(list.cbState->itemText(0), QStringLiteral("全部"));
    QString first;
    // Runs inside tbAdd->trigger() further down. The capture is by reference, so the id put into
    // first is still there for the checks after the trigger.
    list.runDialog = [&](DraftEditor &w) {
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("汇票信息"));
        EXPECT_EQ(w.btnSave->text(), QStringLiteral("保存(&S)"));
        EXPECT_TRUE(w.grpDisposal->isHidden());
        EXPECT_FALSE(w.btnNew->isHidden());
        EXPECT_TRUE(w.btnPrior->isHidden());
        EXPECT_EQ(w.cbAcceptBank->count(), 12);

        BoxAnswerer boxes;
        w.edtBillNo->setText(QStringLiteral("HP-2024-001"));
        // The picker gives a name without opening a dialog. Double-clicking the field and clicking
        // its button both ask it, and the test uses each way once.
        w.pickPartner = [] { return QStringLiteral("甲公司"); };
        QTest::mouseDClick(w.edtHoldUser, Qt::LeftButton);
        EXPECT_EQ(w.edtHoldUser->text(), QStringLiteral("甲公司"));
        w.pickPartner = [] { return QString(); }; // cancelled: the name stays
        w.btnHoldUser->click();
        EXPECT_EQ(w.edtHoldUser->text(), QStringLiteral("甲公司"));
        EXPECT_FALSE(w.BtnSaveClick());
        // takeLast() removes the text it returns, so a later check cannot pass on an old message:
        // each refusal has to show its own box.
        EXPECT_EQ(boxes.seen.takeLast(), QStringLiteral("请填写出票人，否则无法保存汇票数据！"));
        EXPECT_EQ(w.focusWidget(), w.edtCreateUser);
        w.edtCreateUser->setText(QStringLiteral("乙公司"));
        EXPECT_FALSE(w.BtnSaveClick());
        EXPECT_EQ(boxes.seen.takeLast(), QStringLiteral("出票金额不能为零，请填写！"));
        w.edtCreateMoney->setText(QStringLiteral("80000"));
        EXPECT_FALSE(w.BtnSaveClick()); // both dates still today
        EXPECT_EQ(boxes.seen.takeLast(), QStringLiteral("到期日期必须在出票日期之后，一般最长不超过6个月！"));
        EXPECT_EQ(w.focusWidget(), w.dtExpireDate);
        // Three saves were refused by now, for the missing drawer, the zero amount and the due
        // date, and none of them may leave a row behind.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM draft")).toInt(), 0);

        // Six months to the day is the longest term the message above mentions, and it must still
        // be accepted.
        w.dtExpireDate->setDate(today.addMonths(6));
        w.cbAcceptBank->setEditText(QStringLiteral("某农村商业银行")); // typed, not from the list
        w.pickStaff = [] { return StaffChoice{QStringLiteral("x"), QStringLiteral("李四"), QString(), QString()}; };
        w.btnRegisterUser->click();
        EXPECT_TRUE(w.BtnSaveClick());
        EXPECT_EQ(notices.takeLast(), QStringLiteral("1:汇票保存成功！"));
        first = w.draftId();

        // An edit after the save makes the draft unsaved again, so a new one is refused and the
        // same draft stays in the editor. Only after a second save does the button clear the
        // fields.
        w.edtSummary->setText(QStringLiteral("未保存的修改"));
        w.btnNew->click();
        EXPECT_EQ(notices.takeLast(), QStringLiteral("1:当前汇票还没有保存，请保存当前汇票后再新增汇票！"));
        EXPECT_EQ(w.draftId(), first);
        EXPECT_TRUE(w.BtnSaveClick());
        w.btnNew->click();
        EXPECT_TRUE(w.draftId().isEmpty());
        EXPECT_TRUE(w.edtBillNo->text().isEmpty());
        EXPECT_EQ(w.dtCreateDate->date(), today);
        return 1;
    };
    list.tbAdd->trigger();
    // An empty id means that the dialog steps did not reach a successful save, and the queries
    // below would then find nothing.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(stored(first, "accept_bank"), QStringLiteral("某农村商业银行"));
    EXPECT_EQ(stored(first, "register_user"), QStringLiteral("李四"));
    // The text typed after the first save is found under the first id, so the second save updated
    // that row and did not add another.
    EXPECT_EQ(stored(first, "summary"), QStringLiteral("未保存的修改"));
    // The editor was left on a blank new draft, yet the list must select the one that was saved.
    EXPECT_EQ(list.grid()->currentKey(), first);
    const int column = list.model()->columnOfField(QStringLiteral("state"));
    EXPECT_EQ(list.model()->displayText(0, column), QStringLiteral("持有中"));
    EXPECT_FALSE(list.model()->data(list.model()->index(0, 1), Qt::ForegroundRole).isValid()); // black
}

TEST_P(DraftWindowsTest, ATransferOpensWithTodayAndTheFaceAmountAndAsksAboutAnExcess)
{
    const QString id = draft(QStringLiteral("HP-T"), 3);
    // The stored amount of 1 and the date 40 days back differ from today and 1200.50, so the
    // checks in the dialog can tell a proposal from a recorded value.
    db->exec(QStringLiteral("UPDATE draft SET accept_money = ?, accept_date = ? WHERE id = ?"),
             {M("1").toDb(), today.addDays(-40), id}); // earlier values are not offered
    DraftListWindow list(*db);
    select(list, id);
    // Counts the dialogs, both to prove that the transfer opened one and to show at the end that
    // the refused actions opened none.
    int opened = 0;
    list.runDialog = [&](DraftEditor &w) {
        ++opened;
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_EQ(w.btnSave->text(), QStringLiteral("转让汇票"));
        EXPECT_EQ(w.lblAcceptUser->text(), QStringLiteral("被背书人："));
        EXPECT_EQ(w.lblAcceptMoney->text(), QStringLiteral("转让金额："));
        EXPECT_EQ(w.lblAcceptDate->text(), QStringLiteral("转让日期："));
        EXPECT_TRUE(w.btnNew->isHidden());
        EXPECT_TRUE(w.btnHoldUser->isHidden());
        EXPECT_TRUE(w.edtBillNo->isReadOnly());
        EXPECT_TRUE(w.cbCollectBank->isHidden());
        EXPECT_EQ(w.dtAcceptDate->date(), today);
        // The face amount is offered, not the 1 written above.
        EXPECT_EQ(w.edtAcceptMoney->money(), M("1200.50"));

        BoxAnswerer boxes;
        EXPECT_FALSE(w.BtnSaveClick());
        EXPECT_EQ(boxes.seen.takeLast(), QStringLiteral("请填写被背书人（受让人），否则无法保存汇票转让数据！"));
        EXPECT_EQ(w.focusWidget(), w.edtAcceptUser);
        w.edtAcceptUser->setText(QStringLiteral("丙公司"));
        w.edtHandleUser->setText(QStringLiteral("张三"));
        // 1300 is more than the face amount of 1200.50. That is a question and not a refusal:
        // answering no keeps the draft held and puts the focus back on the amount, answering yes
        // saves it.
        w.edtAcceptMoney->setText(QStringLiteral("1300"));
        boxes.yes = false;
        EXPECT_FALSE(w.BtnSaveClick());
        EXPECT_EQ(boxes.seen.takeLast(), QStringLiteral("转让金额大于票面金额，是否继续转让汇票？"));
        EXPECT_EQ(w.focusWidget(), w.edtAcceptMoney);
        // Read from the database while the dialog is still open, to show that the declined
        // question wrote nothing.
        EXPECT_EQ(stored(id, "state"), Draft::kHeld);
        boxes.yes = true;
        EXPECT_TRUE(w.BtnSaveClick());
        EXPECT_EQ(notices.takeLast(), QStringLiteral("1:汇票转让数据保存成功！"));
        return 1;
    };
    list.tbTransfer->trigger();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(stored(id, "state"), Draft::kTransferred);
    // Compared as Money, so the check does not depend on how the engine stores an amount.
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT accept_money FROM draft WHERE id = ?"), {id})), M("1300"));
    EXPECT_EQ(stored(id, "accept_user"), QStringLiteral("丙公司"));
    EXPECT_EQ(list.grid()->currentKey(), id);
    // A transferred row is drawn in green, while a held one has no colour of its own, as the
    // registering test checks.
    EXPECT_EQ(list.model()->data(list.model()->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(0, 0x80, 0));

    // The list refuses what the state forbids, with its own words, and opens nothing.
    BoxAnswerer boxes;
    list.tbCollect->trigger();
    list.tbEdit->trigger();
    EXPECT_EQ(boxes.seen, (QStringList{"当前支票已转让，不允许再托收！", "当前支票已转让，不允许再修改！"}));
    EXPECT_EQ(opened, 1);
}

TEST_P(DraftWindowsTest, ACollectionTakesABankAndAStaleListIsRefusedAndRefreshed)
{
    const QString id = draft(QStringLiteral("HP-C"), 1);
    DraftListWindow list(*db);
    select(list, id);
    // Plays two users at once: the dialog is filled in for a collection, then the same draft is
    // discounted through a second service before the dialog saves.
    list.runDialog = [&](DraftEditor &w) {
        w.show();
        EXPECT_FALSE(w.cbCollectBank->isHidden());
        EXPECT_TRUE(w.edtAcceptUser->isHidden());
        EXPECT_EQ(w.lblAcceptUser->text(), QStringLiteral("受托银行："));
        EXPECT_EQ(w.cbCollectBank->itemText(0), QStringLiteral("中国工商银行"));
        // The trustee is chosen from a list in this mode, so the free text field used by the other
        // disposals is hidden.
        w.cbCollectBank->setCurrentIndex(3);
        w.pickStaff = [] { return StaffChoice{QStringLiteral("x"), QStringLiteral("王五"), QString(), QString()}; };
        QTest::mouseDClick(w.edtHandleUser, Qt::LeftButton);
        // Discounted at another workstation while this dialog was open.
        Draft other = *DraftService(*db).load(id);
        other.acceptUser = QStringLiteral("己公司");
        other.handleuser = QStringLiteral("赵六");
        other.acceptMoney = other.createMoney;
        // Moves the stored draft from held to discounted. The dialog still believes that it is
        // held, so its own save has to fail as stale.
        EXPECT_TRUE(DraftService(*db).dispose(other, DraftMode::Discount, Draft::kHeld).ok());
        BoxAnswerer boxes;
        EXPECT_FALSE(w.BtnSaveClick());
        EXPECT_EQ(boxes.seen, QStringList{DraftService::StaleText()});
        EXPECT_FALSE(w.isVisible()); // closed: the list reads the draft again
        return 0;
    };
    list.tbCollect->trigger();
    EXPECT_EQ(stored(id, "state"), Draft::kDiscounted);
    // The other user's payee is still there, so the refused collection overwrote nothing.
    EXPECT_EQ(stored(id, "accept_user"), QStringLiteral("己公司"));
    const int column = list.model()->columnOfField(QStringLiteral("state"));
    EXPECT_EQ(list.model()->displayText(list.grid()->currentRow(), column), QStringLiteral("已贴现"));

    // The list still shows it discounted; meanwhile it was deleted elsewhere.
    DraftService(*db).remove(id);
    // Stays false if the list notices the missing draft before it opens an editor.
    bool opened = false;
    list.runDialog = [&](DraftEditor &) { opened = true; return 0; };
    BoxAnswerer boxes;
    // The row on screen is out of date, so the refusal can only come from looking at the database
    // again. The list then reloads and ends up empty.
    list.tbDiscount->trigger();
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxes.seen, QStringList{DraftService::StaleText()});
    EXPECT_EQ(list.model()->rowCount(), 0);
}

TEST_P(DraftWindowsTest, ViewingStepsThroughTheListWithTheModeOfEachState)
{
    const QString newest = draft(QStringLiteral("V1"), 1, Draft::kCollected);
    // The helper recorded today as the date of collection. Moving it two days back lets the view
    // show whether it displays the recorded date or proposes today.
    db->exec(QStringLiteral("UPDATE draft SET accept_date = ? WHERE id = ?"), {today.addDays(-2), newest});
    const QString middle = draft(QStringLiteral("V2"), 2);
    const QString oldest = draft(QStringLiteral("V3"), 3, Draft::kDiscounted);
    DraftListWindow list(*db);
    // The list puts the latest draft first and starts on it: V1 was received one day ago, V2 two
    // and V3 three.
    ASSERT_EQ(list.grid()->currentKey(), newest);
    QStringList seen;
    list.runDialog = [&](DraftEditor &w) {
        // Applies to every draft the view steps to: nothing can be edited or picked, saving
        // returns false, and the title is noted for the comparison after the dialog.
        auto look = [&] {
            seen << w.windowTitle();
            EXPECT_TRUE(w.btnSave->isHidden());
            EXPECT_TRUE(w.btnNew->isHidden());
            EXPECT_TRUE(w.btnCreateUser->isHidden());
            EXPECT_TRUE(w.btnHandleUser->isHidden());
            EXPECT_TRUE(w.edtHandleUser->isReadOnly());
            EXPECT_FALSE(w.btnNext->isHidden());
            EXPECT_FALSE(w.BtnSaveClick());
        };
        look();
        // The mode follows the state of the draft shown. A held draft has no disposal yet, so its
        // group is hidden after the next step.
        EXPECT_EQ(w.mode(), DraftMode::Collection);
        EXPECT_EQ(w.lblAcceptMoney->text(), QStringLiteral("托收金额："));
        EXPECT_EQ(w.dtAcceptDate->date(), today.addDays(-2)); // as recorded, not replaced
        w.btnNext->click();
        look();
        EXPECT_EQ(w.draftId(), middle);
        EXPECT_TRUE(w.grpDisposal->isHidden());
        w.btnNext->click();
        look();
        w.btnNext->click(); // the last row stays
        EXPECT_EQ(w.draftId(), oldest);
        EXPECT_EQ(w.lblAcceptUser->text(), QStringLiteral("付 款 人："));
        w.btnPrior->click();
        EXPECT_EQ(w.draftId(), middle);
        return 0;
    };
    list.tbView->trigger();
    EXPECT_EQ(seen, (QStringList{"汇票信息（状态：已托收）", "汇票信息（状态：持有中）", "汇票信息（状态：已贴现）"}));
    // The dialog was closed on the middle draft after stepping back, and the list follows it
    // there.
    EXPECT_EQ(list.grid()->currentKey(), middle);

    // Filters: number, state, due within N days.
    list.edtBillNo->setText(QStringLiteral("v3"));
    list.btnQuery->click();
    EXPECT_EQ(list.model()->rowCount(), 1);
    list.edtBillNo->clear();
    // The three drafts are in three different states, so choosing a single state leaves one row.
    list.cbState->setCurrentIndex(1);
    list.btnQuery->click();
    EXPECT_EQ(list.model()->rowCount(), 1);
    list.cbState->setCurrentIndex(0);
    // All three drafts fall due in exactly 60 days: 59 finds none and 60 finds them all, so the
    // limit itself is included.
    list.edtDueDays->setText(QStringLiteral("59"));
    list.btnQuery->click();
    EXPECT_EQ(list.model()->rowCount(), 0);
    list.edtDueDays->setText(QStringLiteral("60"));
    // Return in the field runs the query just as the button does.
    QTest::keyClick(list.edtDueDays, Qt::Key_Return);
    EXPECT_EQ(list.model()->rowCount(), 3);

    BoxAnswerer boxes;
    // Answering no must leave all three rows; the same action answered with yes removes one.
    boxes.yes = false;
    list.tbDel->trigger();
    EXPECT_EQ(boxes.seen, QStringList{"您真的要删除当前汇票吗？删除后将无法恢复，请慎重操作。"});
    EXPECT_EQ(list.model()->rowCount(), 3);
    boxes.yes = true;
    list.tbDel->trigger();
    EXPECT_EQ(list.model()->rowCount(), 2);
}

TEST_P(DraftWindowsTest, EachModePrintsThroughItsOwnGroupWithTheAmountsInCapitals)
{
    const QString id = draft(QStringLiteral("HP-P"), 1, Draft::kDiscounted);
    // Without this the stored disposal would equal the proposal, today and 1200.50, and the editor
    // would have no difference to call unsaved.
    db->exec(QStringLiteral("UPDATE draft SET accept_money = ? WHERE id = ?"), {M("1000").toDb(), id});
    DraftEditor w(*db, id, DraftMode::Discount, false);
    QString group;
    PrintTable main;
    int printed = 0;
    // Takes the place of the real printing: it counts the calls, checks the mode and keeps the
    // table for the template below.
    w.printer = [&](const QString &mode, const PrintTable &m, const PrintTable &) {
        ++printed;
        EXPECT_EQ(mode, QStringLiteral("2"));
        main = m;
    };
    w.btnPrint->click(); // the disposal shown is today's proposal, not yet saved
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(notices.takeLast(), QStringLiteral("1:当前汇票还没有保存，请保存当前汇票后再打印！"));
    // Neither the stored 1000 nor the proposed 1200.50, so finding 1180.25 in the report proves
    // that the saved amount was printed.
    w.edtAcceptMoney->setText(QStringLiteral("1180.25"));
    ASSERT_TRUE(w.BtnSaveClick());
    w.btnPrint->click();
    ASSERT_EQ(printed, 1);
    EXPECT_EQ(main.value(0, "bill_no").toString(), QStringLiteral("HP-P"));

    PrintSources sources;
    sources.main = main;
    // The editor's one row serves both as the data and as the parameters of the template.
    sources.params = main;
    sources.params.single = true;
    const PrintJob job = PrepareByTemplate(*db, QStringLiteral("TFrm_DraftInfo3"), sources);
    ASSERT_EQ(job.status, PrintJob::Status::Ready) << job.message().toStdString();
    const QString html = job.report->bodyHtml();
    // Both amounts must appear in capitals, the one paid at the discount and the face amount.
    EXPECT_TRUE(html.contains(MoneyToChinese(M("1180.25"))));
    EXPECT_TRUE(html.contains(MoneyToChinese(M("1200.50"))));
    EXPECT_TRUE(html.contains(QStringLiteral("已贴现")));
    EXPECT_TRUE(html.contains(QStringLiteral("贴现日期")));

    // The list prints its rows with the filter as parameters.
    DraftListWindow list(*db);
    PrintTable rows, params;
    // The list hands over two tables, its rows and the filter values in force, and both are copied
    // for use after the call.
    list.printer = [&](const QString &, const PrintTable &r, const PrintTable &p) {
        rows = r;
        params = p;
    };
    list.tbPrint->trigger();
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(params.value(0, "state").toString(), QStringLiteral("全部"));
    EXPECT_EQ(params.value(0, "endDate").toString(), today.toString(QStringLiteral("yyyy-MM-dd")));
    sources.main = rows;
    // Replaces the whole table, so the single flag set for the editor's report does not carry
    // over.
    sources.params = params;
    const PrintJob listJob = PrepareByTemplate(*db, QStringLiteral("TFrm_DraftList"), sources);
    ASSERT_EQ(listJob.status, PrintJob::Status::Ready) << listJob.message().toStdString();
    EXPECT_TRUE(listJob.report->bodyHtml().contains(QStringLiteral("1,200.50")));
}
