/*
 * Drives the cash and bank journal windows against a real database: choosing tree nodes, listing,
 * adding, deleting, auditing, reversing, searching and printing. The windows open other windows
 * through replaceable functions such as openVoucher and openBook, so a test can put a lambda
 * there, look at the parameters passed and decide which voucher id comes back. BoxAnswerer answers
 * message boxes and keeps their texts, and has to exist before a command that asks something.
 * Vouchers saved directly through the fixture bypass the window, which shows them only after its
 * next query. Expected balances start from 1000 for cash and 5000 for bank.
 */
#include "JournalFixture.h"

#include "accountsets/BoxAnswerer.h"
#include "framework/ui/CommandGuard.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/QueryConditionDialog.h"
#include "funds/ui/AccountTree.h"
#include "funds/ui/BankJournalWindow.h"
#include "funds/ui/CashBookWindow.h"
#include "funds/ui/CashJournalWindow.h"
#include "print/PrintJob.h"
#include "support/DeliveryGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableWidget>
#include <QRadioButton>
#include <QSettings>
#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Returns the base type so that one test body can run against either journal.
std::unique_ptr<JournalWindowBase> journal(Database &db, bool bank)
{
    if (bank)
        return std::make_unique<BankJournalWindow>(db);
    return std::make_unique<CashJournalWindow>(db);
}

// The node "<month>月" under "<year>年" under the account, found by its text
// as the cashier sees it.
QTreeWidgetItem *monthNode(QTreeWidget *tree, const QString &accountName, int year, int month)
{
    // Each level is matched by its exact text. The result is null when the account, year or month
    // has no node, and also for an empty tree.
    QTreeWidgetItem *root = tree->topLevelItem(0);
    for (int a = 0; root && a < root->childCount(); ++a) {
        QTreeWidgetItem *account = root->child(a);
        if (account->text(0) != accountName)
            continue;
        for (int y = 0; y < account->childCount(); ++y) {
            if (account->child(y)->text(0) != QStringLiteral("%1年").arg(year))
                continue;
            for (int m = 0; m < account->child(y)->childCount(); ++m)
                if (account->child(y)->child(m)->text(0) == QStringLiteral("%1月").arg(month))
                    return account->child(y)->child(m);
        }
    }
    return nullptr;
}

QStringList column(const JournalWindowBase &w, const char *field)
{
    QStringList out;
    for (int r = 0; r < w.model()->rowCount(); ++r) {
        // Fields whose names end in "money" go through Money, so the tests compare one text form
        // such as "1180.00" whatever form the database hands back.
        const QVariant v = w.model()->value(r, QString::fromLatin1(field));
        out << (QByteArray(field).endsWith("money") ? Money::fromDb(v).toString() : v.toString());
    }
    return out;
}

} // namespace

class JournalWindowTest : public JournalFixture {};
KOVREL_ENGINES(JournalWindowTest);

