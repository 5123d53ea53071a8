/*
 * Shows bank statement lines in a grid beside an account tree, and lets the user add, edit, view,
 * delete and import them. Picking a tree node that has a date range copies the range into the date
 * filters. After the first load, runQuery does the reloading and reads the filters and the
 * selected account afresh. Adding, editing and importing rebuild the tree before that reload,
 * because the account comes from the tree's current item. A view-only dialog steps through the
 * grid by calling back into the window as its cursor.
 */
#include "StatementListWindow.h"

#include "ReconcileGrids.h"
#include "data/Lookups.h"
#include "framework/ui/DateBox.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/Notice.h"
#include "funds/ui/AccountTree.h"
#include "reconcile/StatementService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("提示信息");
}

StatementListWindow::StatementListWindow(Database &db, QWidget *parent) : ListWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("银行对账簿"));
    // The default blocks until the dialog closes, and the button handlers count on that: they read
    // the dialog's line id and reload right after runDialog returns.
    runDialog = [](StatementLineEditor &dlg) { return dlg.exec(); };

    tbAdd->setText(QStringLiteral(" 增加对账单 "));
    tbAdd->setToolTip(QStringLiteral("增加银行对账单"));
    tbEdit->setText(QStringLiteral("修改对账单"));
    tbEdit->setToolTip(QStringLiteral("修改当前对账单"));
    tbDel->setText(QStringLiteral("删除对账单"));
    tbDel->setToolTip(QStringLiteral("删除当前对账单"));
    tbView->setText(QStringLiteral("查看对账单"));
    tbView->setToolTip(QStringLiteral("查看对账单详情"));
    tbClose->setText(QStringLiteral("关 闭"));
    tbSave->setVisible(false);
    tbPrint->setVisible(false);
    tbImport = new QAction(QStringLiteral("导入对账单"), this);
    tbImport->setToolTip(QStringLiteral("从银行对账单文件导入对账单"));
    toolBar()->insertAction(tbQuery, tbImport);
    // Read once, at construction: a handler set later does not make the action appear in a window
    // that already exists.
    tbImport->setVisible(bool(importHandler));

    connect(tbAdd, &QAction::triggered, this, &StatementListWindow::BtnAddClick);
    connect(tbEdit, &QAction::triggered, this, &StatementListWindow::BtnEditClick);
    connect(tbDel, &QAction::triggered, this, &StatementListWindow::BtnDelClick);
    connect(tbView, &QAction::triggered, this, &StatementListWindow::BtnViewClick);
    connect(tbQuery, &QAction::triggered, this, &StatementListWindow::BtnQueryClick);
    connect(tbImport, &QAction::triggered, this, &StatementListWindow::BtnImportClick);
    // Activating a row opens it read-only; editing has to be asked for through its own action.
    connect(grid(), &ListGrid::rowActivated, this, &StatementListWindow::BtnViewClick);

    // The menu holds the same actions as the tool bar, so each entry runs the handler connected
    // above and needs no connection of its own.
    grid()->setContextMenu({{QStringLiteral("增加对账单"), tbAdd},
                            {QStringLiteral("修改对账单"), tbEdit},
                            {QStringLiteral("删除对账单"), tbDel},
                            {QStringLiteral("查看对账单"), tbView}});

    // The default range follows the database server's clock, not this machine's. addMonths falls
    // back to the month's last day where needed: 30 April gives 28 or 29 February as the start.
    const QDate today = database().ServerNow().date();
    auto *panel = new QWidget(this);
    dtFrom = NewDateBox(today.addMonths(-2), panel);
    dtTo = NewDateBox(today, panel);
    cbSummary = new QComboBox(panel);
    // The first entry is the one shown at the start. runQuery passes the combo's text on as it
    // stands, so this entry reaches BookQueryOf as the literal 全部.
    cbSummary->addItem(QStringLiteral("全部"));
    cbSummary->addItems(RefcodeValues(database(), QStringLiteral("常用摘要")));
    cbSummary->setMinimumWidth(120);
    edtClient = new QLineEdit(panel);
    KeepOwnEnter(edtClient); // Enter runs the query
    connect(edtClient, &QLineEdit::returnPressed, this, &StatementListWindow::BtnQueryClick);
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), panel);
    connect(btnQuery, &QPushButton::clicked, this, &StatementListWindow::BtnQueryClick);
    // Legend for the tick column. It uses the same two standard icons as TickColumn, so a change
    // there has to be made here as well.
    auto *unticked = new QLabel(panel);
    unticked->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(16, 16));
    auto *ticked = new QLabel(panel);
    ticked->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
    auto *h = new QHBoxLayout(panel);
    h->addWidget(new QLabel(QStringLiteral("发生日期："), panel));
    h->addWidget(dtFrom);
    h->addWidget(new QLabel(QStringLiteral("至"), panel));
    h->addWidget(dtTo);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("摘要："), panel));
    h->addWidget(cbSummary);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("对方单位："), panel));
    h->addWidget(edtClient);
    h->addWidget(btnQuery);
    h->addSpacing(20);
    h->addWidget(unticked);
    h->addWidget(new QLabel(QStringLiteral("未勾对（未达账）"), panel));
    h->addWidget(ticked);
    h->addWidget(new QLabel(QStringLiteral("已勾对"), panel));
    h->addStretch(1);

    // The grid moves beside the account tree, under the filters.
    tvAccount = new QTreeWidget(this);
    tvAccount->setHeaderHidden(true);
    tvAccount->setMinimumWidth(170);
    connect(tvAccount, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { nodeChanged(node); });
    // The cast is unchecked and relies on the base window having a QVBoxLayout. The grid leaves
    // that layout first, then joins the right-hand pane, and the splitter goes in at index 1,
    // behind the layout's first item.
    auto *box = static_cast<QVBoxLayout *>(layout());
    box->removeWidget(grid());
    auto *right = new QWidget(this);
    auto *rbox = new QVBoxLayout(right);
    rbox->setContentsMargins(0, 0, 0, 0);
    rbox->addWidget(panel);
    rbox->addWidget(grid(), 1);
    auto *split = new QSplitter(this);
    split->addWidget(tvAccount);
    split->addWidget(right);
    // Pane 1, the filters and grid, takes the extra width when the window grows, while the tree
    // keeps about its 190 pixels.
    split->setStretchFactor(1, 1);
    split->setSizes({190, 800});
    box->insertWidget(1, split, 1);

    ListColumn bank = ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("账户名称"), 120);
    bank.footerText = QStringLiteral("合计：");
    // A credit balance is negative and the grid draws negative money red.
    ListColumn balance = ListColumn::money(QStringLiteral("end_money"), QStringLiteral("余额"), 100, false);
    // The first load uses the default dates with no summary, client or account. That matches the
    // tree's starting selection, its first top-level node, so no second query is needed after
    // buildTree.
    setList({ListColumn::recNo(), TickColumn(style()), bank, ListColumn::text(QStringLiteral("summary"), QStringLiteral("摘要"), 160),
             ListColumn::of(ColumnKind::Date, QStringLiteral("inout_date"), QStringLiteral("发生日期"), 90, Qt::AlignHCenter),
             ListColumn::text(QStringLiteral("io_name"), QStringLiteral("方向"), 40, Qt::AlignHCenter),
             ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额")),
             ListColumn::money(QStringLiteral("out_money"), QStringLiteral("贷方金额")), balance,
             ListColumn::text(QStringLiteral("pay_type"), QStringLiteral("结算方式"), 90),
             ListColumn::text(QStringLiteral("invoice_no"), QStringLiteral("结算号"), 100),
             ListColumn::text(QStringLiteral("client_name"), QStringLiteral("对方单位"), 150),
             ListColumn::text(QStringLiteral("note"), QStringLiteral("备注"), 150),
             ListColumn::text(QStringLiteral("handleuser_name"), QStringLiteral("制单人"), 70, Qt::AlignHCenter)},
            StatementService::BookQueryOf({dtFrom->date(), dtTo->date(), QString(), QString(), QString()}),
            kFormName);
    buildTree();
}

