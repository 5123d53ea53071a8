/*
 * Follows the update check from its arithmetic (version number, days since the last check) through
 * download and parsing to the window that announces a newer version. The HTTP server lives in the
 * test's own thread, so it answers only while the event loop runs, which is why each check is
 * followed by a signal wait or WAIT_TRUE. A readable file is kept on disk whether or not it is
 * newer; the announcement depends on its Ver being above the running number.
 */
#include "ShellFixture.h"

#include "app/AppInfo.h"
#include "app/MainWindow.h"
#include "app/UpdateCheck.h"
#include "app/UpdateCheckDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {
// A one-page HTTP server on 127.0.0.1 that answers every request with `body`.
class TinyHttpServer : public QObject {
public:
    explicit TinyHttpServer(QByteArray body) : body_(std::move(body))
    {
        // Port 0 lets the system pick a free port, so several servers can run side by side in one
        // test; url() asks for the number that was given.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (!s->readAll().contains("\r\n\r\n"))
                        return;
                    // Content-Length counts bytes, and body_.size() is a byte count too; the
                    // Chinese texts in the body take more bytes than characters.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
                    // disconnectFromHost sends what is still buffered before it closes, so the
                    // answer is not cut off.
                    s->disconnectFromHost();
                });
                // The socket is inside its own signal at this point, so it is deleted later from
                // the event loop and not on the spot.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/Update.ini").arg(server_.serverPort()); }

private:
    QTcpServer server_;
    QByteArray body_;
};

// Apart from Ver the text is fixed, so two calls with the same number give the same bytes; the
// tests rely on this when they compare the kept file with a fresh call. The quoted ChangeLog holds
// a comma, at which the reader is expected to split it into two entries.
QByteArray updateFile(const char *ver)
{
    return QByteArray("[UpdateInfo]\r\nVer=") + ver
           + "\r\nVersion=V9.9(Build 3)\r\nUpdateDate=2024-05-01\r\nSuggest=建议立即更新\r\n"
             "SetupFile=http://127.0.0.1/setup\r\nChangeLog=\"新增发票管理,修正对账\"\r\n";
}

// A port that nothing listens on.
QString deadUrl()
{
    // Listening for a moment yields a port number that was free just now; once the probe is closed
    // a connection to it fails.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/Update.ini").arg(port);
}
} // namespace

// The build's digits are put behind the minor number: 5, 1 and 2 give 5.12, not 5.1 plus 2. A
// version that was never filled in counts as 0.
TEST(ProgramVersion, NumberAppendsTheBuildToMajorDotMinor)
{
    AppInfo::Version v{5, 1, 2, true};
    EXPECT_DOUBLE_EQ(v.number(), 5.12);
    EXPECT_EQ(v.shown(), QStringLiteral("5.1(Build 2)"));
    EXPECT_DOUBLE_EQ(AppInfo::Version{}.number(), 0);
    EXPECT_TRUE(AppInfo::programVersion().valid);
}

// Whole 24-hour days are counted and must exceed seven. From 2 May 11:00 to 10 May 12:00 is 8 days
// and 1 hour, so a check is due; starting at 13:00 it is one hour short of eight and is not,
// although the calendar dates are the same. No date at all means due, while a text that is no date
// means not due.
TEST(UpdateDue, AfterSevenWholeDaysOrNever)
{
    const QDateTime now(QDate(2024, 5, 10), QTime(12, 0));
    EXPECT_TRUE(UpdateCheckDue(QString(), now));
    EXPECT_FALSE(UpdateCheckDue(QStringLiteral("2024-05-02 13:00:00"), now)); // 7 days 23 hours
    EXPECT_TRUE(UpdateCheckDue(QStringLiteral("2024-05-02 11:00:00"), now));
    EXPECT_FALSE(UpdateCheckDue(QStringLiteral("gestern"), now));
}

// Points AppParm at a file in a temporary directory, because a check writes its date there; the
// path is put back after each test, before the directory goes.
class UpdateCheckTest : public testing::Test {
protected:
    void SetUp() override { AppParm::setFilePath(dir.filePath(QStringLiteral("AppParm.ini"))); }
    void TearDown() override { AppParm::setFilePath(QString()); }

