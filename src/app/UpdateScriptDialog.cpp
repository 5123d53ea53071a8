#include "UpdateScriptDialog.h"

#include "AppInfo.h"
#include "DialogRows.h"
#include "MaintenanceMessages.h"
#include "data/SchemaMigration.h"
#include "data/UpdateScript.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace MaintenanceMessages;

UpdateScriptDialog::UpdateScriptDialog(Database &db, QWidget *parent) : QDialog(parent), db_(db)
{
    setWindowTitle(QStringLiteral("程序更新SQL脚本执行工具"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("用于程序更新时执行SQL脚本")));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("更新SQL脚本文件：")));
    edtFile = new QLineEdit;
    row->addWidget(edtFile, 1);
    auto *choose = new QPushButton(QStringLiteral("选择文件"));
    auto *view = new QPushButton(QStringLiteral("查看"));
    row->addWidget(choose);
    row->addWidget(view);
    root->addLayout(row);
    auto *note = new QLabel(QStringLiteral("注意：更新脚本为发送给您的文件。只需执行一次即可，请勿重复执行。"));
    note->setStyleSheet(QStringLiteral("color: red"));
    root->addWidget(note);
    lblVersion = new QLabel;
    lblProgram = new QLabel(QStringLiteral("程序版本：V") + AppInfo::programVersion().shown());
    root->addWidget(lblVersion);
    root->addWidget(lblProgram);
    auto *folder = new QPushButton(QStringLiteral("打开程序目录"));
    btnRun = new QPushButton(QStringLiteral("执行更新"));
    btnClose = new QPushButton(QStringLiteral("关闭窗口"));
    AddButtonRow(root, {btnRun, btnClose}, folder);

    try {
        lblVersion->setText(QStringLiteral("数据库版本：") + QString::number(DatabaseVersion(db_)));
    } catch (const DbError &e) {
        lblVersion->setText(QStringLiteral("数据库版本：") + e.message());
    }
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("选择数据库更新SQL脚本"),
                                                       QCoreApplication::applicationDirPath(),
                                                       QStringLiteral("SQL脚本文件 (*.sql *.txt)"));
        if (!f.isEmpty())
            edtFile->setText(QDir::toNativeSeparators(f));
    });
    connect(view, &QPushButton::clicked, this, [this] {
        if (!edtFile->text().trimmed().isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(edtFile->text().trimmed())));
    });
    connect(folder, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl::fromLocalFile(QCoreApplication::applicationDirPath())); });
    connect(btnRun, &QPushButton::clicked, this, &UpdateScriptDialog::BtnRunClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, sizeHint().height());
}

void UpdateScriptDialog::BtnRunClick()
{
    const QString file = QDir::fromNativeSeparators(edtFile->text().trimmed());
    if (file.isEmpty()) {
        Warn(this, QStringLiteral("请选择数据库更新SQL脚本文件！"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const UpdateResult r = RunUpdateScript(db_, file);
    QApplication::restoreOverrideCursor();
    lblVersion->setText(QStringLiteral("数据库版本：") + QString::number(r.version));
    if (r.ok)
        Inform(this, r.message);
    else
        Warn(this, r.message);
}