// Refills the tree and restores the selection without reloading the grid; callers that need fresh
// rows call runQuery afterwards.
void StatementListWindow::buildTree()
{
    // A rebuild comes back to the node that was selected.
    const AccountNode was = AccountNodeOf(tvAccount->currentItem());
    // With signals on, the selection changes below would reach nodeChanged, which would overwrite
    // the user's dates with the node's range and run a query in the middle of the rebuild.
    tvAccount->blockSignals(true);
    try {
        // The journals' tree (years of the vouchers), widened to the years of
        // the statement lines.
        StatementService s(database());
        // An account without a result from yearsOf keeps just the nodes BuildAccountTree gave it.
        for (const AccountYears &a : BuildAccountTree(tvAccount, database(), QStringLiteral("1")))
            if (const auto years = s.yearsOf(a.account.id)) {
                EnsureYearNode(tvAccount, a.account.id, years->first);
                EnsureYearNode(tvAccount, a.account.id, years->second);
            }
    } catch (const DbError &e) {
        // The error is handled here so that the code below still runs: a selection is made from
        // whatever nodes exist and the signals are switched on again.
        QMessageBox::critical(this, kTitle, e.message());
    }
    // The range is part of the search because one account has several nodes, for instance one per
    // year. If the node is gone, the selection falls back to the first top-level item.
    QTreeWidgetItem *select = was.accountId.isEmpty() ? nullptr : FindAccountNode(tvAccount, was.accountId, was.range);
    tvAccount->setCurrentItem(select ? select : tvAccount->topLevelItem(0));
    tvAccount->blockSignals(false);
}