    // Runs one check; returns whether a newer version was announced.
    bool check(const QString &url)
    {
        UpdateChecker checker;
        // Shorter than the wait below, so a request that hangs can end by the checker's own
        // timeout and still report finished.
        checker.setTimeout(3000);
        // Both spies are attached before start, so a signal sent early is not missed.
        QSignalSpy newer(&checker, &UpdateChecker::newerVersion);
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        // 1.01 plays the running version: the tests serve 1.02 as newer and 1.00 as older.
        checker.start(QUrl(url), updateIni(), 1.01);
        EXPECT_TRUE(finished.wait(10000));
        if (!newer.isEmpty())
            announced = newer.first().first().value<UpdateInfo>();
        return !newer.isEmpty();
    }
    QString updateIni() const { return dir.filePath(QStringLiteral("Update.ini")); }
    QByteArray kept() const
    {
        QFile f(updateIni());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    UpdateInfo announced;
};

TEST_F(UpdateCheckTest, NewerVersionIsAnnouncedAndKept)
{
    TinyHttpServer server(updateFile("1.02"));
    ASSERT_TRUE(check(server.url()));
    EXPECT_DOUBLE_EQ(announced.ver, 1.02);
    EXPECT_EQ(announced.version, QStringLiteral("V9.9(Build 3)"));
    EXPECT_EQ(announced.suggest, QStringLiteral("建议立即更新"));
    EXPECT_EQ(announced.changeLog, (QStringList{QStringLiteral("新增发票管理"), QStringLiteral("修正对账")}));
    // The file is kept byte for byte as served, not written anew from the parsed values.
    EXPECT_EQ(kept(), updateFile("1.02"));
    EXPECT_FALSE(AppParm::read(QStringLiteral("OtherParam"), QStringLiteral("LastUpdateDate")).isEmpty());
}

TEST_F(UpdateCheckTest, OlderOrGarbageOrUnreachableShowsNothing)
{
    // The older file comes first on purpose: it is kept although nothing is announced, and so
    // gives the two failing checks after it a known content to leave alone.
    TinyHttpServer older(updateFile("1.00"));
    EXPECT_FALSE(check(older.url()));
    EXPECT_EQ(kept(), updateFile("1.00"));

    TinyHttpServer garbage(QByteArray("\x89PNG\r\n\x1a\n not an update file at all", 36));
    EXPECT_FALSE(check(garbage.url()));
    EXPECT_EQ(kept(), updateFile("1.00")); // the old file stays

    EXPECT_FALSE(check(deadUrl()));
    EXPECT_EQ(kept(), updateFile("1.00"));
}

class UpdateWindowTest : public ShellTest {};
KOVREL_ENGINES(UpdateWindowTest);

// The two silent cases must come before the newer one, since the window stays in existence once it
// has been made and the null checks would fail after that. 0.5 and 99.1 are meant to lie well
// below and above the program's own number.
TEST_P(UpdateWindowTest, MainWindowShowsTheUpdateWindowOnlyForANewerVersion)
{
    const QString admin = db->scalar(QStringLiteral("SELECT id FROM userinfo WHERE user_no = 'admin'")).toString();
    logInAs(admin);
    MainWindow w(*db);

    TinyHttpServer older(updateFile("0.5"));
    w.checkForUpdate(older.url());
    WAIT_TRUE(!w.updateCheckRunning());
    EXPECT_EQ(w.tipsWindow(), nullptr);

    w.checkForUpdate(deadUrl());
    WAIT_TRUE(!w.updateCheckRunning());
    EXPECT_EQ(w.tipsWindow(), nullptr);

    TinyHttpServer newer(updateFile("99.1"));
    w.checkForUpdate(newer.url());
    WAIT_TRUE(w.tipsWindow() && w.tipsWindow()->isVisible());
    UpdateCheckDialog *tips = w.tipsWindow();
    EXPECT_EQ(tips->newestVersionText(), QStringLiteral("最新版本：V9.9(Build 3)"));
    EXPECT_TRUE(tips->currentVersionText().startsWith(QStringLiteral("当前版本：")));
    EXPECT_TRUE(tips->checkOnStart()->isChecked()); // absent key counts as on

    // Closing only hides it and writes the check box back.
    tips->checkOnStart()->setChecked(false);
    tips->close();
    // The same pointer after close shows that the window was hidden and not deleted.
    EXPECT_EQ(w.tipsWindow(), tips);
    EXPECT_EQ(AppParm::read(QStringLiteral("SysFace"), QStringLiteral("Update")), QStringLiteral("False"));
}

TEST(UpdateFile, OpensOnlyWebLinksForTheSetup)
{
    QTemporaryDir dir;
    struct Case {
        const char *link;
        bool kept;
    };
    for (const Case &c : {Case{"https://example.com/kovrel-setup.exe", true}, Case{"http://127.0.0.1/setup", true},
                          Case{"file:///bin/sh", false}, Case{"/usr/bin/xterm", false}, Case{"smb://host/share/setup.exe", false},
                          Case{"javascript:alert(1)", false}, Case{"https:///nohost", false}}) {
        const QString file = dir.filePath(QStringLiteral("Update.ini"));
        QFile f(file);
        // The same file is written in each round; Truncate keeps the tail of a longer link from
        // staying behind a shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[UpdateInfo]\r\nVer=9.9\r\nSetupFile=") + c.link + "\r\n");
        // Closing flushes the buffer, so the reader below finds the whole text on disk.
        f.close();
        UpdateInfo info;
        ASSERT_TRUE(ReadUpdateFile(file, info)) << c.link;
        EXPECT_EQ(info.setupFile, c.kept ? QString::fromLatin1(c.link) : QString()) << c.link;
    }
}
