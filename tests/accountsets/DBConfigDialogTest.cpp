/*
 * Drives the account set connection dialog through its own widgets and checks the page it shows,
 * the boxes it raises and what ends up in the stored settings and the sets folder. The fixture
 * first points the settings at a folder below a temporary directory, so the dialog cannot list
 * sets from elsewhere. In each test a BoxAnswerer is alive before the dialog starts, because a
 * modal box raised by a click waits until the timer answers it.
 */
#include "support/TestDb.h"

#include "BoxAnswerer.h"
#include "SettingsGuard.h"
#include "app/AccountSetConnectionDialog.h"
#include "core/PasswordHash.h"
#include "data/AccountSetBackup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

// The dialog on the embedded engine: what the user clicks and what lands in
// the settings and the registry.
class DBConfigDialogTest : public testing::Test {
protected:
    // Server values and the chosen set are written by separate calls, so both are needed to
    // replace what was stored. The chosen name matches no set in the new folder.
    void SetUp() override
    {
        ConnectionSettings s = ConnectionSettings::read();
        s.engine = Engine::Embedded;
        s.dataFolder = dir.filePath(QStringLiteral("sets"));
        s.writeServer();
        s.dbName = QStringLiteral("nothing_yet");
        s.writeChoice();
    }
    // Backs up a real, freshly created set. The model lives in "tpl" and not in "sets", so it
    // never shows up in the dialog's list.
    QString makeTemplate()
    {
        SqliteStore store(dir.filePath(QStringLiteral("tpl")));
        store.create(QStringLiteral("model"), QString());
        auto db = store.open(QStringLiteral("model"), QStringLiteral("tpl_model"));
        const QString file = dir.filePath(QStringLiteral("Model.zbk"));
        WriteBackup(*db, file, QStringLiteral("model"));
        return file;
    }
    // Constructed before SetUp writes and destroyed after the test body, so it spans every change
    // to the settings.
    const ConnectionSettingsGuard guard;
    QTemporaryDir dir;
};

TEST_F(DBConfigDialogTest, NewSetIsProposedANameNoSetHas)
{
    BoxAnswerer boxes;
    AccountSetConnectionDialog dlg{QString()};
    dlg.show();
    dlg.start();
    const QString taken = dlg.manager().defaultName();
    // Occupies the default name behind the dialog's back, so the click below has to propose a
    // different one.
    dlg.manager().createFromTemplate(taken, QStringLiteral("正在使用的帐套"), makeTemplate());
    dlg.btnCreate->click();
    ASSERT_EQ(dlg.pages->currentIndex(), 2);
    EXPECT_NE(dlg.edtName->text(), taken);
    // Stronger than differing from the taken name: the proposal must match no existing set at all.
    EXPECT_TRUE(dlg.manager().existingName(dlg.edtName->text()).isEmpty()) << dlg.edtName->text().toStdString();
    dlg.manager().deleteSet(taken);
}

