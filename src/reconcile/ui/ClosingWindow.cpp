/*
 * Lists the fund accounts with their current and last closed periods, and closes or reopens
 * periods from there. The commands that close or reopen one account take the grid's current row,
 * read that account's period from the database, ask, and hand the same period to ClosingService,
 * so the period the user confirmed is the one acted on. The service's message is shown through
 * Notice, and runQuery then reloads the list around the same account. Closing all accounts needs
 * no selected row, and opening a book leaves the list as it is.
 */
#include "ClosingWindow.h"

#include "app/ChildWindows.h"
#include "data/Session.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/Notice.h"
#include "funds/AccountPeriod.h"
#include "funds/AccountService.h"
#include "funds/ui/BankBookWindow.h"
#include "funds/ui/CashBookWindow.h"
#include "reconcile/ClosingService.h"

#include <QLabel>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString dayText(QDate d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

ClosingWindow::ClosingWindow(Database &db, QWidget *parent) : ListWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("期末结帐"));
    // The inherited actions are hidden, not removed. tbClose stays visible and is also the anchor
    // before which the window's own actions are inserted.
    for (QAction *a : {tbAdd, tbEdit, tbDel, tbSave, tbView, tbQuery, tbPrint, tbExport})
        a->setVisible(false);
    tbCheckOut = new QAction(QStringLiteral("  本期结帐 "), this);
    tbCheckOutAll = new QAction(QStringLiteral("全部结账"), this);
    tbCheckOutAll->setToolTip(QStringLiteral("全部账户都结账到下一帐期"));
    tbReopen = new QAction(QStringLiteral("反结帐"), this);
    tbBook = new QAction(QStringLiteral("查看账簿"), this);
    tbBook->setToolTip(QStringLiteral("查看当前账户的日记账"));
    // insertAction places each action directly before tbClose, so the order in this list is the
    // order on the toolbar. The separator added afterwards lands between tbBook and tbClose.
    for (QAction *a : {tbCheckOut, tbCheckOutAll, tbReopen, tbBook})
        toolBar()->insertAction(tbClose, a);
    toolBar()->insertSeparator(tbClose);
    tbClose->setText(QStringLiteral("关 闭"));
    tbClose->setToolTip(QStringLiteral("关闭窗口"));

    connect(tbCheckOut, &QAction::triggered, this, &ClosingWindow::BtnCheckOutClick);
    connect(tbCheckOutAll, &QAction::triggered, this, &ClosingWindow::BtnCheckOutAllClick);
    connect(tbReopen, &QAction::triggered, this, &ClosingWindow::BtnReopenClick);
    connect(tbBook, &QAction::triggered, this, &ClosingWindow::BtnBookClick);
    // Activating a row opens a book, the one row command here that changes no period, so an
    // accidental activation cannot close anything.
    connect(grid(), &ListGrid::rowActivated, this, &ClosingWindow::BtnBookClick);

    auto *notes = new QWidget(this);
    auto *v = new QVBoxLayout(notes);
    for (const QString &text : {QStringLiteral("注意：已结帐的账期不允许增加新凭证，也不允许修改原有凭证。如发现错误，可反结帐。"),
                                QStringLiteral("反结账后您可以对出现问题的凭证进行冲销但不允许删除凭证，并可在该帐期增加凭证！")}) {
        auto *l = new QLabel(text, notes);
        l->setStyleSheet(QStringLiteral("color: blue;"));
        v->addWidget(l);
    }
    // The cast is unchecked: it relies on the base class having installed a QVBoxLayout. Index 1
    // puts the notes below the layout's first item.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, notes);

    setList({ListColumn::recNo(), ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("账户名称"), 150),
             ListColumn::of(ColumnKind::Date, QStringLiteral("begin_date"), QStringLiteral("启用日期"), 90, Qt::AlignHCenter),
             ListColumn::of(ColumnKind::Integer, QStringLiteral("account_year"), QStringLiteral("当前账期 年度"), 90, Qt::AlignHCenter),
             ListColumn::of(ColumnKind::Integer, QStringLiteral("account_month"), QStringLiteral("当前账期 月份"), 90, Qt::AlignHCenter),
             ListColumn::of(ColumnKind::Integer, QStringLiteral("account_year_last"), QStringLiteral("上期 年度"), 80, Qt::AlignHCenter),
             ListColumn::of(ColumnKind::Integer, QStringLiteral("account_month_last"), QStringLiteral("上期 月份"), 80, Qt::AlignHCenter),
             ListColumn::of(ColumnKind::DateTime, QStringLiteral("last_date"), QStringLiteral("上次结帐日期"), 140, Qt::AlignHCenter)},
            AccountService::ListQueryOf(AccountService::Filter::All), kFormName);
    // The row commands return silently without a current row, so the first account is selected at
    // once. An empty list is left without a selection.
    if (model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
}