TEST_P(JournalWindowTest, ListsARangeOfDaysToTheLastMinuteAndTakesFiltersLiterally)
{
    save(cash, at(2009, 3, 1, 0, 0), M("10"));
    const Voucher last = save(cash, at(2009, 3, 31, 23, 59), M("20"));
    save(cash, at(2009, 4, 1, 0, 0), M("30"));
    save(bank, at(2009, 3, 15, 9), M("40"));

    JournalSearch s;
    s.from = QDate(2009, 3, 1);
    // The end day counts in full: 23:59 on 31 March is listed, while 00:00 on 1 April, one minute
    // later, is not.
    s.to = QDate(2009, 3, 31);
    ListModel m(*db);
    m.setColumns({ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额"))});
    m.setQuery(JournalListQuery(s));
    ASSERT_EQ(m.rowCount(), 2) << "the bank voucher and the one at 00:00 of 1 April stay out";
    EXPECT_EQ(m.keyAt(0), last.id) << "newest first";
    // The footer covers just the listed rows: 10 + 20 = 30.
    EXPECT_EQ(m.footerSum(QStringLiteral("in_money")), M("30"));

    // Typed filters are values, never patterns or statement text.
    for (const char *word : {"收%", "_", "收' OR '1'='1"}) {
        // As a pattern "_" would match any single character, and the quoted text would widen the
        // condition if pasted into the statement. Zero rows shows that both were compared as plain
        // text.
        s.voucherWord = QString::fromUtf8(word);
        m.setQuery(JournalListQuery(s));
        EXPECT_EQ(m.rowCount(), 0) << word;
    }
    // This word lifts the voucher word filter. Without the reset the last typed value would stay
    // in s and keep the list empty.
    s.voucherWord = QStringLiteral("全部");
    s.subject = QStringLiteral("销售收入");
    m.setQuery(JournalListQuery(s));
    EXPECT_EQ(m.rowCount(), 2);
}

TEST_P(JournalWindowTest, TreeYearsComeFromTheVouchersAndAMonthNodeSetsTheRange)
{
    save(cash, at(2008, 11, 3, 9), M("5"));
    const Voucher march = save(cash, at(2009, 3, 10, 9), M("200"));
    save(cash, at(2009, 4, 2, 9), M("7"));
    const QString idle = addAccount(QStringLiteral("备用金"), false, Money(), opened);

    const std::vector<AccountYears> years = JournalAccounts(*db, QStringLiteral("0"));
    ASSERT_EQ(years.size(), 2u);
    EXPECT_EQ(years[0].account.id, cash);
    EXPECT_EQ(std::pair(years[0].firstYear, years[0].lastYear), std::pair(2008, 2009));
    // The expected year comes from the database's clock, not the local one, because the two may
    // disagree around New Year.
    const int now = db->ServerNow().date().year();
    EXPECT_EQ(std::pair(years[1].firstYear, years[1].lastYear), std::pair(now, now)) << "no voucher: this year";
    EXPECT_EQ(years[1].account.id, idle);

    auto w = journal(*db, false);
    QTreeWidgetItem *root = w->tvAccount->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), QStringLiteral("所有现金账户"));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(root->childCount(), 2) << "cash accounts only";
    EXPECT_EQ(w->lstProperty->rowCount(), 2) << "the root shows every account's opening";
    EXPECT_EQ(w->lstProperty->item(0, 1)->text(), QStringLiteral("期初金额:1,000.00"));

    QTreeWidgetItem *node = monthNode(w->tvAccount, QStringLiteral("现金"), 2009, 3);
    ASSERT_TRUE(node);
    w->tvAccount->setCurrentItem(node);
    EXPECT_EQ(w->dtFrom->date(), QDate(2009, 3, 1));
    EXPECT_EQ(w->dtTo->date(), QDate(2009, 3, 31));
    // The vouchers of November 2008 and April 2009 drop out, so choosing the node has run the
    // query as well as set the dates.
    EXPECT_EQ(column(*w, "id"), QStringList{march.id});
    EXPECT_EQ(w->lstProperty->item(0, 1)->text(), QStringLiteral("现金"));

    // The root lists every cash account in the range shown.
    w->tvAccount->setCurrentItem(root);
    save(idle, at(2009, 3, 20, 9), M("1"));
    // The voucher of the idle account was saved behind the window's back, so the list has to be
    // queried again. March 2009 is still the range, which gives one voucher for each of the two
    // accounts.
    w->BtnQueryClick();
    EXPECT_EQ(w->model()->rowCount(), 2);
}

