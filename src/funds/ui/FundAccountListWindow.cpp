/*
 * Lists the cash and bank accounts and offers to add, edit, delete, enable, disable and print
 * them. The radio buttons choose the filter, and runQuery reads the list again with it and puts
 * the cursor back on a given account. The commands follow one pattern: take the key of the current
 * row, let the service or an editor dialog do the work, then run the query again so the grid shows
 * what is stored.
 */
#include "FundAccountListWindow.h"

#include "BankAccountEditor.h"
#include "CashAccountEditor.h"
#include "data/Lookups.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/Notice.h"

#include <QButtonGroup>
#include <memory>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

FundAccountListWindow::FundAccountListWindow(Database &db, QWidget *parent) : ListWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("资金账户管理"));
    // Adding and editing both run their dialog through this function, so replacing it changes
    // both.
    runDialog = [](FundAccountEditor &dlg) { return dlg.exec(); };

    // Commands of the base window that have no use here are hidden, not removed: tbSave still
    // marks the place where the enable and disable commands are inserted below.
    tbAdd->setVisible(false);
    tbSave->setVisible(false);
    tbView->setVisible(false);
    tbQuery->setVisible(false);
    tbExport->setVisible(false);
    tbAddCash = new QAction(QStringLiteral("增加现金账户"), this);
    tbAddBank = new QAction(QStringLiteral("增加银行账户"), this);
    // insertAction puts an action before the given one, so the order becomes cash, bank, edit.
    toolBar()->insertAction(tbEdit, tbAddCash);
    toolBar()->insertAction(tbEdit, tbAddBank);
    tbEdit->setText(QStringLiteral("修改账户"));
    tbDel->setText(QStringLiteral("删除账户"));
    tbEnable = new QAction(QStringLiteral("启用账户"), this);
    tbDisable = new QAction(QStringLiteral("停用账户"), this);
    toolBar()->insertAction(tbSave, tbEnable);
    toolBar()->insertAction(tbSave, tbDisable);

    connect(tbAddCash, &QAction::triggered, this, [this] { addAccount(false); });
    connect(tbAddBank, &QAction::triggered, this, [this] { addAccount(true); });
    connect(tbEdit, &QAction::triggered, this, &FundAccountListWindow::BtnEditClick);
    connect(grid(), &ListGrid::rowActivated, this, &FundAccountListWindow::BtnEditClick);
    connect(tbDel, &QAction::triggered, this, &FundAccountListWindow::BtnDelClick);
    connect(tbEnable, &QAction::triggered, this, [this] { setEnabledState(true); });
    connect(tbDisable, &QAction::triggered, this, [this] { setEnabledState(false); });
    connect(tbPrintDirect, &QAction::triggered, this, [this] { print(ListPrintAction::Print); });
    connect(tbPrintPreview, &QAction::triggered, this, [this] { print(ListPrintAction::Preview); });
    connect(tbPrintDesign, &QAction::triggered, this, [this] { print(ListPrintAction::Design); });

    auto *panel = new QWidget(this);
    rbAll = new QRadioButton(QStringLiteral("全部账户"), panel);
    rbCash = new QRadioButton(QStringLiteral("现金账户"), panel);
    rbBank = new QRadioButton(QStringLiteral("银行账户"), panel);
    rbAll->setChecked(true);
    auto *group = new QButtonGroup(panel);
    auto *h = new QHBoxLayout(panel);
    for (QRadioButton *rb : {rbAll, rbCash, rbBank}) {
        group->addButton(rb);
        h->addWidget(rb);
        // clicked comes once per user choice, while toggled would also come from the button being
        // switched off and run the query twice. The current key is passed on, so the cursor stays
        // on its account if the new filter still shows it.
        connect(rb, &QRadioButton::clicked, this, [this] { runQuery(grid()->currentKey()); });
    }
    auto *note = new QLabel(QStringLiteral("注意：点击“停用账户”后，增加新凭证时无法选择该账户，账户以前的凭证可正常查看。"), panel);
    note->setStyleSheet(QStringLiteral("color: blue;"));
    h->addSpacing(20);
    h->addWidget(note, 1);
    // The cast relies on the base window having a vertical box layout; position 1 puts the panel
    // below its first item.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);

    ListColumn state = ListColumn::of(ColumnKind::Icon, QStringLiteral("state"), QString(), 30, Qt::AlignHCenter);
    // The icons and their tips are looked up by the stored state, so both maps need the same keys.
    state.icons = {{QStringLiteral("1"), style()->standardIcon(QStyle::SP_DialogApplyButton)},
                   {QStringLiteral("0"), style()->standardIcon(QStyle::SP_DialogCancelButton)}};
    state.iconTips = {{QStringLiteral("1"), QStringLiteral("有效")}, {QStringLiteral("0"), QStringLiteral("已停用")}};
    ListColumn holder = ListColumn::text(QStringLiteral("account_name"), QStringLiteral("单位名/开户名"), 180);
    holder.footerText = QStringLiteral("合计：");
    // The first query has to match the radio button checked above, which is the one for all
    // accounts.
    setList({ListColumn::recNo(), state, ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("账户名称"), 150),
             ListColumn::of(ColumnKind::Date, QStringLiteral("begin_date"), QStringLiteral("启用日期"), 90, Qt::AlignHCenter),
             holder, ListColumn::ledger(QStringLiteral("begin_money"), QStringLiteral("期初余额")),
             ListColumn::of(ColumnKind::Integer, QStringLiteral("account_year"), QStringLiteral("当前帐期(年份)"), 100),
             ListColumn::of(ColumnKind::Integer, QStringLiteral("account_month"), QStringLiteral("当前帐期(月份)"), 100),
             ListColumn::text(QStringLiteral("opening_bank"), QStringLiteral("开户银行"), 130),
             ListColumn::text(QStringLiteral("bank_no"), QStringLiteral("帐号"), 150),
             ListColumn::text(QStringLiteral("currency_name"), QStringLiteral("币种"), 60)},
            AccountService::ListQueryOf(AccountService::Filter::All), kFormName);
    locate(QString());
}

