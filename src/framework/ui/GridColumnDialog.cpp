#include "GridColumnDialog.h"

#include "ListGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

GridColumnDialog::GridColumnDialog(ListGrid *grid, QWidget *parent)
    : QDialog(parent), grid_(grid), table_(new QTableWidget(this)), chkAutoSave_(new QCheckBox(QStringLiteral("自动存盘"), this))
{
    setWindowTitle(QStringLiteral("设置表格列属性"));
    table_->setColumnCount(1);
    table_->setHorizontalHeaderLabels({QStringLiteral("列标题")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    chkAutoSave_->setChecked(true);

    auto *btnAll = new QPushButton(QStringLiteral("显示全部字段"), this);
    auto *btnApply = new QPushButton(QStringLiteral("应用"), this);
    auto *btnOK = new QPushButton(QStringLiteral("确认"), this);
    auto *btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOK->setDefault(true);
    connect(btnAll, &QPushButton::clicked, this, &GridColumnDialog::showAllFields);
    connect(btnApply, &QPushButton::clicked, this, &GridColumnDialog::apply);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        apply();
        if (chkAutoSave_->isChecked())
            grid_->saveLayout();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAll);
    buttons->addWidget(chkAutoSave_);
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(table_);
    box->addLayout(buttons);
    resize(360, 420);
    fill();
}

void GridColumnDialog::fill()
{
    logical_.clear();
    const QHeaderView *h = grid_->view()->horizontalHeader();
    ListModel *m = grid_->model();
    table_->setRowCount(m->columnCount());
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        logical_ << logical;
        auto *item = new QTableWidgetItem(m->headerData(logical, Qt::Horizontal).toString());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        item->setCheckState(h->isSectionHidden(logical) ? Qt::Unchecked : Qt::Checked);
        table_->setItem(visual, 0, item);
    }
}

void GridColumnDialog::apply()
{
    ListModel *m = grid_->model();
    for (int row = 0; row < logical_.size(); ++row) {
        const QTableWidgetItem *item = table_->item(row, 0);
        m->setHeaderData(logical_[row], Qt::Horizontal, item->text());
        grid_->view()->setColumnHidden(logical_[row], item->checkState() != Qt::Checked);
    }
}

void GridColumnDialog::showAllFields()
{
    apply();
    ListModel *m = grid_->model();
    QList<ListColumn> cols = m->columns();
    const int before = int(cols.size());
    for (const QString &f : m->fieldNames())
        if (m->columnOfField(f) < 0)
            cols << ListColumn::text(f, f);
    if (cols.size() == before)
        return;
    // Keep the header's order and hidden columns across the reset.
    const QByteArray state = grid_->view()->horizontalHeader()->saveState();
    m->setColumns(cols);
    grid_->view()->horizontalHeader()->restoreState(state);
    for (int i = before; i < cols.size(); ++i) {
        grid_->view()->setColumnHidden(i, false);
        grid_->view()->setColumnWidth(i, cols[i].width);
    }
    fill();
}