TEST_P(JournalWindowTest, AVoucherAddedThroughTheWindowIsListedWithItsBalance)
{
    for (const bool isBank : {false, true}) {
        const QString account = isBank ? bank : cash;
        const Money opening = isBank ? M("5000") : M("1000");
        auto w = journal(*db, isBank);
        w->tvAccount->setCurrentItem(FindAccountNode(w->tvAccount, account));
        VoucherWindowParams given;
        // Builds the real voucher window but fills it in code instead of running it modally. The
        // id returned tells the journal which row to move to.
        w->openVoucher = [&](QWidget *parent, Database &d, const VoucherWindowParams &p, VoucherCursor *, QObject *) {
            given = p;
            VoucherWindow v(d, p, parent);
            v.cbVoucherWord->setEditText(QStringLiteral("收"));
            v.cbSummary->setEditText(QStringLiteral("收到货款"));
            v.edtSubject->setText(QStringLiteral("销售收入"));
            if (isBank)
                v.cbPayType->setEditText(QStringLiteral("转账支票"));
            // Typed key by key, so the amount passes through the field's own input handling as it
            // would at the desk.
            QTest::keyClicks(v.edtInMoney, QStringLiteral("230"));
            EXPECT_TRUE(v.BtnSaveClick()) << notices.join(u'\n').toStdString();
            return v.voucherId();
        };
        w->BtnAddClick();
        EXPECT_EQ(given.AccountKind, isBank ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(given.PresetAccountId, account) << "the account chosen in the tree";
        ASSERT_EQ(w->model()->rowCount(), 1) << isBank;
        const int row = w->grid()->currentRow();
        ASSERT_EQ(row, 0) << "the list moves to the new voucher";
        // Display text is grouped: 1,230.00 for cash and 5,230.00 for the bank.
        EXPECT_EQ(w->model()->displayText(row, w->model()->columnOfField(QStringLiteral("end_money"))),
                  (opening + M("230")).toGroupedString());
        EXPECT_EQ(w->model()->value(row, QStringLiteral("io_type")).toString(), QStringLiteral("借"));
        EXPECT_EQ(w->grid()->footerText(w->model()->columnOfField(QStringLiteral("in_money"))), QStringLiteral("230.00"));
        EXPECT_EQ(w->model()->columnOfField(QStringLiteral("pay_type")) >= 0, isBank) << "the bank journal adds 结算方式";
    }
}

TEST_P(JournalWindowTest, DeletingTheMiddleVoucherRepairsTheLaterBalance)
{
    const Voucher a = save(cash, at(2024, 3, 5, 9), M("200"));
    const Voucher b = save(cash, at(2024, 3, 5, 11), Money(), M("50"));
    const Voucher c = save(cash, at(2024, 3, 6, 9), M("30"));
    auto w = journal(*db, false);
    w->tvAccount->setCurrentItem(monthNode(w->tvAccount, QStringLiteral("现金"), 2024, 3));
    // Newest first, so it reads upwards: 1000 + 200 = 1200, - 50 = 1150, + 30 = 1180.
    EXPECT_EQ(column(*w, "end_money"), (QStringList{"1180.00", "1150.00", "1200.00"}));

    BoxAnswerer boxes;
    w->grid()->selectKey(b.id);
    w->BtnDelClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您真的要删除凭证字号为：付-%1 的凭证吗？").arg(b.voucherNo)));
    // Without the payment of 50 the later voucher rises from 1180 to 1230, while the earlier one
    // keeps its 1200.
    EXPECT_EQ(column(*w, "end_money"), (QStringList{"1230.00", "1200.00"}));
    EXPECT_EQ(w->grid()->currentKey(), a.id) << "the next older row becomes current";
    EXPECT_EQ(stored(c.id), M("1230"));
    // An empty result means that no stored balance of the account disagrees with the running sum.
    EXPECT_FALSE(VerifyRunningBalances(*db, cash).has_value());

    // Commands on an empty list do nothing.
    w->tvAccount->setCurrentItem(monthNode(w->tvAccount, QStringLiteral("现金"), 2024, 7));
    ASSERT_EQ(w->model()->rowCount(), 0);
    // Comparing the count before and after shows that the five commands below ask nothing and
    // report nothing when there is no current row.
    const int asked = int(boxes.seen.size());
    w->BtnDelClick();
    w->BtnEditClick();
    w->auditCurrent();
    w->auditDay();
    w->BtnReverseClick();
    EXPECT_EQ(int(boxes.seen.size()), asked);
}

TEST_P(JournalWindowTest, AnAuditedVoucherIsReversedNeverChanged)
{
    const Voucher v = save(bank, at(2024, 3, 5, 9), M("200"));
    auto w = journal(*db, true);
    w->tvAccount->setCurrentItem(monthNode(w->tvAccount, QStringLiteral("工行基本户"), 2024, 3));
    BoxAnswerer boxes;
    int opened = 0;
    VoucherWindowParams reversal;
    w->openVoucher = [&](QWidget *parent, Database &d, const VoucherWindowParams &p, VoucherCursor *, QObject *) {
        ++opened;
        reversal = p;
        VoucherWindow win(d, p, parent);
        // Account and date are locked in a reversal, so it stays with the voucher it cancels.
        EXPECT_FALSE(win.cbAccount->isEnabled());
        EXPECT_FALSE(win.dtInoutDate->isEnabled());
        // Nothing is typed first: the preset values alone must make a voucher that can be saved.
        EXPECT_TRUE(win.BtnSaveClick()) << notices.join(u'\n').toStdString();
        return win.voucherId();
    };

    w->auditCurrent();
    EXPECT_TRUE(boxes.saw(QStringLiteral("请确认是否要对流水号为：%1 的凭证进行审核吗？").arg(v.billNo)));
    EXPECT_TRUE(boxes.saw(QStringLiteral("借方金额：200.00    贷方金额：0.00")));
    EXPECT_EQ(w->model()->value(0, QStringLiteral("state")).toString(), QStringLiteral("2"));

    w->BtnEditClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("当前凭证已经审核，无法进行修改！")));
    w->BtnDelClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("此凭证已经审核，无法进行删除操作！")));
    // The refused edit must stop before the voucher window is opened, not when it is saved.
    EXPECT_EQ(opened, 0);
    // Whatever path a deletion takes, the rules refuse it too.
    EXPECT_FALSE(VoucherService(*db).remove(v.id).isEmpty());
    w->auditCurrent();
    EXPECT_TRUE(boxes.saw(QStringLiteral("当前凭证已经审核，不需要重复审核！")));

    w->BtnReverseClick();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(reversal.PresetDate, at(2024, 3, 5, 10)) << "one hour later";
    EXPECT_EQ(reversal.PresetInMoney, M("-200"));
    EXPECT_EQ(reversal.PresetSummary, QStringLiteral("冲销凭证(收%1)").arg(v.voucherNo));
    ASSERT_EQ(w->model()->rowCount(), 2);
    const int row = w->grid()->currentRow();
    EXPECT_EQ(Money::fromDb(w->model()->value(row, QStringLiteral("in_money"))), M("-200"));
    // 5000 + 200 = 5200 after the original, and the reversal of -200 brings it back to 5000. The
    // account is corrected while both vouchers stay in the book.
    EXPECT_EQ(Money::fromDb(w->model()->value(row, QStringLiteral("end_money"))), M("5000"));
    const QModelIndex summary = w->model()->index(row, w->model()->columnOfField(QStringLiteral("summary")));
    EXPECT_EQ(summary.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red)) << "a reversal is drawn red";
    // Newest first puts the reversal, dated an hour later, in row 0 and the original in row 1.
    const QModelIndex original = w->model()->index(1, w->model()->columnOfField(QStringLiteral("summary")));
    EXPECT_FALSE(original.data(Qt::ForegroundRole).isValid());
}

