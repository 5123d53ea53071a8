/*
 * Shows real notice, wait and progress windows and checks their look, movement and lifetime. A
 * notice slides in, waits and slides out, and one made with new frees itself at the end, so tests
 * hold it in a QPointer and wait for that to become null. The open notices and the current wait
 * window are shared by all tests of the process, which is why tests clean up after themselves.
 */
#include "ShellFixture.h"
#include "app/NoticePopup.h"
#include "app/ProgressWindow.h"
#include "app/WaitWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

TEST(Notice, KindsSetHeadingAndTint)
{
    struct Case { int kind; const char *heading; QColor tint; };
    // 7 stands for a number without a look of its own: it gets the heading and tint of kind 1.
    const Case cases[] = {
        {0, "系统错误信息", QColor(240, 128, 128)},
        {2, "系统警告信息", QColor(224, 240, 128)},
        {1, "系统提示信息", QColor(128, 224, 240)},
        {7, "系统提示信息", QColor(128, 224, 240)},
    };
    for (const Case &c : cases) {
        NoticePopup n;
        n.showNotice(QStringLiteral("保存成功"), c.kind);
        EXPECT_EQ(n.heading(), QString::fromUtf8(c.heading));
        EXPECT_EQ(n.tint(), c.tint);
        EXPECT_EQ(n.message(), QStringLiteral("保存成功"));
        // A notice must not take the keyboard away from the window the user is typing in.
        EXPECT_FALSE(n.hasFocus());
        EXPECT_TRUE(n.testAttribute(Qt::WA_ShowWithoutActivating));
    }
}

TEST(Notice, LongTextGrowsTheWindowShortTextKeepsIt)
{
    NoticePopup shortOne, longOne;
    shortOne.showNotice(QStringLiteral("已保存"), 1);
    // 440 characters and a line break do not fit the usual height; the width is fixed at 322, so
    // only the height may give way.
    longOne.showNotice(QString(40, u'长') + QStringLiteral("\r\n") + QString(400, u'字'), 1);
    EXPECT_EQ(shortOne.size(), QSize(322, 207));
    EXPECT_EQ(longOne.width(), 322);
    EXPECT_GT(longOne.height(), 207);
}

TEST(Notice, SlidesInWaitsAndEachClosesOnItsOwn)
{
    // The counts below are absolute, so notices left over from earlier tests have to go first.
    DestroyAllNotices();
    QPointer<NoticePopup> first = new NoticePopup;
    first->showNotice(QStringLiteral("第一条"), 1);
    QPointer<NoticePopup> second = new NoticePopup;
    second->showNotice(QStringLiteral("第二条"), 2);
    EXPECT_EQ(OpenNoticeCount(), 2);

    // Both arrive at the corner of the work area and wait there.
    WAIT_TRUE(first->waiting() && second->waiting());
    EXPECT_EQ(first->pos(), first->restingPlace());
    const QRect area = first->screen()->availableGeometry();
    // QRect::bottomRight() lies one pixel inside the true edge; with both corners taken that way,
    // the difference cancels out.
    EXPECT_EQ(first->geometry().bottomRight(), area.bottomRight());

    // A click sends one away at once; the other stays.
    QTest::mouseClick(first, Qt::LeftButton);
    // The state changes within the click, but the window is freed only when the slide has ended.
    EXPECT_TRUE(first->slidingOut());
    WAIT_TRUE(first.isNull());
    EXPECT_TRUE(second);
    EXPECT_EQ(OpenNoticeCount(), 1);

    // Deletes at once and without a slide, so the pointer can be checked with no wait.
    DestroyAllNotices();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(OpenNoticeCount(), 0);
}

TEST(Notice, ClickWhileSlidingInSlidesOut)
{
    auto *n = new NoticePopup;
    QPointer<NoticePopup> alive = n;
    n->showNotice(QStringLiteral("点击关闭"), 1);
    // Catches the notice on its way, not yet at rest. A click after its arrival would test the
    // waiting state instead.
    WAIT_TRUE(n->pos() != n->restingPlace() && n->slidingIn());
    QTest::mouseClick(n, Qt::LeftButton);
    EXPECT_FALSE(n->slidingIn());
    EXPECT_FALSE(n->waiting());
    WAIT_TRUE(alive.isNull());
}

TEST(Notice, OtherEdgesRestInsideTheWorkArea)
{
    for (auto edge : {NoticePopup::Edge::Left, NoticePopup::Edge::Right, NoticePopup::Edge::Top}) {
        auto *n = new NoticePopup(edge);
        QPointer<NoticePopup> alive = n;
        n->showNotice(QStringLiteral("边"), 1);
        // Asked before the event loop has moved it: the notice still lies at least partly outside
        // the work area.
        EXPECT_FALSE(n->screen()->availableGeometry().contains(n->geometry()));
        WAIT_TRUE(n->waiting());
        EXPECT_TRUE(n->screen()->availableGeometry().contains(n->geometry()));
        delete n;
        EXPECT_TRUE(alive.isNull());
    }
    EXPECT_EQ(OpenNoticeCount(), 0);
}

TEST(WaitWindow, OneAtATime)
{
    ShowWait();
    WaitWindow *w = CurrentWaitWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->message(), QStringLiteral("系统正在执行操作，请稍侯片刻......"));
    // The second call keeps the window and changes only its text. Calls do not nest, so a single
    // CloseWait ends both.
    ShowWait(QStringLiteral("系统正在尝试启动数据库，请稍候..."));
    EXPECT_EQ(CurrentWaitWindow(), w);
    EXPECT_EQ(w->message(), QStringLiteral("系统正在尝试启动数据库，请稍候..."));
    CloseWait();
    EXPECT_EQ(CurrentWaitWindow(), nullptr);
    CloseWait(); // nothing to close
}

TEST(ProgressWindow, InactiveIgnoresStepsAndMessages)
{
    // Made with new because closing it deletes it, which must not happen to an object on the
    // stack.
    auto *p = new ProgressWindow;
    QPointer<ProgressWindow> alive = p;
    p->show();
    p->setMaximum(10);
    p->stepBy(3);
    p->setMessage(QStringLiteral("第一步"));
    EXPECT_EQ(p->position(), 0);
    EXPECT_EQ(p->message(), QString());
    EXPECT_EQ(p->width(), 408);

    p->setActive(true);
    // The 3 steps sent while inactive were dropped and not saved up: 3 and 2 give 5, not 8.
    p->stepBy(3);
    p->stepBy(2);
    EXPECT_EQ(p->position(), 5);
    p->setMessage(QString());
    EXPECT_EQ(p->message(), QString());
    p->setMessage(QStringLiteral("正在重算余额"));
    EXPECT_EQ(p->message(), QStringLiteral("正在重算余额"));
    EXPECT_EQ(p->width(), 287); // short text: the narrowest width
    p->setMessage(QString(60, u'长'));
    EXPECT_GT(p->width(), 287);
    p->setPosition(9);
    EXPECT_EQ(p->position(), 9);
    p->close();
    WAIT_TRUE(alive.isNull());
}
