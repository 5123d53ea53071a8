#include "DictionaryEditor.h"

#include "Notice.h"
#include "framework/RefcodeService.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

DictionaryEditor::DictionaryEditor(Database &db, const QString &domain, QWidget *parent)
    : DialogBase(parent), model_(new RefcodeModel(db, domain, this)), grid_(new QTableView(this))
{
    setWindowTitle(domain + QStringLiteral("维护"));
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addAction(QStringLiteral(" 增加(&A) "), this, &DictionaryEditor::BtnAddClick);
    bar->addAction(QStringLiteral("删除(&D)"), this, &DictionaryEditor::BtnDelClick);
    bar->addAction(QStringLiteral("保存(&S)"), this, &DictionaryEditor::BtnSaveClick);
    bar->addAction(QStringLiteral("刷新(&R)"), this, &DictionaryEditor::BtnRefreshClick);
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭(&C)"), this, &QDialog::accept);

    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->setColumnWidth(RefcodeModel::TextColumn, 220);
    grid_->setColumnWidth(RefcodeModel::TagColumn, 80);
    // Leaving a cell fills the entry's missing pinyin initials.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &, const QModelIndex &previous) {
                if (previous.isValid())
                    model_->fillInitials(previous.row());
            });

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(bar);
    box->addWidget(grid_);
    resize(380, 420);
    try {
        model_->load();
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, 0));
}

bool DictionaryEditor::postPending()
{
    // An open cell editor holds the last typed text.
    QWidget *editor = QApplication::focusWidget();
    if (editor && editor != grid_ && grid_->isAncestorOf(editor)) {
        emit grid_->itemDelegate()->commitData(editor);
        emit grid_->itemDelegate()->closeEditor(editor);
    }
    if (grid_->currentIndex().isValid())
        model_->fillInitials(grid_->currentIndex().row());
    try {
        model_->post();
    } catch (const DbError &) {
        Notice(QStringLiteral("保存失败！请检查数据填写是否完整！"), 0);
        return false;
    }
    return true;
}

void DictionaryEditor::BtnAddClick()
{
    const int row = model_->appendEntry();
    const QModelIndex index = model_->index(row, RefcodeModel::TextColumn);
    grid_->setCurrentIndex(index);
    grid_->setFocus();
    grid_->edit(index);
}

void DictionaryEditor::BtnDelClick()
{
    const QModelIndex cur = grid_->currentIndex();
    if (model_->rowCount() == 0 || !cur.isValid())
        return;
    if (QMessageBox::information(this, QStringLiteral("确认删除记录？"), QStringLiteral("您真的要删除当前记录吗？"),
                                 QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    try {
        model_->removeEntry(cur.row());
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

bool DictionaryEditor::BtnSaveClick()
{
    if (!postPending())
        return false;
    Notice(QStringLiteral("保存成功！"), 1);
    return true;
}

void DictionaryEditor::BtnRefreshClick()
{
    if (!postPending())
        return;
    const QModelIndex cur = grid_->currentIndex();
    model_->load();
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(qBound(0, cur.row(), model_->rowCount() - 1), qMax(0, cur.column())));
}

void DictionaryEditor::done(int result)
{
    // Closing writes what was typed; a failed write keeps the window open.
    if (!postPending())
        return;
    DialogBase::done(result);
}

void OpenRefcodeDialog(QWidget *parent, Database &db, const QString &domain, const QString &caption)
{
    DictionaryEditor dlg(db, domain, parent);
    if (!caption.isEmpty())
        dlg.setWindowTitle(caption);
    dlg.exec();
}
