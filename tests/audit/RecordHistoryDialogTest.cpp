/*
 * Checks the record history grid, the windows' commands that open it, and the message boxes shown
 * in its place. Vouchers are mostly saved through the service, so that the change log has versions
 * to show; one is inserted by plain SQL to have none. The windows' openHistory hooks are swapped
 * for lambdas that only note the id. Where a test also covers an operator without the log right,
 * it switches the session last, because whatever runs afterwards acts as that clerk.
 */
#include "journals/JournalFixture.h"

#include "accountsets/BoxAnswerer.h"
#include "audit/ChangeLogAccess.h"
#include "audit/ui/RecordHistoryDialog.h"
#include "data/Rights.h"
#include "framework/ui/ListGrid.h"
#include "funds/ui/CashJournalWindow.h"
#include "funds/ui/VoucherWindow.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
const QString kVouchers = QStringLiteral("charge_inout");

// The grid's row of a field by its caption.
int rowOf(const QTableWidget *grid, const char *caption)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->verticalHeaderItem(r)->text() == QString::fromUtf8(caption))
            return r;
    // Tests assert that the row is not negative before they use it, since item() gives null for
    // row -1 and the next call would crash.
    return -1;
}
} // namespace

class RecordHistoryDialogTest : public JournalFixture {
protected:
    // A clerk who holds every right but the change log's.
    QString addClerk()
    {
        db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, type) VALUES ('u1', 'clerk', '职员', '1')"));
        // Only the log's read right is left out, so a hidden command points to that right and not
        // to a general lack of rights.
        QSqlQuery q = db->exec(QStringLiteral("SELECT id FROM secuobject WHERE objectname <> ?"), {ChangeLogRight::kRead});
        QStringList objects;
        while (q.next())
            objects << q.value(0).toString();
        // The ids are all read before the first grant, so no half-read query is open while
        // GrantRight works on the same database.
        for (const QString &o : objects)
            GrantRight(*db, QStringLiteral("u1"), o);
        return QStringLiteral("u1");
    }
};
KOVREL_ENGINES(RecordHistoryDialogTest);

TEST_P(RecordHistoryDialogTest, VersionsStandSideBySideWithTheEditsHighlightedAndTheDeletedOneMarked)
{
    Voucher v = save(cash, at(2024, 3, 5, 9), M("100"));
    VoucherService s(*db);
    // The same v is saved again, so the log gains an edit and not a second voucher. With the
    // delete below that makes three versions, one grid column each.
    v.inMoney = M("150");
    v.summary = QStringLiteral("收到货款");
    ASSERT_TRUE(s.save(v, false).ok());
    ASSERT_EQ(s.remove(v.id), QString());

    RecordHistoryDialog d(RecordHistory(*db, op).view(kVouchers, v.id));
    QTableWidget *g = d.grid;
    ASSERT_EQ(g->columnCount(), 3);
    EXPECT_TRUE(g->horizontalHeaderItem(0)->text().startsWith(QStringLiteral("第1版\n新增\n")));
    EXPECT_TRUE(g->horizontalHeaderItem(2)->text().startsWith(QStringLiteral("第3版\n删除\n")));
    EXPECT_TRUE(d.lblRecord->text().contains(QStringLiteral("已删除"))) << d.lblRecord->text().toStdString();

    // Exactly the edited cells are bold on their colour; the rest of the
    // edit's column is plain, and the deleted column keeps the last contents.
    const int summary = rowOf(g, "摘要"), amount = rowOf(g, "借方金额(收入)"), account = rowOf(g, "账户名称");
    ASSERT_GE(summary, 0);
    ASSERT_GE(amount, 0);
    ASSERT_GE(account, 0);
    QStringList bold;
    // Columns are walked first, so entries come version by version, and c + 1 turns column 1 into
    // version 2. The expected list therefore also fixes that the summary row stands above the
    // amount row.
    for (int c = 0; c < g->columnCount(); ++c)
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, c)->font().bold())
                bold << QStringLiteral("%1:%2").arg(c + 1).arg(g->verticalHeaderItem(r)->text());
    EXPECT_EQ(bold, (QStringList{QStringLiteral("2:摘要"), QStringLiteral("2:借方金额(收入)")}));
    // Both cells lie in the edit's column, so only the highlight of the changed field can tell
    // their colours apart.
    EXPECT_NE(g->item(summary, 1)->background(), g->item(account, 1)->background());
    // The deleted version repeats the edited amount of 150, not the 100 first saved.
    EXPECT_EQ(g->item(amount, 2)->text(), QStringLiteral("150.00"));
    EXPECT_EQ(g->item(summary, 2)->text(), QStringLiteral("收到货款"));
    EXPECT_EQ(g->item(account, 2)->text(), QStringLiteral("现金"));
    // The account was never edited, so a colour that differs from the first version's can only
    // come from the deletion.
    EXPECT_NE(g->item(account, 2)->background(), g->item(account, 0)->background()) << "deleted is marked";
    EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_P(RecordHistoryDialogTest, TheVoucherWindowOffersItForASavedVoucherToWhoMayReadTheLog)
{
    const Voucher v = save(cash, at(2024, 3, 5, 9), M("100"));
    VoucherWindowParams edit;
    edit.VoucherId = v.id;
    edit.EditExisting = QStringLiteral("1");

    VoucherWindow fresh(*db, VoucherWindowParams());
    EXPECT_FALSE(fresh.tbHistory->isEnabled()) << "not saved yet";

    VoucherWindow w(*db, edit);
    QString opened;
    // The hook must be in place before the command is triggered, or the real dialog would open and
    // wait for input.
    w.openHistory = [&](QWidget *, const QString &id) { opened = id; };
    w.show();
    ASSERT_TRUE(w.tbHistory->isVisible());
    EXPECT_TRUE(w.tbHistory->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_L)));
    w.tbHistory->trigger();
    EXPECT_EQ(opened, v.id);
    w.hide();

    // The operator is changed before the second window is built, so that window belongs to the
    // clerk from its construction on.
    CurrentSession().OperatorId = addClerk();
    VoucherWindow clerks(*db, edit);
    clerks.show();
    EXPECT_FALSE(clerks.tbHistory->isVisible());
}

