/*
 * Runs a statistics summary in the background and shows, prints and exports its rows through the
 * list window's grid. The derived window supplies the work, columns and names; BtnSumClick()
 * computes the rows, publishes them through the stat sheet and points the grid's model at the
 * resulting query. A flag records whether a result is present: a successful run sets it,
 * clearResult() drops it, and printing depends on it.
 */
#include "SummaryWindowBase.h"

#include "framework/ui/BackgroundTaskDialog.h"
#include "framework/ui/DateBox.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/Notice.h"
#include "print/ui/TemplateManagerDialog.h"
#include "stats/StatPeriod.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

SummaryWindowBase::SummaryWindowBase(Database &db, QWidget *parent) : ListWindowBase(db, parent)
{
    sheet_ = std::make_unique<StatSheet>(db, QStringLiteral("summary"));
    tbAdd->setVisible(false);
    tbEdit->setVisible(false);
    tbDel->setVisible(false);
    tbSave->setVisible(false);
    tbView->setVisible(false);
    tbQuery->setText(QStringLiteral("  汇总数据  "));
    tbExport->setText(QStringLiteral("导出到Excel"));
    tbClose->setText(QStringLiteral("关 闭"));
    connect(tbQuery, &QAction::triggered, this, [this] { BtnSumClick(); });
    // Removes what the base class connected to this action, or one click would run both exports.
    // It must precede the new connection, because it drops every connection from this signal to
    // this window.
    disconnect(tbExport, &QAction::triggered, this, nullptr);
    connect(tbExport, &QAction::triggered, this, [this] { BtnExportClick(QStringLiteral("导出为Excel文件")); });
    // Print and preview share mode "0"; only direct printing passes "1".
    connect(tbPrint, &QAction::triggered, this, [this] { BtnPrintClick(QStringLiteral("0")); });
    connect(tbPrintPreview, &QAction::triggered, this, [this] { BtnPrintClick(QStringLiteral("0")); });
    connect(tbPrintDirect, &QAction::triggered, this, [this] { BtnPrintClick(QStringLiteral("1")); });
    connect(tbPrintDesign, &QAction::triggered, this, &SummaryWindowBase::BtnDesignClick);

    const PeriodRange period = DefaultStatPeriod(db);
    auto *panel = new QWidget(this);
    dtFrom = NewDateBox(period.start, panel);
    dtTo = NewDateBox(period.end, panel);
    dtFrom->setToolTip(QStringLiteral("期初日期"));
    dtTo->setToolTip(QStringLiteral("期末日期"));
    filterRow_ = new QHBoxLayout(panel);
    filterRow_->addWidget(new QLabel(QStringLiteral("统计日期："), panel));
    filterRow_->addWidget(dtFrom);
    filterRow_->addWidget(new QLabel(QStringLiteral("至"), panel));
    filterRow_->addWidget(dtTo);
    filterRow_->addSpacing(12);
    // The panel takes position 1 and setPages() puts the tabs at 2, directly beneath it. The cast
    // relies on the base class using a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);
}

void SummaryWindowBase::setPages(const QStringList &titles)
{
    tabPages = new QTabBar(this);
    for (const QString &t : titles)
        tabPages->addTab(t);
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, tabPages);
    // Connected after the tabs are added, since adding the first tab already emits currentChanged
    // and would call the virtual pageChanged() while the window is still being constructed.
    connect(tabPages, &QTabBar::currentChanged, this, [this] { pageChanged(); });
}

int SummaryWindowBase::page() const
{
    return tabPages ? tabPages->currentIndex() : 0;
}

// Pages are numbered from 1 in the key, so the first page's layout is stored under the form name
// followed by 1. Without tabs the bare form name is used.
QString SummaryWindowBase::layoutKey() const
{
    return formName() + (tabPages ? QString::number(page() + 1) : QString());
}

// An empty query clears the grid while the columns and layout switch to the active page, and
// printing is refused until the next successful run.
void SummaryWindowBase::clearResult()
{
    summarised_ = false;
    setList(pageColumns(), ListQuery{}, layoutKey());
    setStatusText(QString());
}

void SummaryWindowBase::pageChanged()
{
    clearResult();
}

bool SummaryWindowBase::BtnSumClick()
{
    if (summarising_) // pressed again while the last one runs
        return false;
    summarising_ = true;
    // Resets the flag on every way out, including cancel and exceptions; otherwise one failed run
    // would block the button for good.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{summarising_};
    try {
        const std::optional<PrintTable> rows = ComputeInBackground<PrintTable>(
            this, database(), QStringLiteral("正在汇总数据，请稍候……"),
            [work = summarise()](Database &db, TaskProgress &) { return work(db); });
        if (!rows)
            return false; // cancelled: the last result stays
        model()->setColumns(pageColumns());
        model()->setQuery(sheet_->publish(*rows));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return false;
    }
    summarised_ = true;
    // An empty result has no first key to select.
    if (model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
    setStatusText(QStringLiteral("共 %1 条记录").arg(model()->rowCount()));
    summarised();
    return true;
}

// Printing and template design both pass these fields, so a template finds the same two date names
// in either case.
PrintTable SummaryWindowBase::params() const
{
    PrintTable t;
    t.single = true;
    t.set(QStringLiteral("beginDate"), dtFrom->date().toString(QStringLiteral("yyyy-MM-dd")));
    t.set(QStringLiteral("endDate"), dtTo->date().toString(QStringLiteral("yyyy-MM-dd")));
    return t;
}

void SummaryWindowBase::BtnPrintClick(const QString &mode)
{
    if (!summarised_) {
        Notice(QStringLiteral("请先汇总数据然后再打印输出！"), 1);
        return;
    }
    PrintByTemplate(database(), templateGroup(), PrintTable::fromList(*model()), mode, params(), this);
}

// Unlike printing, this needs no finished summary, so a template can be designed while the grid is
// empty.
void SummaryWindowBase::BtnDesignClick()
{
    ManageTemplates(database(), templateGroup(), newTemplateName(), params(), PrintTable::fromList(*model()), this);
}