TEST_P(JournalWindowTest, AuditingADayOrAMonthCountsFirstAndOnlyReportsWhenNothingIsLeft)
{
    const Voucher first = save(cash, at(2024, 3, 5, 9), M("10"));
    save(cash, at(2024, 3, 5, 23, 59), M("10"));
    // Midnight belongs to the new day, so auditing 5 March has to count two vouchers and leave
    // this one alone.
    const Voucher nextDay = save(cash, at(2024, 3, 6, 0, 0), M("10"));
    auto w = journal(*db, false);
    w->tvAccount->setCurrentItem(monthNode(w->tvAccount, QStringLiteral("现金"), 2024, 3));
    // Counts in the table itself, so an outdated list in the window cannot hide a wrong result.
    auto audited = [&] { return db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout WHERE state = '2'")).toInt(); };

    BoxAnswerer boxes;
    w->grid()->selectKey(first.id);
    w->auditDay();
    EXPECT_TRUE(boxes.saw(QStringLiteral("账户：现金  日期：2024-03-05，有2个凭证未审核，是否进行审核？")));
    EXPECT_EQ(audited(), 2);
    EXPECT_EQ(w->grid()->currentKey(), first.id);

    // Emptied because the next check compares the whole list: with nothing left to audit, one
    // message appears and no question.
    boxes.seen.clear();
    w->auditDay();
    EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("账户：现金  日期：2024-03-05没有需要审核的凭证记录！")});
    EXPECT_EQ(audited(), 2);

    w->grid()->selectKey(nextDay.id);
    w->auditMonth();
    // Two of the three March vouchers are already audited, so the month asks about the remaining
    // one.
    EXPECT_TRUE(boxes.saw(QStringLiteral("账户：现金  2024年3月有1个凭证未审核")));
    EXPECT_EQ(audited(), 3);
}

