/*
 * Runs the main window on a test database and checks which menus a user's grants show, which
 * commands they let run, how child windows open and close, and what start and exit do. Most tests
 * take one path: add a user and grants, build the window through makeMain, call startUp or
 * applyRights, then look at menu items, child windows or notices. makeMain adds a counting command
 * under tag 201, so a refused command can be told from one that ran. The backup tests build on the
 * same fixture with a temporary folder and a timer that answers message boxes, because close()
 * waits in them.
 */
#include "ShellFixture.h"

#include "app/MainWindow.h"
#include "app/MenuRights.h"
#include "app/NavigationPage.h"
#include "app/NoticePopup.h"
#include "core/PasswordHash.h"
#include "data/AutomaticBackup.h"
#include "data/ChangeLog.h"
#include "data/MenuCatalogue.h"
#include "data/Options.h"

#include "app/DesktopTools.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTest>
#include <QTemporaryDir>
#include <QMdiArea>
#include <QToolBar>
#include <QUrl>

namespace {
// N5 is in this list too, so the loop that expects hidden menus has to leave it out.
const QStringList kTopMenus{QStringLiteral("N4"), QStringLiteral("N5"), QStringLiteral("N6"), QStringLiteral("N9"),
                            QStringLiteral("N11"), QStringLiteral("N14"), QStringLiteral("N15")};

// Names of the "业务处理" commands.
QStringList businessCommands()
{
    // The match is on the direct parent alone, so the entries one level down, under N81, need a
    // condition of their own.
    QStringList out;
    for (const MenuCommand &c : MenuCatalogue())
        if (c.parent == u"N5" || c.parent == u"N81")
            out << c.name;
    return out;
}
} // namespace

// The command added by makeMain captures the fixture and counts in its field, so a window must not
// outlive the fixture. The tests keep it in a local unique_ptr, which ends first.
class MainWindowTest : public ShellTest {
protected:
    std::unique_ptr<MainWindow> makeMain(const QString &operatorId)
    {
        // The login comes before the window is built, so the window never exists without its user.
        logInAs(operatorId);
        auto w = std::make_unique<MainWindow>(*db);
        // A stand-in child for the journal, so that the dispatcher has a window to open.
        w->commands().add(201, [this](MainWindow &m) {
            // Counts runs and not windows: children() keeps one page per name, so two runs give 2
            // here while a single journal is open.
            ++opened;
            m.children().open(QStringLiteral("TFrm_CashList"), [] {
                auto *page = new QWidget;
                page->setWindowTitle(QStringLiteral("现金日记帐"));
                return page;
            });
        });
        return w;
    }
    QString cashierWithBusinessRights()
    {
        const QString id = addUser(QStringLiteral("cn01"), QStringLiteral("1"), HashPassword(QString()));
        // The rights go to the id that addUser returned, not to the number cn01.
        grant(id, businessCommands());
        return id;
    }
    int opened = 0;
};
KOVREL_ENGINES(MainWindowTest);

// Works on the two granted names alone, without a window or a database. N3 brings up N5 with it,
// while N7 has no grant and stays hidden even though N5 shows.
TEST(MenuRights, TopMenusNeedAGrantDirectlyBelow)
{
    const QSet<QString> visible = VisibleMenuEntries({QStringLiteral("N3"), QStringLiteral("N82")});
    EXPECT_TRUE(visible.contains(QStringLiteral("N5")));
    EXPECT_TRUE(visible.contains(QStringLiteral("N3")));
    EXPECT_FALSE(visible.contains(QStringLiteral("N7")));
    // A granted item in a sub-menu does not show its top menu on its own.
    EXPECT_TRUE(visible.contains(QStringLiteral("N82")));
    EXPECT_FALSE(visible.contains(QStringLiteral("N81")));
    for (const char *hidden : {"N4", "N6", "N9", "N11", "N14", "N15"})
        EXPECT_FALSE(visible.contains(QString::fromLatin1(hidden))) << hidden;
    // Items everyone may use stay visible even where their menu is hidden.
    EXPECT_TRUE(visible.contains(QStringLiteral("N21")));
    EXPECT_TRUE(visible.contains(QStringLiteral("N61")));
}

