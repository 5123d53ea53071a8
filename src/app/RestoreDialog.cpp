#include "RestoreDialog.h"

#include "DialogRows.h"
#include "MaintenanceMessages.h"
#include "data/AccountSetBackup.h"
#include "data/AppSettings.h"
#include "data/Session.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace MaintenanceMessages;

RestoreDialog::RestoreDialog(Database &db, QWidget *parent) : QDialog(parent), db_(db)
{
    setWindowTitle(QStringLiteral("恢复帐套数据库"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("恢复帐套数据库：（恢复数据库时，请关闭所有窗口）")));
    const PathRow file = AddPathRow(root, QStringLiteral("帐套文件："));
    edtFile = file.edit;
    QPushButton *browse = file.browse;
    auto *warning = new QLabel(QStringLiteral("恢复帐套数据库时，系统将删正在使用的数据库，请慎重操作！"));
    warning->setStyleSheet(QStringLiteral("color: red"));
    root->addWidget(warning);
    pnlWait = AddWaitPanel(root, QStringLiteral("正在恢复帐套数据库，请稍候..."));
    btnRestore = new QPushButton(QStringLiteral("恢复(&S)"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"));
    AddButtonRow(root, {btnRestore, btnClose});

    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("恢复帐套数据库"), edtFile->text(),
                                                       QStringLiteral("备份文件(*.zbk)"));
        if (!f.isEmpty())
            edtFile->setText(QDir::toNativeSeparators(f));
    });
    connect(btnRestore, &QPushButton::clicked, this, &RestoreDialog::BtnRestoreClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, sizeHint().height());
}

void RestoreDialog::BtnRestoreClick()
{
    const QString file = QDir::fromNativeSeparators(edtFile->text().trimmed());
    if (file.isEmpty()) {
        Warn(this, QStringLiteral("请选择数据库备份文件后在进行还原操作！"));
        return;
    }
    if (!Ask(this,
             QStringLiteral("恢复数据库将删除正在使用的数据库，请确认是否恢复数据库？（此操作不可\r\n\r\n"
                            "撤销，请慎重操作！请确认没有用户在使用本系统！）"),
             QStringLiteral("恢复数据库？")))
        return;
    pnlWait->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    QString failure, safety;
    try {
        const QString safetyFolder =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("SafetyBackup"));
        safety = RestoreCurrentSet(db_, *ConnectionSettings::read().store(), CurrentSession().DbName, file, safetyFolder);
    } catch (const DbError &e) {
        failure = e.message();
    }
    QApplication::restoreOverrideCursor();
    pnlWait->hide();
    if (!failure.isEmpty()) {
        // Nothing was replaced: the set is as it was, so the program goes on.
        Fail(this, QStringLiteral("恢复数据库失败！") + failure + QStringLiteral("\r\n\r\n当前帐套的数据没有任何改动。"));
        return;
    }
    Inform(this, QStringLiteral("恢复数据库成功！系统将使用恢复成功的数据库，并重新登录系统！\r\n\r\n恢复前的数据已备份到：") +
                     QDir::toNativeSeparators(safety));
    accept();
}