TEST_P(JournalWindowTest, AdvancedSearchIgnoresTheDatePickersAndPrintsItsOwnRange)
{
    const Voucher december = save(cash, at(2023, 12, 20, 9), M("10"));
    save(cash, at(2024, 3, 5, 9), M("10"));
    save(bank, at(2023, 12, 20, 9), M("10"));
    auto w = journal(*db, false);
    w->tvAccount->setCurrentItem(monthNode(w->tvAccount, QStringLiteral("现金"), 2024, 3));
    // The dialog itself: December 2023, every account.
    QTimer driver;
    // BtnAdvancedClick does not return while the dialog is open. The timer therefore has to be
    // started first; it fires inside the dialog's own event loop, finds the dialog and fills it
    // in.
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [] {
        if (auto *dlg = qobject_cast<QueryConditionDialog *>(QApplication::activeModalWidget())) {
            dlg->rbMonth->setChecked(true);
            // Chosen by the data behind the entry, so the test does not depend on the order or
            // wording of the list.
            dlg->cbYear->setCurrentIndex(dlg->cbYear->findData(2023));
            dlg->cbMonth->setCurrentIndex(dlg->cbMonth->findData(12));
            dlg->BtnQueryClick();
        }
    });
    driver.start();
    w->BtnAdvancedClick();
    // Left running, the timer would also operate any later dialog of this kind.
    driver.stop();
    EXPECT_EQ(column(*w, "id"), QStringList{december.id}) << "cash only, December, whatever the pickers say";
    EXPECT_EQ(w->dtFrom->date(), QDate(2024, 3, 1));
    // The print parameters must describe the rows on screen. The pickers still say March 2024, so
    // taking the range from them would print a wrong heading over December's rows.
    const PrintTable params = w->printParams();
    EXPECT_EQ(params.value(0, QStringLiteral("beginDate")).toString(), QStringLiteral("2023-12-01 00:00:00"));
    EXPECT_EQ(params.value(0, QStringLiteral("endDate")).toString(), QStringLiteral("2023-12-31 00:00:00"));

    // Printing the list shown: its rows through the group's template.
    PrintSources src;
    src.main = PrintTable::fromList(*w->model());
    src.params = params;
    const PrintJob job = PrepareByTemplate(*db, QStringLiteral("TFrm_CashList"), src);
    // Asserted before the report is used below; on failure the job's message explains why.
    ASSERT_EQ(job.status, PrintJob::Status::Ready) << job.message().toStdString();
    EXPECT_TRUE(job.report->bodyHtml().contains(QStringLiteral("共 1 笔")));

    const QString file = dir.filePath(QStringLiteral("journal.xlsx"));
    w->BtnExportClick(file);
    EXPECT_GT(QFileInfo(file).size(), 0);
}