TEST_P(MainWindowTest, AdminSeesEveryMenuAndTheNavigationPage)
{
    const QString admin = adminId();
    auto w = makeMain(admin);
    ASSERT_TRUE(w->startUp());
    for (const MenuCommand &c : MenuCatalogue()) {
        // Entries that start a desktop program depend on the machine. A tag without a tool must be
        // visible; a tag with one must be visible exactly when its program is found, so the test
        // holds with or without a calculator installed.
        const std::optional<DesktopTool> tool = DesktopToolOfCommand(c.tag);
        const bool installed = !tool || !FindDesktopTool(*tool).program.isEmpty();
        EXPECT_EQ(w->menuItem(c.name)->isVisible(), installed) << c.name.toStdString();
    }
    EXPECT_TRUE(w->children().isOpen(QStringLiteral("TFrm_Nav_LUM")));
    EXPECT_EQ(w->mdiArea()->viewMode(), QMdiArea::TabbedView);
    EXPECT_EQ(w->statusPanel(1), QStringLiteral("当前用户：测试员"));
    EXPECT_TRUE(w->statusPanel(3).startsWith(QStringLiteral(" 帐套名称：")));
    EXPECT_EQ(CurrentSession().CompanyName, QStringLiteral("测试单位"));
}

TEST_P(MainWindowTest, DesktopProgramsShowOnlyWhenInstalled)
{
    QTemporaryDir bin;
    QFile calc(bin.filePath(QStringLiteral("xcalc")));
    ASSERT_TRUE(calc.open(QIODevice::WriteOnly));
    calc.write("#!/bin/sh\n");
    calc.close();
    // A newly written file has no execute bit, and a search for programs passes over files that
    // cannot be run.
    calc.setPermissions(calc.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    auto w = makeMain(adminId());
    // The result is kept and asserted only after PATH is back. ASSERT_TRUE leaves the test when it
    // fails, and the rest of the process would then run with a PATH that holds nothing but the
    // temporary folder.
    const bool applied = w->applyRights();
    qputenv("PATH", path);
    ASSERT_TRUE(applied);
    EXPECT_TRUE(w->menuItem(QStringLiteral("N61"))->isVisible()) << "the calculator is there";
    for (const char *missing : {"N63", "N65", "N66"})
        EXPECT_FALSE(w->menuItem(QString::fromLatin1(missing))->isVisible()) << missing;
}

TEST_P(MainWindowTest, BusinessOnlyOperatorSeesOnlyThatMenu)
{
    auto w = makeMain(cashierWithBusinessRights());
    ASSERT_TRUE(w->applyRights());
    EXPECT_TRUE(w->menuItem(QStringLiteral("N5"))->isVisible());
    EXPECT_TRUE(w->menuItem(QStringLiteral("N3"))->isVisible());
    for (const QString &top : kTopMenus) {
        if (top != u"N5") {
            EXPECT_FALSE(w->menuItem(top)->isVisible()) << top.toStdString();
        }
    }
    EXPECT_FALSE(w->menuItem(QStringLiteral("N59"))->isVisible());
}

TEST_P(MainWindowTest, NoGrantAtAllEndsTheProgram)
{
    const QString id = addUser(QStringLiteral("cn02"), QStringLiteral("1"), HashPassword(QString()));
    auto w = makeMain(id);
    // Both calls must report false: startUp may not succeed where applyRights finds nothing that
    // the user may do.
    EXPECT_FALSE(w->applyRights());
    EXPECT_FALSE(w->startUp());
}

TEST_P(MainWindowTest, UngrantedCommandRunsFromNoPath)
{
    const QString id = addUser(QStringLiteral("cn03"), QStringLiteral("1"), HashPassword(QString()));
    // One grant is needed to get past startUp, which fails for a user with none. N7 serves for
    // that and leaves N3 refused.
    grant(id, {QStringLiteral("N7")});
    auto w = makeMain(id);
    ASSERT_TRUE(w->startUp());
    auto *nav = qobject_cast<NavigationPage *>(w->children().find(QStringLiteral("TFrm_Nav_LUM")));
    ASSERT_NE(nav, nullptr);

    // Notices are counted from here, whatever was open before. Each refusal adds one: the link
    // makes +1, dispatch +2, the menu item +3. The unknown N9999 adds none, so the count stays at
    // +3.
    const int notices = OpenNoticeCount();
    nav->followLink(QUrl(QStringLiteral("showform://N3/"))); // the navigation page
    EXPECT_EQ(OpenNoticeCount(), notices + 1);
    EXPECT_EQ(w->dispatch(201), CommandRegistry::Result::NoRight); // menu, tool bar, shortcut
    w->menuItem(QStringLiteral("N3"))->trigger();                   // even a hidden item
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(w->children().isOpen(QStringLiteral("TFrm_CashList")));

    nav->followLink(QUrl(QStringLiteral("showform://N9999/"))); // no such item: nothing at all
    EXPECT_EQ(OpenNoticeCount(), notices + 3);
    // The count of open notices is not tied to this window, so the ones raised here are removed
    // before another test looks at it.
    DestroyAllNotices();
}

TEST_P(MainWindowTest, ChildWindowsOpenOnceAndCloseAllKeepsTheNavigationPage)
{
    auto w = makeMain(cashierWithBusinessRights());
    ASSERT_TRUE(w->startUp());
    auto *nav = qobject_cast<NavigationPage *>(w->children().find(QStringLiteral("TFrm_Nav_LUM")));
    ASSERT_NE(nav, nullptr);
    nav->followLink(QUrl(QStringLiteral("showform://N3/")));
    w->menuItem(QStringLiteral("N3"))->trigger();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 2); // navigation + one journal
    EXPECT_EQ(w->children().count(), 2);

    // "关闭所有窗口" is for everyone, even with its menu hidden.
    EXPECT_EQ(w->dispatch(906), CommandRegistry::Result::Ran);
    // Closing is finished by the event loop, so the shorter list is waited for before children()
    // is asked.
    WAIT_TRUE(w->mdiArea()->subWindowList().size() == 1);
    EXPECT_TRUE(w->children().isOpen(QStringLiteral("TFrm_Nav_LUM")));
    EXPECT_FALSE(w->children().isOpen(QStringLiteral("TFrm_CashList")));

    // Opens the journal again after the close-all: its name must have become free, or no new page
    // could come up under it.
    w->menuItem(QStringLiteral("N3"))->trigger();
    ASSERT_TRUE(w->children().isOpen(QStringLiteral("TFrm_CashList")));
    // A window that closes itself is freed with its frame and tab.
    w->children().find(QStringLiteral("TFrm_CashList"))->close();
    WAIT_TRUE(w->mdiArea()->subWindowList().size() == 1);
    EXPECT_FALSE(w->children().isOpen(QStringLiteral("TFrm_CashList")));
}

