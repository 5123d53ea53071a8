/*
 * Clicks through the backup, restore, clearing and options dialogs and checks their messages
 * against the data they leave in the set. The tests are parameterised by engine and work on the
 * fixture's open database, with BoxAnswerer closing the message boxes from its timer. Failing
 * input is tried first and valid input then goes into the same dialog, which shows that a refusal
 * leaves it usable. Settings that live outside the set are guarded or reset by the test that
 * changes them.
 */
#include "support/TestDb.h"

#include "BoxAnswerer.h"
#include "SetDump.h"
#include "SettingsGuard.h"
#include "app/AccountSetOptionsDialog.h"
#include "app/BackupDialog.h"
#include "app/DataClearingDialog.h"
#include "app/RestoreDialog.h"
#include "data/AppSettings.h"
#include "data/AutomaticBackup.h"
#include "data/Options.h"
#include "data/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

class MaintenanceDialogTest : public DbTest {};
KOVREL_ENGINES(MaintenanceDialogTest);

TEST_P(MaintenanceDialogTest, BackupThenRestoreThroughTheDialogs)
{
    AddSampleRows(*db, QStringLiteral("1"));
    BoxAnswerer boxes;
    BackupDialog backup(*db);
    // A folder that cannot be made: reported, and the dialog stays usable.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    // An ordinary file now occupies the name "blocker", so the folder "blocker/sub" cannot be
    // created below it.
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    backup.edtPath->setText(dir.filePath(QStringLiteral("blocker/sub")));
    backup.btnBackup->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("数据库备份过程中出现错误")));
    EXPECT_TRUE(backup.lastFile().isEmpty());

    backup.edtPath->setText(dir.filePath(QStringLiteral("bk")));
    backup.btnBackup->click();
    ASSERT_TRUE(QFile::exists(backup.lastFile()));
    EXPECT_TRUE(boxes.saw(QStringLiteral("数据库备份成功！备份文件为：")));
    EXPECT_TRUE(backup.lblLastBackup->text().endsWith(GetOption(*db, OptionNames::LastBackup)));
    // Needed beside the check above, because endsWith is true for an empty string and would pass
    // even if no backup time had been stored.
    EXPECT_FALSE(GetOption(*db, OptionNames::LastBackup).isEmpty());

    // Keeps only the dump lines of charge_inout, as the text to compare with after the restore.
    const QString before = DumpSet(*db).filter(QStringLiteral("charge_inout:")).join(u'\n');
    // Emptying the table makes the restore observable: without it the old rows would be there
    // whether or not anything was restored.
    db->exec(QStringLiteral("DELETE FROM charge_inout"));
    // The restore ends other workstations' connections through the configured
    // store; in a test there are none, so point it at a private folder.
    const ConnectionSettingsGuard guard;
    ConnectionSettings settings = ConnectionSettings::read();
    settings.engine = Engine::Embedded;
    settings.dataFolder = dir.filePath(QStringLiteral("sets"));
    settings.writeServer();

    RestoreDialog restore(*db);
    const QString bad = dir.filePath(QStringLiteral("bad.zbk"));
    QFile f(bad);
    f.open(QIODevice::WriteOnly);
    f.write("not a backup at all");
    f.close();
    restore.edtFile->setText(bad);
    restore.btnRestore->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("恢复数据库失败！")));
    EXPECT_NE(restore.result(), QDialog::Accepted);
    // The count is still 0, so the unreadable file changed nothing in the table.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 0);

    // The same dialog gets the good file, so the earlier failure must not have closed or disabled
    // it.
    restore.edtFile->setText(backup.lastFile());
    restore.btnRestore->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("恢复数据库成功！")));
    EXPECT_EQ(restore.result(), QDialog::Accepted);
    EXPECT_EQ(DumpSet(*db).filter(QStringLiteral("charge_inout:")).join(u'\n'), before);
}

TEST_P(MaintenanceDialogTest, ClearingTiesTheJournalsToTheAccounts)
{
    AddSampleRows(*db, QStringLiteral("1"));
    BoxAnswerer boxes;
    DataClearingDialog dlg(*db);
    // dlg.boxes maps each clear group to its check box and is unrelated to the local BoxAnswerer
    // of the same name.
    QCheckBox *accounts = dlg.boxes.value(ClearGroup::Accounts);
    QCheckBox *journals = dlg.boxes.value(ClearGroup::Journals);
    EXPECT_TRUE(accounts->isChecked());
    EXPECT_FALSE(journals->isEnabled());
    // With every group unticked the journals become a free choice. Ticking the accounts afterwards
    // must tick the journals by itself, since nothing here does it.
    for (QCheckBox *b : dlg.boxes)
        b->setChecked(false);
    EXPECT_TRUE(journals->isEnabled());
    accounts->setChecked(true);
    EXPECT_TRUE(journals->isChecked());
    dlg.btnClear->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("帐套数据初始化成功！")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), 0);
    // The client row stays because its group was left unticked.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM clientinfo")).toInt(), 1);
}

