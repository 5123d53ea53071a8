/*
 * Checks that work given to a BackgroundTask runs on another thread with a database connection of
 * its own, and that it can be cancelled without leaving half-written data. The first three tests
 * start a task directly and wait for it in a local event loop; the last goes through
 * RunInBackground and ComputeInBackground, which add the cursor and the progress dialog. In all of
 * them outcome() or the returned value tells how the work ended: finished, cancelled, or failed
 * with an exception.
 */
#include "support/TestDb.h"

#include "framework/BackgroundTask.h"
#include "framework/ui/BackgroundTaskDialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

class BackgroundTaskTest : public DbTest {
protected:
    // Runs the task to its end, the event loop turning meanwhile.
    static void waitFor(BackgroundTask &task)
    {
        QEventLoop loop;
        QObject::connect(&task, &BackgroundTask::finished, &loop, &QEventLoop::quit);
        // The signal is connected before this check, so an end that falls between the two still
        // quits the loop. A task that has already ended must skip the loop, as no signal would be
        // left to stop it.
        if (!task.isFinished())
            loop.exec();
    }

    int bankRows() { return db->scalar(QStringLiteral("SELECT count(*) FROM bankinfo")).toInt(); }
};

TEST_P(BackgroundTaskTest, WorkRunsOnItsOwnThreadAndConnectionAndSeesTheSet)
{
    addAccount(QStringLiteral("现金"), false, M("100"), QDate(2024, 1, 1));
    QThread *worker = nullptr;
    QString connection;
    int accounts = 0;
    // The lambda writes to plain locals of the test. That works because they are read only after
    // waitFor() has seen the task end.
    BackgroundTask task(*db, [&](Database &own, TaskProgress &) {
        worker = QThread::currentThread();
        connection = own.connectionName();
        accounts = own.scalar(QStringLiteral("SELECT count(*) FROM bankinfo")).toInt();
    });
    task.start();
    waitFor(task);
    EXPECT_TRUE(task.outcome());
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_NE(connection, db->connectionName());
    // The account added above is counted through both connections, so the worker looks at the same
    // set of data.
    EXPECT_EQ(accounts, bankRows());
    // The worker's connection is gone with it.
    EXPECT_FALSE(QSqlDatabase::contains(connection));
}

TEST_P(BackgroundTaskTest, CancelledWriteLeavesNothingAndAFailureReachesTheCaller)
{
    const int before = bankRows();
    std::atomic<bool> wrote{false};
    BackgroundTask task(*db, [&](Database &own, TaskProgress &progress) {
        Transaction tx(own);
        own.exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state) VALUES ('x1', '半途', '0', '1')"));
        // Set only after the insert, so the cancel below arrives when there is a written row to
        // undo.
        wrote = true;
        while (true) { // the user's cancel ends it
            // Once cancelled, check() leaves the loop by an exception. The commit is then never
            // reached, and the transaction is given up as the stack unwinds.
            progress.check();
            QThread::msleep(5);
        }
        tx.commit();
    });
    task.start();
    while (!wrote)
        QThread::msleep(5);
    task.cancel();
    waitFor(task);
    EXPECT_FALSE(task.outcome());
    EXPECT_EQ(bankRows(), before);

    BackgroundTask failing(*db, [](Database &own, TaskProgress &) { own.exec(QStringLiteral("SELECT * FROM no_such_table")); });
    failing.start();
    waitFor(failing);
    // An error thrown in the worker is kept and thrown again in the thread that asks for the
    // outcome.
    EXPECT_THROW(failing.outcome(), DbError);
}

TEST_P(BackgroundTaskTest, CancelStopsALongStatementOnSqlite)
{
    if (isPg())
        GTEST_SKIP() << "a server statement ends on its own; the work checks between statements";
    std::atomic<bool> started{false};
    BackgroundTask task(*db, [&](Database &own, TaskProgress &) {
        started = true;
        // Counts for hours unless interrupted.
        own.scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n"));
    });
    task.start();
    while (!started)
        QThread::msleep(5);
    // The flag is set just before the statement starts. The short wait lets the query get going,
    // so that the cancel meets it while it runs.
    QThread::msleep(50);
    task.cancel();
    waitFor(task);
    EXPECT_FALSE(task.outcome());
}

TEST_P(BackgroundTaskTest, TheScreenShowsABusyCursorAtOnceThenAProgressDialogThatCancels)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("日记账汇总表"));
    window.show();
    // Both start with the value that fails the checks below, so a timer that did not fire cannot
    // pass unnoticed.
    bool busyAtOnce = false, dialogEarly = true;
    QString shownLabel;
    // Seen from the screen's thread while the work runs.
    QTimer::singleShot(200, [&] {
        busyAtOnce = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        dialogEarly = window.findChild<QProgressDialog *>() != nullptr;
    });
    // Due half a second after the dialog's delay. The timers are set before RunInBackground
    // because that call returns only when the work has ended, while events keep being handled.
    QTimer::singleShot(kProgressDelayMs + 500, [&] {
        auto *dialog = window.findChild<QProgressDialog *>();
        ASSERT_NE(dialog, nullptr);
        shownLabel = dialog->labelText();
        auto *button = dialog->findChild<QPushButton *>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("取消"));
        button->click();
    });
    std::atomic<int> steps{0};
    const bool ran = RunInBackground(&window, *db, QStringLiteral("正在统计"), [&](Database &, TaskProgress &progress) {
        progress.setMaximum(1000000);
        progress.setText(QStringLiteral("第 1 步"));
        while (true) {
            progress.check();
            progress.step();
            ++steps;
            QThread::msleep(1);
        }
    });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(busyAtOnce);
    EXPECT_FALSE(dialogEarly);
    // The worker's own text has replaced the caption given to RunInBackground.
    EXPECT_EQ(shownLabel, QStringLiteral("第 1 步"));
    EXPECT_GT(steps.load(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A quick work gives its result and never shows the dialog.
    const std::optional<int> n = ComputeInBackground<int>(&window, *db, QStringLiteral("正在统计"), [](Database &own, TaskProgress &) {
        return own.scalar(QStringLiteral("SELECT count(*) FROM userinfo")).toInt();
    });
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(*n, db->scalar(QStringLiteral("SELECT count(*) FROM userinfo")).toInt());
    // Also shows that the dialog of the cancelled run is gone from the window.
    EXPECT_EQ(window.findChild<QProgressDialog *>(), nullptr);
}

KOVREL_ENGINES(BackgroundTaskTest);

} // namespace