TEST_P(MainWindowTest, NavigationToggleAndSettingsAtStart)
{
    // Written before the window is made, so that the start finds them: no navigation page, no tool
    // bar, and N142 and N139 unticked.
    AppParm::write(QStringLiteral("SysFace"), QStringLiteral("Nav"), QStringLiteral("False"));
    AppParm::write(QStringLiteral("SysFace"), QStringLiteral("Toolbar"), QStringLiteral("False"));
    const QString admin = adminId();
    auto w = makeMain(admin);
    ASSERT_TRUE(w->startUp());
    EXPECT_FALSE(w->children().isOpen(QStringLiteral("TFrm_Nav_LUM")));
    QAction *navToggle = w->menuItem(QStringLiteral("N142"));
    EXPECT_FALSE(navToggle->isChecked());
    EXPECT_FALSE(w->menuItem(QStringLiteral("N139"))->isChecked());
    EXPECT_TRUE(w->toolBar()->isHidden());

    navToggle->trigger();
    EXPECT_TRUE(w->children().isOpen(QStringLiteral("TFrm_Nav_LUM")));
    EXPECT_TRUE(navToggle->isChecked());
    // Opening takes effect within trigger(), but closing needs the event loop, so the page and the
    // tick are both waited for.
    navToggle->trigger();
    WAIT_TRUE(!w->children().isOpen(QStringLiteral("TFrm_Nav_LUM")));
    WAIT_TRUE(!navToggle->isChecked());
    // Absent "Update": no check ran, so no stamp was written.
    EXPECT_TRUE(AppParm::read(QStringLiteral("OtherParam"), QStringLiteral("LastUpdateDate")).isEmpty());
}