TEST_F(DBConfigDialogTest, CreatesChoosesAndDeletesASet)
{
    const QString tpl = makeTemplate();
    BoxAnswerer boxes;
    boxes.yes = false; // no automatic creation
    AccountSetConnectionDialog dlg{QString()};
    dlg.show();
    dlg.start();
    EXPECT_TRUE(boxes.saw(QStringLiteral("还没有创建过帐套数据库")));
    // Page 0 picks the engine and server, page 1 lists the sets and page 2 takes the values of a
    // new one.
    EXPECT_EQ(dlg.pages->currentIndex(), 1);
    EXPECT_EQ(dlg.lvSets->topLevelItemCount(), 0);

    // Nothing selected: refused.
    dlg.btnNext->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您没有选择帐套")));

    dlg.btnCreate->click();
    EXPECT_EQ(dlg.pages->currentIndex(), 2);
    EXPECT_EQ(dlg.btnNext->text(), QStringLiteral("开始创建"));
    // Only letters, digits and "_" can be typed.
    dlg.edtName->clear();
    // Key events pass through the field's input filter, which setText would bypass. The space and
    // the apostrophe are dropped, so "ab c'd" becomes "abcd".
    QTest::keyClicks(dlg.edtName, QStringLiteral("ab c'd"));
    EXPECT_EQ(dlg.edtName->text(), QStringLiteral("abcd"));
    dlg.edtName->setText(QStringLiteral("dlgset"));
    dlg.edtDesc->setText(QStringLiteral("对话框帐套"));
    // Name and description are already valid here, so the missing template is the only reason left
    // to refuse.
    dlg.edtTemplate->setText(dir.filePath(QStringLiteral("missing.zbk")));
    dlg.btnNext->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您设置的帐套模板文件不存在，请检查！")));
    EXPECT_TRUE(dlg.isVisible());

    dlg.edtTemplate->setText(tpl);
    dlg.btnNext->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("帐套初始化配置成功！系统默认将连接该帐套")));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(ConnectionSettings::read().dbName, QStringLiteral("dlgset"));
    EXPECT_EQ(ConnectionSettings::read().dbDesc, QStringLiteral("对话框帐套"));

    // A second dialog lists it; deleting needs the set's admin password.
    AccountSetConnectionDialog again{QString()};
    again.show();
    again.start();
    ASSERT_EQ(again.lvSets->topLevelItemCount(), 1);
    EXPECT_EQ(again.lvSets->currentItem()->text(1), QStringLiteral("对话框帐套"));
    {
        // The inner scope ends this connection before the dialog deletes the set. The password is
        // stored hashed, so the plain text typed later has to match through the hash.
        auto set = again.manager().store().open(QStringLiteral("dlgset"), QStringLiteral("dlg_pw"));
        set->exec(QStringLiteral("UPDATE userinfo SET password = ? WHERE user_no = 'admin'"), {HashPassword(QStringLiteral("pw"))});
    }
    boxes.yes = true;
    // One queued text answers the password box. With an empty queue the box would be cancelled and
    // the wrong password never tried.
    boxes.inputs = {QStringLiteral("wrong")};
    again.btnDelete->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("密码不正确，无法删除帐套")));
    EXPECT_TRUE(again.manager().setExists(QStringLiteral("dlgset")));

    boxes.inputs = {QStringLiteral("pw")};
    again.btnDelete->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("已成功删除")));
    EXPECT_FALSE(again.manager().setExists(QStringLiteral("dlgset")));
    EXPECT_EQ(again.lvSets->topLevelItemCount(), 0);
}

TEST_F(DBConfigDialogTest, ChooseOnlyModeHidesManagementAndStoresTheChoice)
{
    SqliteStore(dir.filePath(QStringLiteral("sets"))).create(QStringLiteral("loose_file"), QString());
    ConnectionSettings s = ConnectionSettings::read();
    // The stored choice names this file, and its description is the text expected in column 1 of
    // the list.
    s.dbName = QStringLiteral("loose_file");
    s.dbDesc = QStringLiteral("首次启动的帐套");
    s.writeChoice();
    BoxAnswerer boxes;
    AccountSetConnectionDialog dlg(QStringLiteral("2"));
    dlg.show();
    dlg.start();
    // A child of a window that is not shown is never visible, so these checks mean something only
    // after show().
    EXPECT_FALSE(dlg.btnCreate->isVisible());
    EXPECT_FALSE(dlg.btnDelete->isVisible());
    EXPECT_FALSE(dlg.btnBack->isVisible());
    // A set file put into the folder is listed without registering it by hand.
    ASSERT_EQ(dlg.lvSets->topLevelItemCount(), 1);
    EXPECT_EQ(dlg.lvSets->topLevelItem(0)->text(1), QStringLiteral("首次启动的帐套"));
    dlg.btnNext->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("系统连接参数保存成功！")));
    EXPECT_EQ(ConnectionSettings::read().dbName, QStringLiteral("loose_file"));
}

TEST_F(DBConfigDialogTest, AFailedConnectionStoresNothing)
{
    BoxAnswerer boxes;
    boxes.yes = false;
    AccountSetConnectionDialog dlg(QStringLiteral("3"));
    dlg.show();
    dlg.start();
    EXPECT_EQ(dlg.pages->currentIndex(), 0);
    dlg.rbServer->setChecked(true);
    dlg.cbServer->setCurrentText(QString());
    dlg.btnNext->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("请输入数据库服务器所在机器ip地址")));
    // Port 1 on loopback, where no server is expected to listen, makes the connection attempt fail
    // without leaving the machine.
    dlg.cbServer->setCurrentText(QStringLiteral("127.0.0.1:1"));
    dlg.edtUser->setText(QStringLiteral("nobody"));
    dlg.edtPassword->setText(QStringLiteral("secret"));
    dlg.btnNext->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("（您配置的参数系统未保存）")));
    // Still the engine SetUp wrote: neither the server choice nor the typed password was saved by
    // the failed attempt.
    EXPECT_EQ(ConnectionSettings::read().engine, Engine::Embedded);
    EXPECT_NE(ConnectionSettings::read().password, QStringLiteral("secret"));
}
