/*
 * Lists the cash counts of a date range and an account, and opens CashCountEditor to add, change
 * or view one. Adding, editing, deleting and the query button all end in runQuery(), which
 * rebuilds the query from the filter controls and then picks the row to select. Viewing changes
 * nothing and so does not query again. The editor runs through the replaceable runDialog hook, and
 * deletion goes to CashCountService directly.
 */
#include "CashCountListWindow.h"

#include "CashCountEditor.h"
#include "framework/ui/DateBox.h"
#include "framework/ui/ListGrid.h"
#include "funds/AccountService.h"
#include "reconcile/CashCountService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>

CashCountListWindow::CashCountListWindow(Database &db, QWidget *parent) : ListWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("现金点验簿"));
    runDialog = [](CashCountEditor &dlg) { return dlg.exec(); };

    tbAdd->setText(QStringLiteral(" 点验现金  "));
    tbAdd->setToolTip(QStringLiteral("增加盘点记录"));
    tbEdit->setText(QStringLiteral("修改记录"));
    tbEdit->setToolTip(QStringLiteral("修改盘点记录"));
    tbDel->setText(QStringLiteral("删除记录"));
    tbDel->setToolTip(QStringLiteral("删除盘点记录"));
    tbView->setToolTip(QStringLiteral("查看盘点详情"));
    tbClose->setText(QStringLiteral("关 闭"));
    tbSave->setVisible(false);
    tbPrint->setVisible(false);

    connect(tbAdd, &QAction::triggered, this, &CashCountListWindow::BtnAddClick);
    connect(tbEdit, &QAction::triggered, this, &CashCountListWindow::BtnEditClick);
    connect(tbDel, &QAction::triggered, this, &CashCountListWindow::BtnDelClick);
    connect(tbView, &QAction::triggered, this, &CashCountListWindow::BtnViewClick);
    connect(tbQuery, &QAction::triggered, this, &CashCountListWindow::BtnQueryClick);
    connect(grid(), &ListGrid::rowActivated, this, &CashCountListWindow::BtnViewClick);

    // Today comes from the database server, so the default range of the last two months does not
    // depend on this computer's clock.
    const QDate today = database().ServerNow().date();
    auto *panel = new QWidget(this);
    dtFrom = NewDateBox(today.addMonths(-2), panel);
    dtTo = NewDateBox(today, panel);
    cbBank = new QComboBox(panel);
    // The first entry carries an empty id, which ListQueryOf() receives when no single account is
    // chosen.
    cbBank->addItem(QStringLiteral("全部"), QString());
    for (const FundAccount &a : AccountService(database()).list(AccountService::Filter::Cash))
        cbBank->addItem(a.bankName, a.id);
    auto *legend = new QLabel(QStringLiteral("红色字体：余额与日记账不一致"), panel);
    legend->setStyleSheet(QStringLiteral("color: red;"));
    auto *h = new QHBoxLayout(panel);
    h->addWidget(new QLabel(QStringLiteral("点验日期："), panel));
    h->addWidget(dtFrom);
    h->addWidget(new QLabel(QStringLiteral("至"), panel));
    h->addWidget(dtTo);
    h->addSpacing(12);
    h->addWidget(new QLabel(QStringLiteral("账户："), panel));
    h->addWidget(cbBank);
    h->addSpacing(20);
    h->addWidget(legend);
    h->addStretch(1);
    // Position 1 puts the filter panel just below the layout's first item. The cast is unchecked
    // and relies on the base window using a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);

    ListColumn bank = ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("账户名称"), 120);
    bank.footerText = QStringLiteral("合计：");
    // Compares the two figures as Money: a journal balance of 500.00 against an ought amount of
    // 450.00 turns the row red, equal figures keep the default look. Both columns must stay in the
    // query for this to work.
    model()->setRowStyler([](const ListModel &m, int row) -> std::optional<RowStyle> {
        const bool agrees = Money::fromDb(m.value(row, QStringLiteral("end_money")))
                         == Money::fromDb(m.value(row, QStringLiteral("ought_money")));
        if (agrees)
            return std::nullopt;
        return RowStyle{QColor(Qt::red), QColor()};
    });
    setList({ListColumn::recNo(), bank,
             ListColumn::of(ColumnKind::DateTime, QStringLiteral("check_date"), QStringLiteral("点验时间"), 140,
                            Qt::AlignHCenter),
             ListColumn::money(QStringLiteral("check_endmoney"), QStringLiteral("点验余额"), 100, false),
             ListColumn::money(QStringLiteral("notin_money"), QStringLiteral("未入账借方金额"), 110, false),
             ListColumn::money(QStringLiteral("notout_money"), QStringLiteral("未入账贷方金额"), 110, false),
             ListColumn::money(QStringLiteral("ought_money"), QStringLiteral("应余额"), 100, false),
             ListColumn::money(QStringLiteral("end_money"), QStringLiteral("日记账余额"), 100, false),
             ListColumn::text(QStringLiteral("note"), QStringLiteral("残币情况"), 160),
             ListColumn::text(QStringLiteral("handleuser_name"), QStringLiteral("点验人"), 80)},
            CashCountService::ListQueryOf(dtFrom->date(), dtTo->date(), QString()), kFormName);
}

// On a database error the method stops before touching the selection.
void CashCountListWindow::runQuery(const QString &locateId)
{
    try {
        model()->setQuery(CashCountService::ListQueryOf(dtFrom->date(), dtTo->date(), cbBank->currentData().toString()));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // The wanted row may be missing, for instance when an edit moved its date out of the range or
    // when it was deleted. The first row is selected then, and an empty list is left without a
    // selection.
    if (!grid()->selectKey(locateId) && model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
}

void CashCountListWindow::BtnQueryClick()
{
    // The key is read before the query is replaced, so the same count stays selected if it is
    // still listed.
    runQuery(grid()->currentKey());
}

void CashCountListWindow::BtnAddClick()
{
    CashCountEditor dlg(database(), QString(), false, this);
    runDialog(dlg);
    // The dialog's result is no guide here, because saving does not close the editor and its close
    // button rejects. A count id, if there is one, points to the new row; otherwise the earlier
    // row is kept.
    runQuery(dlg.countId().isEmpty() ? grid()->currentKey() : dlg.countId());
}

void CashCountListWindow::BtnEditClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    CashCountEditor dlg(database(), id, false, this);
    runDialog(dlg);
    // Runs however the editor was closed, since a save may have happened before that.
    runQuery(id);
}

void CashCountListWindow::BtnViewClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    CashCountEditor dlg(database(), id, true, this);
    runDialog(dlg);
}

void CashCountListWindow::BtnDelClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    // No is the default button, so pressing Enter by reflex deletes nothing.
    if (QMessageBox::warning(this, QStringLiteral("删除记录？"), QStringLiteral("您真的要删除当前现金点验对账记录吗？"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        CashCountService(database()).remove(id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // The deleted key is gone, so none is passed and the selection falls to the first row.
    runQuery(QString());
}