TEST_P(JournalWindowTest, TheVoucherWindowWalksTheListNewestFirst)
{
    const Voucher older = save(cash, at(2024, 3, 5, 9), M("10"));
    const Voucher newer = save(cash, at(2024, 3, 6, 9), M("10"));
    auto w = journal(*db, false);
    w->tvAccount->setCurrentItem(monthNode(w->tvAccount, QStringLiteral("现金"), 2024, 3));
    w->grid()->selectKey(older.id);
    VoucherCursor *cursor = nullptr;
    VoucherWindowParams viewed;
    // Keeps the cursor for use after the call, which works because the journal itself is the
    // cursor and outlives it. The empty id says that nothing was saved.
    w->openVoucher = [&](QWidget *, Database &, const VoucherWindowParams &p, VoucherCursor *c, QObject *) {
        viewed = p;
        cursor = c;
        return QString();
    };
    w->BtnViewClick();
    EXPECT_EQ(viewed.VoucherId, older.id);
    EXPECT_EQ(viewed.CallerList, QStringLiteral("Frm_CashList"));
    EXPECT_EQ(viewed.ViewOnly, QStringLiteral("1"));
    ASSERT_EQ(cursor, w.get());
    // Next goes down the list to older vouchers and previous goes up to newer ones. At either end
    // the current id is returned again, not an empty one, and the grid's current row follows each
    // move.
    EXPECT_EQ(cursor->nextVoucherId(), older.id) << "the last row stays";
    EXPECT_EQ(cursor->previousVoucherId(), newer.id) << "上一凭证 is the newer one";
    EXPECT_EQ(cursor->previousVoucherId(), newer.id);
    EXPECT_EQ(w->grid()->currentKey(), newer.id);
}

TEST_P(JournalWindowTest, ANewYearJoinsTheTreeAndTheBookOpensWhereTheJournalStands)
{
    save(cash, at(2009, 3, 10, 9), M("200"));
    auto w = journal(*db, false);
    QTreeWidgetItem *account = FindAccountNode(w->tvAccount, cash);
    ASSERT_EQ(account->childCount(), 1);
    w->tvAccount->setCurrentItem(account);
    // Saves into 2011 directly, leaving out 2010, to see how the tree deals with a gap between
    // years.
    w->openVoucher = [&](QWidget *, Database &, const VoucherWindowParams &p, VoucherCursor *, QObject *) {
        return save(p.PresetAccountId, at(2011, 1, 5, 9), M("1")).id;
    };
    w->BtnAddClick();
    // The node found before the command is still used here, so the tree has to grow in place.
    // Rebuilding it would leave this pointer dangling.
    ASSERT_EQ(account->childCount(), 3) << "2010 and 2011 join 2009";
    EXPECT_EQ(account->child(2)->text(0), QStringLiteral("2011年"));
    EXPECT_EQ(account->child(2)->childCount(), 12);

    CashBookWindow *book = nullptr;
    w->openBook = [&]() -> QWidget * {
        book = new CashBookWindow(*db, w.get());
        return book;
    };
    // The book should open on the account and month of the selected node, so the choice is made
    // before the button is pressed.
    w->tvAccount->setCurrentItem(monthNode(w->tvAccount, QStringLiteral("现金"), 2009, 3));
    w->BtnBookClick();
    ASSERT_TRUE(book);
    EXPECT_EQ(book->selection().accountId, cash);
    ASSERT_TRUE(book->selection().range.has_value());
    EXPECT_EQ(book->selection().range->start, QDate(2009, 3, 1));
    EXPECT_EQ(book->lines().rows.size(), 1);
}

