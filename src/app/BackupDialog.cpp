/*
 * Asks for a folder and backs up the open account set into it in the background. The constructor
 * proposes a folder and shows the time of the last backup; BtnBackupClick() asks for confirmation,
 * runs the backup and tells success, cancel and failure apart. Only a success changes lastFile_,
 * the remembered folder and the time shown.
 */
#include "BackupDialog.h"

#include "DialogRows.h"
#include "MaintenanceMessages.h"
#include "data/AccountSetBackup.h"
#include "data/AppSettings.h"
#include "data/Options.h"
#include "data/Session.h"
#include "framework/ui/BackgroundTaskDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace MaintenanceMessages;

namespace {
const QString kSection = QStringLiteral("OtherParam");
const QString kKey = QStringLiteral("BackupFolder");

// The folder used last time, else a folder in the user's documents (the
// program folder is seldom writable here).
QString defaultFolder()
{
    // An empty setting counts as no folder remembered yet.
    const QString saved = AppParm::read(kSection, kKey);
    if (!saved.isEmpty())
        return saved;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Kovrel备份"));
}
} // namespace

BackupDialog::BackupDialog(Database &db, QWidget *parent) : QDialog(parent), db_(db)
{
    setWindowTitle(QStringLiteral("备份帐套数据库"));
    auto *root = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("系统将自动备份数据到您指定的文件目录下，默认将备份在系统\n"
                                           "所在目录，恢复时请选择该备份文件。文件名以当前时间表示。"));
    root->addWidget(hint);
    const PathRow path = AddPathRow(root, QStringLiteral("备份到："));
    edtPath = path.edit;
    // Shown with native separators; BtnBackupClick() converts back before using the path.
    edtPath->setText(QDir::toNativeSeparators(defaultFolder()));
    lblLastBackup = new QLabel;
    root->addWidget(lblLastBackup);
    pnlWait = AddWaitPanel(root, QStringLiteral("请稍候...，系统正在备份帐套数据库"));
    btnBackup = new QPushButton(QStringLiteral("备份(&S)"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"));
    AddButtonRow(root, {btnBackup, btnClose});

    lblLastBackup->setText(QStringLiteral("上次备份时间：") + GetOption(db_, OptionNames::LastBackup));
    BrowseForFolder(this, path, QStringLiteral("请设置数据库备份文件保存路径"));
    connect(btnBackup, &QPushButton::clicked, this, &BackupDialog::BtnBackupClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, sizeHint().height());
}

void BackupDialog::BtnBackupClick()
{
    const QString folder = QDir::fromNativeSeparators(edtPath->text().trimmed());
    if (folder.isEmpty()) {
        Warn(this, QStringLiteral("请设置备份文件路径，否则无法进行备份操作！"));
        edtPath->setFocus();
        return;
    }
    if (!Confirm(this, QStringLiteral("备份数据库将花费几分钟的时间，此时无法对数据库进行操作，是否继续？")))
        return;
    pnlWait->show();
    // Together these tell the three outcomes apart: done is set on success, neither is set after a
    // cancel, and failure holds the message after an error. The worker fills file, which is used
    // only on success.
    QString file, failure;
    bool done = false;
    // The set's name is copied into the lambda before the work starts, so the worker does not read
    // the session. The folder and the file name are captured by reference and must stay alive
    // until the call returns.
    try {
        // Off the screen's thread on a connection of its own; a cancel
        // leaves no file (it only counts once renamed into place).
        done = RunInBackground(this, db_, QStringLiteral("请稍候...，系统正在备份帐套数据库"),
                               [&, set = CurrentSession().DbName](Database &own, TaskProgress &) {
                                   file = BackupCurrentSet(own, folder, set);
                               });
    } catch (const DbError &e) {
        failure = e.message();
    }
    // Reached after every outcome handled here, since the catch block above does not return.
    pnlWait->hide();
    if (!done && failure.isEmpty())
        return; // cancelled
    if (!failure.isEmpty()) {
        // The program goes on: nothing was changed, only the file is missing.
        Warn(this, QStringLiteral("数据库备份过程中出现错误，请检查备份路径后重新备份！\r\n\r\n") + failure,
             QStringLiteral("错误信息"));
        return;
    }
    lastFile_ = file;
    // Remembered only after a success, so a folder that failed is not proposed next time.
    AppParm::write(kSection, QStringLiteral("BackupFolder"), folder);
    // Read again from the database, so the label shows what is recorded there and not a time taken
    // here.
    lblLastBackup->setText(QStringLiteral("上次备份时间：") + GetOption(db_, OptionNames::LastBackup));
    Inform(this, QStringLiteral("数据库备份成功！备份文件为：") + QDir::toNativeSeparators(file));
}