TEST_P(RecordHistoryDialogTest, TheJournalOpensTheCurrentRowsVoucherAndHidesTheCommandFromOthers)
{
    const Voucher older = save(cash, at(2024, 3, 5, 9), M("10"));
    save(cash, at(2024, 3, 6, 9), M("20"));
    CashJournalWindow w(*db);
    // The range covers both vouchers, and the query runs before selectKey because a row has to be
    // loaded to be selected.
    w.dtFrom->setDate(QDate(2024, 3, 1));
    w.dtTo->setDate(QDate(2024, 3, 31));
    w.BtnQueryClick();
    // The first of two vouchers is selected, so the id noted below proves that the command follows
    // the selection and not the voucher saved last.
    ASSERT_TRUE(w.grid()->selectKey(older.id));
    QString opened;
    w.openHistory = [&](QWidget *, Database &, const QString &id) { opened = id; };
    w.show();
    ASSERT_TRUE(w.tbHistory->isVisible());
    ASSERT_TRUE(w.actHistory->isVisible());
    w.actHistory->trigger();
    EXPECT_EQ(opened, older.id);

    CurrentSession().OperatorId = addClerk();
    CashJournalWindow clerks(*db);
    clerks.show();
    EXPECT_FALSE(clerks.tbHistory->isVisible());
    EXPECT_FALSE(clerks.actHistory->isVisible());
}

TEST_P(RecordHistoryDialogTest, AVoucherFromBeforeTheLogSaysSoAndAClerkIsToldNo)
{
    // The row bypasses VoucherService, so no version of it gets into the log.
    db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, voucher_word, voucher_no, summary, in_money, "
                            "out_money, state, check_state) VALUES ('old1', ?, ?, '收', '9', '旧凭证', 100, 0, '1', '0')"),
             {cash, at(2023, 1, 1)});
    BoxAnswerer boxes;
    ShowRecordHistory(nullptr, *db, kVouchers, QStringLiteral("old1"));
    // Comparing the whole list also proves that exactly one box appeared.
    EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("该凭证没有修改记录。")});

    CurrentSession().OperatorId = addClerk();
    // The voucher is the same one without history, yet the clerk reads about the missing right:
    // the refusal takes precedence over the message that nothing was recorded.
    ShowRecordHistory(nullptr, *db, kVouchers, QStringLiteral("old1"));
    EXPECT_EQ(boxes.seen.last(), QStringLiteral("您没有查看数据修改记录的权限！"));
}