TEST_P(JournalWindowTest, ACommandMeetingABusySetIsReportedAndTheProgramGoesOn)
{
    if (isPg())
        GTEST_SKIP() << "another program holding the set's write lock is SQLite's";
    SetDeliveryGuard(&DeliverGuarded);
    // The guard is a program-wide setting. Resetting it in a destructor keeps it from reaching
    // later tests, whichever way this one ends.
    struct Unguard {
        ~Unguard() { SetDeliveryGuard(nullptr); }
    } unguard;
    const Voucher v = save(cash, at(2024, 3, 5, 9), M("200"));
    auto w = journal(*db, false);
    w->tvAccount->setCurrentItem(FindAccountNode(w->tvAccount, cash));
    db->exec(QStringLiteral("PRAGMA busy_timeout = 200")); // not the quarter minute a workstation waits
    auto otherProgram = openAnother(QStringLiteral("other program"));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, before anything is written, so every
    // write on the first connection fails until the COMMIT below.
    otherProgram->exec(QStringLiteral("BEGIN IMMEDIATE"));
    BoxAnswerer boxes;
    // Lets events run for up to 250 x 20 ms = 5 seconds. It also returns when the time is up, so
    // each wait is followed by its own check.
    auto waitFor = [](const std::function<bool()> &done) {
        for (int i = 0; i < 250 && !done(); ++i)
            QTest::qWait(20);
    };

    // 增加 still opens the voucher window; the serial number stays empty.
    QString billNo = QStringLiteral("not opened");
    w->openVoucher = [&](QWidget *parent, Database &d, const VoucherWindowParams &p, VoucherCursor *, QObject *) {
        VoucherWindow c(d, p, parent);
        billNo = c.edtBillNo->text();
        return QString();
    };
    // Queued and not called here, so that a failure surfaces during event delivery, where the
    // guard stands, and not in the test body.
    QTimer::singleShot(0, w.get(), [&] { w->BtnAddClick(); });
    waitFor([&] { return billNo != QStringLiteral("not opened"); });
    EXPECT_EQ(billNo, QString());

    // A command whose statement fails reaches the guard: shown, not fatal.
    QTimer::singleShot(0, w.get(), [&] { VoucherService(*db).remove(v.id); });
    waitFor([&] { return boxes.saw(QStringLiteral("帐套正被其他程序写入，请稍后重试。")); });
    EXPECT_TRUE(boxes.saw(QStringLiteral("帐套正被其他程序写入，请稍后重试。"))) << boxes.seen.join(u'\n').toStdString();

    otherProgram->exec(QStringLiteral("COMMIT"));
    // The refused deletion must have left the voucher in place.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout WHERE id = ?"), {v.id}).toInt(), 1);
    EXPECT_EQ(VoucherService(*db).remove(v.id), QString()) << "the set is usable again";
}