// Reloads the list and tries to return to the given account. If no row is current after that, for
// example because the account is no longer listed, the first row is selected so that the row
// commands keep working.
void ClosingWindow::runQuery(const QString &locateId)
{
    requery(locateId);
    if (grid()->currentRow() < 0 && model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
}

// Closes the selected account's period after one or two questions. Refusing either of them reloads
// the list and leaves before closeAccount is reached, so nothing is closed.
void ClosingWindow::BtnCheckOutClick()
{
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    const QString id = model()->keyAt(row);
    const QString name = model()->value(row, QStringLiteral("bank_name")).toString();
    ClosingService s(database());
    try {
        const AccountPeriod p = AccountPeriodRange(database(), id);
        const QString number = ClosingService::PeriodNumber(p.year, p.month);
        // The four-string arg() fills all places in a single pass, so a "%2" inside an account
        // name stays as it is and is not replaced by the period number.
        QString ask = QStringLiteral("您真的要对账户：%1 的第%2期进行结帐处理？\n\n结帐账期：%3 ~ %4\n\n"
                                     "结账后该帐期内的日记账凭证将不允许修改！")
                          .arg(name, number, dayText(p.range.start), dayText(p.range.end));
        // Today's date comes from the database server, so a wrong clock on the workstation does
        // not affect this check. An empty result means there is nothing to warn about; otherwise
        // the text is appended to the question and the icon becomes a warning.
        const QString early = ClosingService::EarlyClosingWarning(p, database().ServerNow().date());
        if (!early.isEmpty())
            ask += QStringLiteral("\n\n") + early;
        const auto icon = early.isEmpty() ? QMessageBox::Information : QMessageBox::Warning;
        QMessageBox box(icon, QStringLiteral("提示信息"), ask, QMessageBox::Ok | QMessageBox::Cancel, this);
        // Cancel is the default button, so pressing Enter by reflex does not close the period.
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Ok) {
            runQuery(id); // the period may just have been filled in
            return;
        }
        // The count is taken only after the first confirmation. With 0 unaudited vouchers the
        // second question is skipped; with 3, for example, answering anything but Yes gives up the
        // closing altogether, not just the auditing.
        const int unaudited = s.unauditedInPeriod(id, p);
        if (unaudited > 0
            && QMessageBox::warning(this, QStringLiteral("提示信息"),
                                    QStringLiteral("账户：%1 第%2期有%3个凭证未审核，是否自动进行审核？").arg(name, number).arg(unaudited),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                   != QMessageBox::Yes) {
            runQuery(id);
            return;
        }
        const ClosingService::Outcome done = s.closeAccount(id, p, CurrentSession().OperatorName);
        Notice(done.message, 1);
    } catch (const DbError &) {
        // Reached when the period lookup, the count or the closing itself throws. The list is
        // still reloaded below, so the grid shows what the database now holds.
        Notice(QStringLiteral("结帐失败，请检查数据！"), 1);
    }
    runQuery(id);
}

void ClosingWindow::BtnCheckOutAllClick()
{
    if (model()->rowCount() == 0)
        return;
    if (QMessageBox::information(this, QStringLiteral("提示信息"),
                                 QStringLiteral("您真的要对所有账户进行结账处理（结账并设置当前帐期为下一帐期）？\n\n"
                                                "结账后当前帐期内的日记账凭证将不允许修改！"),
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // The key is kept before the accounts are closed, so that the reload can return to the row the
    // user was on.
    const QString id = grid()->currentKey();
    Notice(ClosingService(database()).closeAll(CurrentSession().OperatorName).message, 1);
    runQuery(id);
}

void ClosingWindow::BtnReopenClick()
{
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    const QString id = model()->keyAt(row);
    const QString name = model()->value(row, QStringLiteral("bank_name")).toString();
    try {
        const AccountPeriod p = AccountPeriodRange(database(), id);
        const QString ask = QStringLiteral("您真的要对账户：%1 的第%2期进行反结帐处理？\n\n结帐账期：%3 ~ %4\n\n"
                                           "反结账后您可以对出现问题的凭证进行冲销，并可在该帐期增加凭证！")
                                .arg(name, ClosingService::PeriodNumber(p.year, p.month), dayText(p.range.start),
                                     dayText(p.range.end));
        if (QMessageBox::information(this, QStringLiteral("提示信息"), ask, QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Cancel)
            != QMessageBox::Ok) {
            // Reloaded even after a refusal, for the same reason as when closing: looking up the
            // period may have filled it in.
            runQuery(id);
            return;
        }
        Notice(ClosingService(database()).reopen(id, p).message, 1);
    } catch (const DbError &) {
        Notice(QStringLiteral("结帐失败，请检查数据！"), 1);
    }
    runQuery(id);
}

void ClosingWindow::BtnBookClick()
{
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    Database &db = database();
    // Only the exact text "0" leads to the cash book; any other value, an empty one included,
    // opens the bank book. The lambdas capture the Database object behind db, not this window, so
    // that object has to exist when they run.
    if (model()->value(row, QStringLiteral("is_bank")).toString() != u"0")
        OpenChildWindow(BankBookWindow::kFormName, [&db] { return new BankBookWindow(db); }, ChildKind::Report);
    else
        OpenChildWindow(CashBookWindow::kFormName, [&db] { return new CashBookWindow(db); }, ChildKind::Report);
}