QString StatementListWindow::selectedAccount() const
{
    return AccountNodeOf(tvAccount->currentItem()).accountId;
}

void StatementListWindow::nodeChanged(QTreeWidgetItem *node)
{
    // A node without a range leaves the dates as they are, so moving from one account to another
    // keeps the period the user chose.
    if (const AccountNode n = AccountNodeOf(node); n.range) {
        dtFrom->setDate(n.range->start);
        dtTo->setDate(n.range->end);
    }
    runQuery(grid()->currentKey());
}

// Reloads the grid from the current filters, then selects the row with locateId. If that row is
// not in the result, or the id is empty, the first row is selected; an empty result selects
// nothing. On a database error the message is shown and no selection is attempted.
void StatementListWindow::runQuery(const QString &locateId)
{
    try {
        model()->setQuery(StatementService::BookQueryOf(
            {dtFrom->date(), dtTo->date(), cbSummary->currentText(), edtClient->text(), selectedAccount()}));
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    if (!grid()->selectKey(locateId) && model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
}

void StatementListWindow::BtnQueryClick()
{
    runQuery(grid()->currentKey());
}

void StatementListWindow::BtnAddClick()
{
    StatementLineEditor dlg(database(), QString(), false, selectedAccount(), this);
    runDialog(dlg);
    buildTree(); // a line may open a new year
    // lineId stays empty when the dialog closed without saving, and then the current row is kept.
    // A saved line that falls outside the filters is not found, so runQuery selects the first row.
    runQuery(dlg.lineId().isEmpty() ? grid()->currentKey() : dlg.lineId());
}

void StatementListWindow::BtnEditClick()
{
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    const QString id = model()->keyAt(row);
    // A reconciled line (check_state 1) is refused before any dialog is made. The state comes from
    // the loaded row, not from a new read of the database.
    if (model()->value(row, QStringLiteral("check_state")).toString() == u"1") {
        QMessageBox::information(this, kTitle, QStringLiteral("当前记录已对账，无法进行修改！"));
        return;
    }
    StatementLineEditor dlg(database(), id, false, QString(), this);
    runDialog(dlg);
    buildTree();
    runQuery(id);
}

void StatementListWindow::BtnViewClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    StatementLineEditor dlg(database(), id, true, QString(), this);
    // The window is both cursor and owner: previous and next in the dialog move this grid's
    // current row, so on closing the grid stands on the line last viewed.
    dlg.setCursor(this, this);
    runDialog(dlg);
}

void StatementListWindow::BtnDelClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    // No is the default button, so a stray Enter deletes nothing.
    if (QMessageBox::warning(this, QStringLiteral("删除记录？"),
                             QStringLiteral("您真的当前银行对账记录吗？（删除后不可回退，请慎重操作！）"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    StatementService::Result r;
    try {
        r = StatementService(database()).remove(id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    if (!r.ok())
        Notice(r.message, 2);
    // The grid still holds the old rows here, so the neighbour can be found before the reload.
    // With rows A, B, C, deleting B moves to C. Deleting C cannot move down and returns C's own
    // id, so the move goes up to B.
    runQuery(grid()->moveCurrentRow(1) == id ? grid()->moveCurrentRow(-1) : grid()->currentKey());
}

void StatementListWindow::BtnImportClick()
{
    if (!importHandler)
        return;
    // The handler returns true when it added lines; otherwise the tree and grid are left alone.
    if (importHandler(this, database(), selectedAccount())) {
        buildTree(); // new lines may open new years
        runQuery(grid()->currentKey());
    }
}

// Called by the view dialog. It moves the visible selection as well as returning the id, so grid
// and dialog stay on the same line.
QString StatementListWindow::previousLineId()
{
    return grid()->moveCurrentRow(-1);
}

QString StatementListWindow::nextLineId()
{
    return grid()->moveCurrentRow(1);
}