TEST_P(JournalWindowTest, OldestFirstStartsFromTheOpeningBalanceAndIsRemembered)
{
    // The choice outlives the program run, so it is removed at both ends of the test: an old value
    // would break the first check, and one left behind would affect other tests.
    QSettings().remove(QStringLiteral("TFrm_CashList/oldestFirst"));
    save(cash, at(2009, 2, 20, 9), M("100"));
    const Voucher a = save(cash, at(2009, 3, 2, 9), M("50"), Money(), QStringLiteral("收货款"));
    const Voucher b = save(cash, at(2009, 3, 5, 9), Money(), M("1030"), QStringLiteral("付房租"));

    auto w = journal(*db, false);
    w->tvAccount->setCurrentItem(monthNode(w->tvAccount, QStringLiteral("现金"), 2009, 3));
    EXPECT_EQ(column(*w, "id"), (QStringList{b.id, a.id})) << "newest first until asked";

    w->chkOldestFirst->setChecked(true);
    // The opening row has no voucher and so an empty id, which is how the lists below recognise
    // it.
    EXPECT_EQ(column(*w, "id"), (QStringList{QString(), a.id, b.id}));
    EXPECT_EQ(column(*w, "summary").first(), QStringLiteral("期初余额"));
    // February ends at 1000 + 100 = 1100, which becomes the opening row; then + 50 = 1150 and -
    // 1030 = 120.
    EXPECT_EQ(column(*w, "end_money"), (QStringList{"1100.00", "1150.00", "120.00"})) << "each balance is the one above plus its amount";
    EXPECT_EQ(column(*w, "io_type").first(), QStringLiteral("借"));
    EXPECT_EQ(column(*w, "bank_name").first(), QStringLiteral("现金"));
    EXPECT_EQ(w->model()->footerSum(QStringLiteral("out_money")), M("1030"));
    EXPECT_EQ(w->grid()->currentKey(), b.id) << "the newest voucher, at the bottom";
    // The opening row is not counted as a voucher.
    EXPECT_EQ(w->statusText(), QStringLiteral("共 2 笔凭证"));

    // The walk of the voucher window and the voucher commands pass over it.
    w->grid()->selectKey(a.id);
    // Here previous goes up towards the opening row, so the first voucher is already the end of
    // the walk and is returned again.
    EXPECT_EQ(w->previousVoucherId(), a.id);
    w->grid()->moveCurrentRow(-1);
    ASSERT_EQ(w->grid()->currentRow(), 0);
    {
        BoxAnswerer boxes;
        // Should a box appear after all, it is answered with no, so the test fails without
        // changing any voucher.
        boxes.yes = false;
        w->BtnDelClick();
        w->auditCurrent();
        w->BtnReverseClick();
        // Gives a box that is opened with a delay time to appear before the list is found empty.
        QTest::qWait(60);
        EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join(u'|').toStdString();
    }

    // A title click sorts the vouchers; the opening row stays on top.
    w->model()->sort(w->model()->columnOfField(QStringLiteral("out_money")), Qt::DescendingOrder);
    EXPECT_EQ(column(*w, "id"), (QStringList{QString(), b.id, a.id}));
    // Puts the rows back in date order, which the balances compared below rely on.
    w->model()->sort(w->model()->columnOfField(QStringLiteral("inout_date")), Qt::AscendingOrder);

    // A voucher saved before the range moves the opening balance.
    const Voucher early = save(cash, at(2009, 1, 5, 9), Money(), M("300"));
    w->BtnQueryClick();
    // 1000 - 300 + 100 = 800 now opens the range; then + 50 = 850 and - 1030 = -180. A balance may
    // go below zero.
    EXPECT_EQ(column(*w, "end_money"), (QStringList{"800.00", "850.00", "-180.00"}));

    // "高级查询" keeps the chosen order.
    w->searchWith(SqlCondition{QStringLiteral("ci.bank_id = ?"), {cash}}, DateRange{});
    // An open date range has no start to carry a balance into, so the first row is a real voucher
    // and not the opening row.
    EXPECT_EQ(column(*w, "id").first(), early.id);
    EXPECT_EQ(column(*w, "id").last(), b.id);

    // The first window is still open, so the choice must be stored when the box is ticked, not
    // when the window closes.
    auto again = journal(*db, false);
    EXPECT_TRUE(again->chkOldestFirst->isChecked());
    QSettings().remove(QStringLiteral("TFrm_CashList/oldestFirst"));
}

TEST_P(JournalWindowTest, QuickFilterFindsSummaryPartnerOrAmountLiterally)
{
    const Voucher rent = save(cash, at(2009, 3, 5, 9), Money(), M("1280.5"), QStringLiteral("付三月房租"));
    const Voucher sale = save(cash, at(2009, 3, 6, 9), M("50"), Money(), QStringLiteral("收货款 100%"));
    auto w = journal(*db, false);
    w->tvAccount->setCurrentItem(monthNode(w->tvAccount, QStringLiteral("现金"), 2009, 3));
    // An amount matches as a whole: "50" finds the sale but not 1280.50, which merely contains it.
    // Grouping commas and full-width digits are accepted. "%" finds the summary that really
    // contains it, "_" finds nothing, and an empty field lifts the filter.
    const struct {
        const char *typed;
        QStringList ids;
    } cases[] = {
        {"房租", {rent.id}},
        {"1,280.50", {rent.id}},
        {"１２８０．５", {rent.id}},
        {"50", {sale.id}},
        {"100%", {sale.id}},
        {"%", {sale.id}},
        {"_", {}},
        {"' OR '1'='1", {}},
        {"", {sale.id, rent.id}},
    };
    // The same window serves all cases, so each query must also replace the filter left by the one
    // before.
    for (const auto &c : cases) {
        w->edtQuick->setText(QString::fromUtf8(c.typed));
        w->BtnQueryClick();
        EXPECT_EQ(column(*w, "id"), c.ids) << c.typed;
    }
}
