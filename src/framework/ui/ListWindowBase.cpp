#include "ListWindowBase.h"

#include "EnterKey.h"
#include "ListGrid.h"
#include "XlsxFile.h"
#include "framework/ExcelExport.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

ListWindowBase::ListWindowBase(Database &db, QWidget *parent)
    : QWidget(parent), db_(db), model_(new ListModel(db, this)), grid_(new ListGrid(this)),
      toolBar_(new QToolBar(this)), status_(new QLabel(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    EnableEnterAsTab(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setMovable(false);
    tbAdd = toolBar_->addAction(QStringLiteral(" 增加(&A) "));
    tbEdit = toolBar_->addAction(QStringLiteral("修改(&E)"));
    tbDel = toolBar_->addAction(QStringLiteral("删除(&D)"));
    tbSave = toolBar_->addAction(QStringLiteral("保存(&S)"));
    tbView = toolBar_->addAction(QStringLiteral("查看详情"));
    tbQuery = toolBar_->addAction(QStringLiteral("查询(&Q)"));
    auto *printMenu = new QMenu(this);
    tbPrintDirect = printMenu->addAction(QStringLiteral("打印(&P)"));
    tbPrintPreview = printMenu->addAction(QStringLiteral("打印预览"));
    printMenu->addSeparator();
    tbPrintDesign = printMenu->addAction(QStringLiteral("打印模板定义"));
    tbPrint = toolBar_->addAction(QStringLiteral("打印(&P)"));
    tbPrint->setMenu(printMenu);
    if (auto *b = qobject_cast<QToolButton *>(toolBar_->widgetForAction(tbPrint)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    connect(tbPrint, &QAction::triggered, tbPrintPreview, &QAction::trigger);
    tbExport = toolBar_->addAction(QStringLiteral("导出Excel"));
    toolBar_->addSeparator();
    tbClose = toolBar_->addAction(QStringLiteral("关闭(&C)"));
    connect(tbExport, &QAction::triggered, this, [this] { BtnExportClick(); });
    connect(tbClose, &QAction::triggered, this, &ListWindowBase::closeWindow);

    auto *statusBar = new QStatusBar(this);
    statusBar->addWidget(status_, 1);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(toolBar_);
    box->addWidget(grid_, 1);
    box->addWidget(statusBar);
}

void ListWindowBase::setStatusText(const QString &text)
{
    status_->setText(text);
}

QString ListWindowBase::statusText() const
{
    return status_->text();
}

void ListWindowBase::setList(const QList<ListColumn> &columns, const ListQuery &query, const QString &layoutKey)
{
    model_->setColumns(columns);
    try {
        model_->setQuery(query);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    grid_->setModel(model_, layoutKey);
}

void ListWindowBase::requery(const QString &returnToKey)
{
    try {
        grid_->requery(returnToKey);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

std::optional<QString> ListWindowBase::exportTo(const QString &file)
{
    return ExportListInBackground(this, database(), *model_, grid_->visibleColumns(), file);
}

void ListWindowBase::BtnExportClick(const QString &caption)
{
    const QString file = AskXlsxPath(this, caption);
    if (file.isEmpty())
        return;
    if (const std::optional<QString> error = exportTo(file))
        ShowXlsxExport(this, file, *error, QStringLiteral("提示信息"));
}

void ListWindowBase::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
