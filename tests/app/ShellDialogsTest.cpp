/*
 * Checks the interface settings, about and login dialogs and the autostart entry. Both fixtures
 * point AppParm at a file in a temporary folder before a test body runs, so what a dialog saves
 * stays in that test. The login fixture also creates an embedded set with one user; its tests then
 * work the dialog and read the outcome from the session, the loginfo table, the stored settings
 * and the count of notices.
 */
#include "ShellFixture.h"

#include "app/AboutDialog.h"
#include "app/AppInfo.h"
#include "app/DataModule.h"
#include "app/DesktopTools.h"
#include "app/InterfaceSettingsDialog.h"
#include "app/LoginDialog.h"
#include "app/NoticePopup.h"
#include "core/PasswordHash.h"
#include "data/LoginService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {
// A file that cannot be opened reads as empty text, so a contains() check on it fails like any
// other mismatch.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class FaceTest : public testing::Test {
protected:
    void SetUp() override { AppParm::setFilePath(dir.filePath(QStringLiteral("AppParm.ini"))); }
    void TearDown() override { AppParm::setFilePath(QString()); }
    // Removed with its files when the fixture is destroyed, which is after TearDown has moved the
    // path away from it.
    QTemporaryDir dir;
};

TEST_F(FaceTest, AbsentKeysHaveTheirDefaultsAndSaveWritesEverySwitch)
{
    // Stored before the dialog is made, which takes its ticks from there. Only these two keys
    // exist; the other eight rows of the table show what comes out with nothing stored.
    AppParm::write(QStringLiteral("SysFace"), QStringLiteral("Statusbar"), QStringLiteral("False"));
    AppParm::write(QStringLiteral("OtherFace"), QStringLiteral("BillMaxWin"), QStringLiteral("True"));
    InterfaceSettingsDialog face;
    struct Case { const char *key; bool ticked; };
    for (const Case &c : {Case{"Toolbar", true}, Case{"WinBar", true}, Case{"Statusbar", false}, Case{"Nav", true},
                          Case{"Update", true}, Case{"ShowMoney", true}, Case{"AtoncePrint", false},
                          Case{"BillMaxWin", true}, Case{"ShowPrintDialog", false}, Case{"AutoRun", false}})
        EXPECT_EQ(face.box(QString::fromLatin1(c.key))->isChecked(), c.ticked) << c.key;

    face.box(QStringLiteral("Toolbar"))->setChecked(false);
    face.pictureField()->setText(QStringLiteral("   "));
    face.save();
    EXPECT_EQ(AppParm::read(QStringLiteral("SysFace"), QStringLiteral("Toolbar")), QStringLiteral("False"));
    // Nav was never stored, only shown ticked by default; save writes it out all the same.
    EXPECT_EQ(AppParm::read(QStringLiteral("SysFace"), QStringLiteral("Nav")), QStringLiteral("True"));
    EXPECT_EQ(AppParm::read(QStringLiteral("OtherFace"), QStringLiteral("AtoncePrint")), QStringLiteral("False"));
    // The field held blanks only, which counts as no picture. The file itself is asked, because
    // reading the value could not tell an absent key from an empty one.
    EXPECT_FALSE(QSettings(AppParm::filePath(), QSettings::IniFormat).contains(QStringLiteral("SysFace/PicFile")));
}

TEST_F(FaceTest, AutoRunWritesOrRemovesTheAutostartEntry)
{
    const QString app = QStringLiteral("ZAN");
    const QString entry = AutoStartFile(app);
    // The test starts and ends without the entry, so that a leftover cannot make a check pass.
    QFile::remove(entry);
    ASSERT_TRUE(SetAutoStart(app, true, QStringLiteral("/opt/my apps/kov\"rel")));
    // The path holds a blank and a quote. The blank needs quotes around the whole path and the
    // inner quote a backslash before it; the line break in the expected text shows that nothing
    // follows the closing quote.
    EXPECT_TRUE(readFile(entry).contains(QStringLiteral("Exec=\"/opt/my apps/kov\\\"rel\"\n")));

    // Unticked removes it, also when something else wrote it.
    QFile other(entry);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[Desktop Entry]\nExec=/usr/bin/other\n");
    other.close();
    InterfaceSettingsDialog face;
    face.box(QStringLiteral("AutoRun"))->setChecked(false);
    face.save();
    EXPECT_FALSE(QFile::exists(entry));

    face.box(QStringLiteral("AutoRun"))->setChecked(true);
    face.save();
    EXPECT_TRUE(readFile(entry).contains(QCoreApplication::applicationFilePath()));
    // Dots and slashes in a name must not lead out of the folder: the file for this name has to
    // lie beside the one for ZAN.
    EXPECT_EQ(QFileInfo(AutoStartFile(QStringLiteral("../../evil"))).absolutePath(), QFileInfo(entry).absolutePath());
    QFile::remove(entry);
}

TEST(About, ShowsTheProgramVersion)
{
    AboutDialog about(QStringLiteral("Kovrel财务出纳记账系统"));
    // Compared with what AppInfo reports, so a new version needs no change here.
    EXPECT_EQ(about.versionText(), QStringLiteral("程序版本：V") + AppInfo::programVersion().shown());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于本系统"));
}

