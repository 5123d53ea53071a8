/*
 * Lets the user pick a workbook, previews its first sheet and imports the rows as customers.
 * openFile fills sheet_ and the preview together, and BtnImportClick later works from sheet_
 * alone, so the file is read once per choice. loaded_ blocks the import until a sheet has been
 * read. The import reports back through a progress callback. The close button rejects the dialog
 * even after a successful import, so a caller learns the outcome from imported().
 */
#include "CustomerImportDialog.h"

#include "DialogRows.h"
#include "MaintenanceMessages.h"
#include "NoticePopup.h"
#include "data/CustomerImport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace MaintenanceMessages;

CustomerImportDialog::CustomerImportDialog(Database &db, QWidget *parent) : QDialog(parent), db_(db)
{
    setWindowTitle(QStringLiteral("导入客户资料"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("从Excel文件中导入初始数据")));
    const PathRow file = AddPathRow(root, QStringLiteral("Excel文件："));
    edtFile = file.edit;
    edtFile->setReadOnly(true);
    QPushButton *browse = file.browse;
    grdPreview = new QTableWidget;
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPreview->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    root->addWidget(grdPreview, 1);
    lblCount = new QLabel;
    root->addWidget(lblCount);
    auto *dup = new QHBoxLayout;
    dup->addWidget(new QLabel(QStringLiteral("遇到重复记录时：")));
    rbSkip = new QRadioButton(QStringLiteral("忽略，不导入"));
    rbImport = new QRadioButton(QStringLiteral("作为新记录导入"));
    // The group is exclusive, so one of the two stays checked and BtnImportClick needs to test
    // only rbImport.
    auto *group = new QButtonGroup(this);
    group->addButton(rbSkip);
    group->addButton(rbImport);
    rbSkip->setChecked(true);
    dup->addWidget(rbSkip);
    dup->addWidget(rbImport);
    dup->addStretch();
    root->addLayout(dup);
    progress = new QProgressBar;
    progress->setValue(0);
    root->addWidget(progress);
    auto *link = new QLabel(QStringLiteral("<a href=\"#\">Excel模板文件在程序目录下</a>"));
    btnImport = new QPushButton(QStringLiteral("开始导入"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"));
    AddButtonRow(root, {btnImport, btnClose}, link);

    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("请选择要导入的Excel文件"), TemplateFolder(),
                                                       QStringLiteral("Excel文件 (*.xls *.xlsx *.csv)"));
        if (!f.isEmpty())
            openFile(f);
    });
    connect(link, &QLabel::linkActivated, this,
            [] { QDesktopServices::openUrl(QUrl::fromLocalFile(TemplateFolder())); });
    connect(btnImport, &QPushButton::clicked, this, &CustomerImportDialog::BtnImportClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 480);
}

QString CustomerImportDialog::TemplateFolder()
{
    const QDir program(QCoreApplication::applicationDirPath());
    // The first folder that exists wins, and the program folder is the fallback, so the file
    // dialog has a starting place even without templates. cleanPath removes the ".." step of the
    // second candidate.
    for (const QString &c : {program.filePath(QStringLiteral("templates/import")),
                             program.filePath(QStringLiteral("../share/kovrel/templates/import"))})
        if (QDir(c).exists())
            return QDir::cleanPath(c);
    return program.path();
}

bool CustomerImportDialog::openFile(const QString &file)
{
    // Reading goes into a local sheet, so a file that fails to open leaves the earlier sheet,
    // preview and loaded_ as they were.
    Sheet sheet;
    QString why;
    if (!ReadFirstSheet(file, sheet, &why)) {
        Warn(this, QStringLiteral("打开Excel文件错误，请检查Excel是否可以正常打开！\r\n\r\n") + why);
        return false;
    }
    sheet_ = sheet;
    loaded_ = true;
    edtFile->setText(QDir::toNativeSeparators(file));
    // The first column numbers the rows.
    grdPreview->clear();
    // clear() drops items and headers but keeps the dimensions, so both counts are set anew;
    // setItem needs them in place first. A sheet with 6 headers gives 7 columns, and sheet column
    // c lands in grid column c + 1.
    grdPreview->setColumnCount(int(sheet_.header.size()) + 1);
    grdPreview->setRowCount(int(sheet_.rows.size()));
    grdPreview->setHorizontalHeaderLabels(QStringList{QStringLiteral("序号")} + sheet_.header);
    grdPreview->verticalHeader()->hide();
    // Every row must have at least as many cells as the header, since the inner loop runs to the
    // header's length.
    for (int r = 0; r < sheet_.rows.size(); ++r) {
        grdPreview->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        for (int c = 0; c < sheet_.header.size(); ++c)
            grdPreview->setItem(r, c + 1, new QTableWidgetItem(sheet_.rows[r][c]));
    }
    grdPreview->setColumnWidth(0, 45);
    for (int c = 1; c < grdPreview->columnCount(); ++c)
        grdPreview->setColumnWidth(c, 100);
    lblCount->setText(QStringLiteral("共有 %1 条记录").arg(sheet_.rows.size()));
    progress->setValue(0);
    return true;
}

void CustomerImportDialog::BtnImportClick()
{
    if (!loaded_) {
        Warn(this, QStringLiteral("请先选择要导入的Excel文件后在执行导入操作！"));
        return;
    }
    const QString refusal = CheckCustomerSheet(sheet_);
    if (!refusal.isEmpty()) {
        Warn(this, refusal);
        return;
    }
    progress->setRange(0, int(sheet_.rows.size()));
    progress->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        ImportCustomers(db_, sheet_, rbImport->isChecked() ? DuplicateRule::Import : DuplicateRule::Skip, [this](int done) {
            progress->setValue(done);
            // The import holds up the event loop, so pending events are handled by hand at 50,
            // 100, 150 and so on. User input stays excluded, or a second click could start another
            // import inside this one.
            if (done % 50 == 0)
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const DbError &e) {
        failure = e.message();
    }
    // Restored after the try block and before either message, so that a DbError also gets the
    // normal cursor back.
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        progress->setValue(0);
        Fail(this, QStringLiteral("数据导入失败，没有导入任何记录！\r\n\r\n") + failure);
        return;
    }
    imported_ = true;
    ShowNotice(QStringLiteral("数据导入完成，请进入客户资料管理功能查看数据导入情况！"), NoticeInfo);
}