TEST_P(MainWindowTest, ExitAsksStampsTheLogoutAndNoKeepsRunning)
{
    const QString admin = adminId();
    // This is the row that the exit has to stamp. The insert leaves logout_time out, so an invalid
    // date further down means that no exit has been recorded.
    const QString logId = NewId(*db, QStringLiteral("LogInfo"));
    db->exec(QStringLiteral("INSERT INTO loginfo (id, log_userno, log_username, log_time, log_ip) VALUES (?, 'admin', 'a', ?, '')"),
             {logId, db->ServerNow()});
    // The backup reminder has its own test; here the exit alone is asked.
    SetOption(*db, OptionNames::RemindBackup, QStringLiteral("False"));
    auto w = makeMain(admin);
    // Set after makeMain, so that the login in there cannot put another id in its place.
    CurrentSession().LoginLogId = logId;
    w->show();
    WAIT_TRUE(w->children().isOpen(QStringLiteral("TFrm_Nav_LUM"))); // start-up ran after showing

    QString asked;
    // The answer has to be arranged first, because close() does not return until the box is
    // answered.
    AnswerNextModal(QMessageBox::No, &asked);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(asked, QStringLiteral("您真的要退出财务出纳记账系统吗？"));
    // Answering No must leave the row untouched; the same query gives a valid date only after Yes.
    EXPECT_FALSE(Database::toDateTime(db->scalar(QStringLiteral("SELECT logout_time FROM loginfo WHERE id = ?"), {logId})).isValid());

    AnswerNextModal(QMessageBox::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(Database::toDateTime(db->scalar(QStringLiteral("SELECT logout_time FROM loginfo WHERE id = ?"), {logId})).isValid());
}

namespace {
// Answers every box that shows (Yes where asked, else OK) and keeps their texts.
class ModalAnswerer {
public:
    // Looks for a box every 20 ms. The timer goes on firing in the event loop that a modal box
    // runs, which is how a box gets answered while close() is still waiting in it. The object must
    // therefore be made before that call and live until it returns.
    ModalAnswerer()
    {
        timer_.setInterval(20);
        // The lambda captures this; the timer is a member, so the connection ends together with
        // the object.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || answered_.contains(box))
                return;
            answered_.insert(box);
            texts << box->text();
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->done(QMessageBox::Ok);
        });
        timer_.start();
    }
    QStringList texts;

private:
    QTimer timer_;
    QSet<QMessageBox *> answered_;
};
} // namespace

class AutomaticBackupWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the lines below use its database.
        MainWindowTest::SetUp();
        ASSERT_TRUE(backups.isValid());
        // The same name as in the files that the tests lay down, such as
        // 20200101090000books-auto.zbk.
        CurrentSession().DbName = QStringLiteral("books");
        // Only the automatic backup is looked at here.
        SetOption(*db, OptionNames::RemindBackup, QStringLiteral("False"));
    }
    // Stores the settings instead of passing them to a window, so each test calls it before
    // makeMain.
    void configure(AutomaticBackupSettings::When when, const QString &folder, int keep = 7)
    {
        AutomaticBackupSettings s;
        s.when = when;
        s.folder = folder;
        s.keep = keep;
        s.write();
    }
    QStringList autoBackups() const
    {
        // The pattern leaves out backups made by hand: 20200101080000books.zbk lacks the -auto
        // ending. Names begin with the time, from the year down to the second, so sorting by name
        // puts the oldest first.
        QStringList names = QDir(backups.path()).entryList({QStringLiteral("*-auto.zbk")}, QDir::Files);
        names.sort();
        return names;
    }
    // An empty file will do, as only its name is looked at. A failed assertion in here leaves this
    // helper alone; the calling test carries on.
    void touch(const QString &name)
    {
        QFile f(backups.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir backups;
};
KOVREL_ENGINES(AutomaticBackupWindowTest);

TEST_P(AutomaticBackupWindowTest, ExitBacksUpOnceKeepsTheNewestAndSaysSoInTheStatusBar)
{
    // With keep at 2, the two old automatic files and the new one from the exit make three, so the
    // oldest, 20200101090000, has to go. The file made by hand has an earlier time still, but is
    // neither counted nor removed.
    configure(AutomaticBackupSettings::When::OnExit, backups.path(), 2);
    touch(QStringLiteral("20200101090000books-auto.zbk"));
    touch(QStringLiteral("20200102090000books-auto.zbk"));
    touch(QStringLiteral("20200101080000books.zbk")); // made by hand: stays
    auto w = makeMain(adminId());
    ASSERT_TRUE(w->startUp());
    EXPECT_EQ(autoBackups().size(), 2) << "on exit only, not at the start";

    ModalAnswerer answers;
    EXPECT_TRUE(w->close());
    EXPECT_EQ(answers.texts, QStringList{QStringLiteral("您真的要退出财务出纳记账系统吗？")}) << "no failure box";
    const QStringList kept = autoBackups();
    ASSERT_EQ(kept.size(), 2);
    // The oldest file is gone, so the one from 2020-01-02 comes first and kept[1] is the backup
    // just made, whose name the status has to show.
    EXPECT_EQ(kept[0], QStringLiteral("20200102090000books-auto.zbk"));
    EXPECT_TRUE(w->automaticBackupStatus().contains(kept[1])) << w->automaticBackupStatus().toStdString();
    EXPECT_TRUE(QFile::exists(backups.filePath(QStringLiteral("20200101080000books.zbk"))));
}

TEST_P(AutomaticBackupWindowTest, DailyBacksUpAtTheFirstStartOfTheDayOnly)
{
    configure(AutomaticBackupSettings::When::Daily, backups.path());
    // Each round builds a new window, like two starts on one day. Run 0 makes the backup and
    // reports it; run 1 finds one for today, so the count stays 1 and the status is empty.
    for (int run = 0; run < 2; ++run) {
        auto w = makeMain(adminId());
        ASSERT_TRUE(w->startUp());
        EXPECT_EQ(autoBackups().size(), 1) << "run " << run;
        EXPECT_EQ(w->automaticBackupStatus().isEmpty(), run == 1);
    }
}

TEST_P(AutomaticBackupWindowTest, AFailedBackupOnExitIsToldAndTheProgramStillEnds)
{
    // No folder can be made below a plain file, whoever runs the test. A folder without write
    // permission would not do, as root may write there all the same.
    touch(QStringLiteral("blocker")); // a file where the folder should be
    configure(AutomaticBackupSettings::When::OnExit, backups.filePath(QStringLiteral("blocker/sub")));
    auto w = makeMain(adminId());
    ASSERT_TRUE(w->startUp());

    ModalAnswerer answers;
    EXPECT_TRUE(w->close());
    // Text 0 is the exit question and text 1 the failure, so the backup is tried only after the
    // user has agreed to leave.
    ASSERT_EQ(answers.texts.size(), 2);
    EXPECT_TRUE(answers.texts[1].startsWith(QStringLiteral("自动备份失败："))) << answers.texts[1].toStdString();
    EXPECT_TRUE(answers.texts[1].contains(QStringLiteral("无法创建备份目录")));
    EXPECT_TRUE(autoBackups().isEmpty());
}

// A set whose change log was edited by hand says so when someone who may
// verify the log logs in; a sound one, or someone else, hears nothing.
TEST_P(MainWindowTest, AHandEditedChangeLogSpeaksUpAtTheStart)
{
    {
        // Gives the log an entry, so that the UPDATE further down has a row to change.
        Transaction tx(*db);
        LogEvent(*db, ChangeKind::Cleared, QString(), QJsonObject{{QStringLiteral("group"), QStringLiteral("凭证")}});
        tx.commit();
    }
    auto sound = makeMain(adminId());
    ASSERT_TRUE(sound->startUp());
    // The watch exists while the check runs and is null once it has ended. It is looked at
    // directly after startUp, before the event loop can finish it; the alarm text is read only
    // after the wait of up to 20 seconds.
    ASSERT_NE(sound->changeLogWatch(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(sound->changeLogWatch() == nullptr, 20000);
    EXPECT_EQ(sound->changeLogAlarm(), QString());
    // The first window goes before the log is edited, so that only the second one can meet the
    // edit.
    sound.reset();

    // Writes to the table directly, past LogEvent: one column changes and the rest of the row
    // stays as it was logged.
    db->exec(QStringLiteral("UPDATE change_log SET workstation = 'elsewhere'"));
    auto edited = makeMain(adminId());
    ASSERT_TRUE(edited->startUp());
    QTRY_VERIFY_WITH_TIMEOUT(edited->changeLogWatch() == nullptr, 20000);
    EXPECT_TRUE(edited->changeLogAlarm().contains(QStringLiteral("修改记录已被改动过"))) << edited->changeLogAlarm().toStdString();
    edited.reset();

    // The log is still the edited one, so the silence here comes from the missing right. A null
    // watch straight after startUp means that no check was begun.
    auto cashier = makeMain(cashierWithBusinessRights());
    ASSERT_TRUE(cashier->startUp());
    EXPECT_EQ(cashier->changeLogWatch(), nullptr);
}