// The login dialog against an embedded set, as a user drives it.
class LoginDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AppParm::setFilePath(dir.filePath(QStringLiteral("AppParm.ini")));
        // The session is shared by the whole process and could still hold the user of an earlier
        // test.
        CurrentSession() = Session();
        ConnectionSettings c = ConnectionSettings::read();
        c.engine = Engine::Embedded;
        c.dataFolder = dir.filePath(QStringLiteral("Data"));
        c.dbName = QStringLiteral("logintest");
        c.dbDesc = QStringLiteral("测试帐套");
        // The tests give DataModule no settings of its own, so the engine, folder and set it is to
        // open must be stored by now.
        c.writeServer();
        c.writeChoice();
        SqliteStore(c.dataFolder).create(c.dbName, QStringLiteral("测试单位"));
        auto db = c.open(QStringLiteral("login_setup"));
        // Number and password are in mixed case on purpose of the checks below: cn01 must find
        // Cn01, while pw1 must not pass for Pw1.
        db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, type, password, isvalid) VALUES ('x1', 'Cn01', '张出纳', '1', ?, '1')"),
                 {HashPassword(QStringLiteral("Pw1"))});
    }
    void TearDown() override { AppParm::setFilePath(QString()); }

    void typeAndLogIn(LoginDialog &login, const QString &user, const QString &password)
    {
        // keyClicks adds to what a field already holds, so the text of the attempt before has to
        // be cleared.
        login.userField()->setEditText(QString());
        login.passwordField()->clear();
        QTest::keyClicks(login.userField()->lineEdit(), user);
        QTest::keyClicks(login.passwordField(), password);
        QTest::mouseClick(login.okButton(), Qt::LeftButton);
    }
    int logRows(DataModule &dm) { return dm.db().scalar(QStringLiteral("SELECT count(*) FROM loginfo")).toInt(); }

    QTemporaryDir dir;
};

TEST_F(LoginDialogTest, WrongAttemptsKeepTheDialogThenTheRightOneLogsIn)
{
    DataModule dm;
    LoginDialog login(dm);
    EXPECT_EQ(login.statusPanel(1), QStringLiteral(" 当前帐套：测试帐套(LOGINTEST)"));
    login.show();

    for (int attempt = 0; attempt < 4; ++attempt) {
        const int notices = OpenNoticeCount();
        typeAndLogIn(login, QStringLiteral("cn01"), QStringLiteral("pw1"));
        // Rejected is 0, which is also the result of a dialog that has not ended yet, so this
        // means that it is still waiting for a login.
        EXPECT_EQ(login.result(), QDialog::Rejected);
        EXPECT_EQ(OpenNoticeCount(), notices + 1);
    }
    EXPECT_EQ(logRows(dm), 0);

    // The blanks around the password are typed as well and must not count.
    typeAndLogIn(login, QStringLiteral("cn01"), QStringLiteral(" Pw1 "));
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentSession().OperatorName, QStringLiteral("张出纳"));
    // The session takes the number as the table spells it, Cn01; the log row and the remembered
    // names keep what was typed, cn01.
    EXPECT_EQ(CurrentSession().OperatorNo, QStringLiteral("Cn01"));
    EXPECT_EQ(CurrentSession().DbName, QStringLiteral("logintest"));
    EXPECT_EQ(logRows(dm), 1);
    EXPECT_EQ(dm.db().scalar(QStringLiteral("SELECT log_userno FROM loginfo WHERE id = ?"), {CurrentSession().LoginLogId}).toString(),
              QStringLiteral("cn01"));
    EXPECT_EQ(LoginUsersList(), QStringList{QStringLiteral("cn01")});
    EXPECT_EQ(AppParm::read(QStringLiteral("LogParm"), QStringLiteral("DefaultUser")), QStringLiteral("cn01"));
    DestroyAllNotices();

    // The next start offers the user that logged in last.
    LoginDialog again(dm);
    EXPECT_EQ(again.userField()->currentText(), QStringLiteral("cn01"));
    // The name was typed in five attempts and is still listed once.
    EXPECT_EQ(again.userField()->count(), 1);
}

TEST_F(LoginDialogTest, MissingSetGivesTheNoticeAndTheConnectionDialog)
{
    ConnectionSettings c = ConnectionSettings::read();
    // Only the stored name changes and no such set was created, so opening has to fail and leave
    // dm closed.
    c.dbName = QStringLiteral("gone");
    c.writeChoice();
    DataModule dm;
    LoginDialog login(dm);
    const int notices = OpenNoticeCount();
    AnswerNextModal(QMessageBox::Ok); // the connection dialog opens; close it
    // Called directly and not through a click, so that its result can be checked.
    EXPECT_FALSE(login.BtnOKClick());
    EXPECT_EQ(OpenNoticeCount(), notices + 1);
    EXPECT_FALSE(dm.isOpen());
    EXPECT_NE(login.result(), QDialog::Accepted);
    DestroyAllNotices();
}