TEST_P(MaintenanceDialogTest, OptionsDialogRefusesABlankCompanyAndSavesTheRest)
{
    BoxAnswerer boxes;
    AccountSetOptionsDialog dlg(*db);
    EXPECT_EQ(dlg.edtCompany->text(), QStringLiteral("测试单位"));
    EXPECT_TRUE(dlg.rbMonth->isChecked());
    // The day list is usable only while the day option is chosen; month end needs no day.
    EXPECT_FALSE(dlg.cbDay->isEnabled());
    dlg.edtCompany->clear();
    dlg.btnSave->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("使用单位不能为空，请填写！")));
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    dlg.edtCompany->setText(QStringLiteral("新单位"));
    dlg.chkRemindBackup->setChecked(true);
    QTest::keyClicks(dlg.edtInterval, QStringLiteral("1a4"));
    // Typing adds to whatever the field already holds, so only the last two characters are
    // compared. The "a" is rejected and "1a4" leaves "14".
    EXPECT_EQ(dlg.edtInterval->text().right(2), QStringLiteral("14"));
    dlg.edtInterval->setText(QStringLiteral("14"));
    dlg.rbDay->setChecked(true);
    dlg.cbDay->setCurrentText(QStringLiteral("20"));
    dlg.edtDesc->setText(QStringLiteral("新描述"));
    dlg.btnSave->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(GetOption(*db, OptionNames::BackupInterval), QStringLiteral("14"));
    EXPECT_EQ(GetOption(*db, OptionNames::PeriodEndDay), QStringLiteral("20"));
    // Saving also refreshes the running session, so the new company and set names apply without
    // logging in again.
    EXPECT_EQ(CurrentSession().CompanyName, QStringLiteral("新单位"));
    EXPECT_EQ(CurrentSession().AccountSetName, QStringLiteral("新描述"));
}

TEST_P(MaintenanceDialogTest, OptionsDialogSetsTheAutomaticBackupForThisComputer)
{
    BoxAnswerer boxes;
    // These settings are read and written without the database. They must be written before the
    // dialog is built, because it fills its fields from them.
    AutomaticBackupSettings before;
    before.when = AutomaticBackupSettings::When::OnExit;
    before.folder = dir.filePath(QStringLiteral("auto"));
    before.keep = 4;
    before.write();
    {
        AccountSetOptionsDialog dlg(*db);
        EXPECT_EQ(dlg.cbAutoBackup->currentText(), QStringLiteral("退出系统时备份"));
        // The field shows the platform's separators, while the stored folder uses forward slashes,
        // so it is converted before comparing.
        EXPECT_EQ(QDir::fromNativeSeparators(dlg.edtAutoBackupFolder->text()), before.folder);
        EXPECT_EQ(dlg.spnAutoBackupKeep->value(), 4);

        // Automatic backups without a folder would only fail later, at every exit.
        dlg.cbAutoBackup->setCurrentText(QStringLiteral("每天备份一次"));
        dlg.edtAutoBackupFolder->clear();
        dlg.btnSave->click();
        EXPECT_TRUE(boxes.saw(QStringLiteral("请设置自动备份的目录！")));
        EXPECT_NE(dlg.result(), QDialog::Accepted);

        dlg.edtAutoBackupFolder->setText(QDir::toNativeSeparators(dir.filePath(QStringLiteral("daily"))));
        dlg.spnAutoBackupKeep->setValue(9);
        dlg.btnSave->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    const AutomaticBackupSettings saved = AutomaticBackupSettings::read();
    EXPECT_EQ(saved.when, AutomaticBackupSettings::When::Daily);
    // Typed with native separators but stored with forward slashes again.
    EXPECT_EQ(saved.folder, dir.filePath(QStringLiteral("daily")));
    EXPECT_EQ(saved.keep, 9);
    // The checks above are all EXPECT, so a failed one still reaches this reset.
    AutomaticBackupSettings().write(); // later tests of the run back up nothing
}