AccountService::Filter FundAccountListWindow::filter() const
{
    if (rbCash->isChecked())
        return AccountService::Filter::Cash;
    if (rbBank->isChecked())
        return AccountService::Filter::Bank;
    return AccountService::Filter::All;
}

// After a database error the cursor is left alone. Otherwise locate has to follow the query, since
// it looks for the key among the new rows.
void FundAccountListWindow::runQuery(const QString &locateId)
{
    try {
        model()->setQuery(AccountService::ListQueryOf(filter()));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    locate(locateId);
}

// Falls back to the first row when the account is not in the list, for example after it was
// deleted or when a cash account was current and the filter changed to bank. An empty list selects
// nothing.
void FundAccountListWindow::locate(const QString &id)
{
    if (!grid()->selectKey(id) && model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
}

void FundAccountListWindow::addAccount(bool bank)
{
    // Owned here in spite of the parent, so the dialog is gone when the method ends and does not
    // pile up under the window.
    std::unique_ptr<FundAccountEditor> dlg;
    if (bank)
        dlg = std::make_unique<BankAccountEditor>(database(), this);
    else
        dlg = std::make_unique<CashAccountEditor>(database(), this);
    dlg->prepare(QString());
    runDialog(*dlg);
    // Runs whatever the dialog returned: after saving with the option to continue, the user may
    // leave through the close button, and the accounts saved by then must still appear.
    runQuery(dlg->accountId());
}

void FundAccountListWindow::BtnEditClick()
{
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    const QString id = model()->keyAt(row);
    // Anything but "0" opens the bank dialog, so an account with a blank flag is treated as a bank
    // account.
    const bool bank = model()->value(row, QStringLiteral("is_bank")).toString() != u"0";
    std::unique_ptr<FundAccountEditor> dlg;
    if (bank)
        dlg = std::make_unique<BankAccountEditor>(database(), this);
    else
        dlg = std::make_unique<CashAccountEditor>(database(), this);
    // prepare fills the inputs first; the lock then only disables the opening balance that is
    // already shown. If the voucher check fails with a database error, the dialog is never opened.
    dlg->prepare(QStringLiteral("1"), id);
    try {
        if (AccountHasVouchers(database(), id))
            dlg->lockOpenings();
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // Editing has no option to continue, so a dialog that was not accepted has stored nothing and
    // the list can stay as it is.
    if (runDialog(*dlg) == QDialog::Accepted)
        runQuery(id);
}

// Vouchers are checked before the question, so the user is not asked to confirm something that
// cannot be done. The question defaults to No. The service can still refuse, and its message is
// then shown.
void FundAccountListWindow::BtnDelClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    try {
        if (AccountHasVouchers(database(), id)) {
            QMessageBox::information(this, QStringLiteral("提示信息"),
                                     QStringLiteral("该资金账户已经有日记账记录，无法删除！如确需删除需要先删除相应的凭证记录。"));
            return;
        }
        if (QMessageBox::information(this, QStringLiteral("提示信息"), QStringLiteral("您真的要删除当前资金账户吗？"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return;
        const AccountService::Result r = AccountService(database()).remove(id);
        if (!r.ok()) {
            QMessageBox::information(this, QStringLiteral("提示信息"), r.message);
            return;
        }
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // The deleted account cannot be found again, so no key is given and the cursor goes to the
    // first row.
    runQuery();
}

// Distinguishes two failures: a database error gives a general notice without its details, while a
// refusal by the service shows the reason it returned. In both cases the list is not read again.
void FundAccountListWindow::setEnabledState(bool enable)
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    AccountService s(database());
    AccountService::Result r;
    try {
        r = enable ? s.enable(id) : s.disable(id);
    } catch (const DbError &) {
        Notice(enable ? QStringLiteral("启用账户失败，请关闭窗口重新操作！") : QStringLiteral("停用账户失败，请关闭窗口重新操作！"), 0);
        return;
    }
    if (!r.ok()) {
        QMessageBox::information(this, QStringLiteral("提示信息"), r.message);
        return;
    }
    Notice(enable ? QStringLiteral("启用账户成功！") : QStringLiteral("停用账户成功！该账户无法再录入日记账。"), 1);
    // Reading again updates the state icon, and the key keeps the cursor on the same account.
    runQuery(id);
}

void FundAccountListWindow::print(ListPrintAction action)
{
    // Print, preview and design differ only in the action. The request takes the list's own model,
    // which holds the rows of the chosen filter.
    ListPrintRequest r;
    r.action = action;
    r.group = kFormName;
    r.designTitle = QStringLiteral("资金账户信息打印模板");
    r.model = model();
    PrintList(this, database(), r);
}
