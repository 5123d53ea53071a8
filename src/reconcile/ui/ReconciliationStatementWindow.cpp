/*
 * Runs a window with two stacked pages: a list with one row per bank account, and the statement of
 * a single account with its four lists of outstanding items. The account box picks the page: an
 * empty id means the list, and a change of account or a press of the query button goes through
 * BtnQueryClick. That reads a statement into shown_, from which the detail page is drawn and which
 * printing and export reuse. While shown_ is empty, those two read a statement for the list's
 * current row instead. Database errors while reading a statement are reported in a message box.
 */
#include "ReconciliationStatementWindow.h"

#include "reconcile/ReconciliationStatementOutput.h"
#include "data/Session.h"
#include "framework/ui/DateBox.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/Notice.h"
#include "framework/ui/XlsxFile.h"
#include "funds/AccountService.h"
#include "funds/VoucherPresets.h"
#include "funds/ui/VoucherWindow.h"
#include "print/ui/TemplateManagerDialog.h"
#include "reconcile/ui/StatementLineEditor.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
using K = OutstandingKind;
const QString kTitle = QStringLiteral("提示信息");

// The two adjusted balances share a title and are told apart only by their keys, books_adjusted
// and bank_adjusted. The agreement key is also read by the row styler and by showSummary, so
// renaming it here means changing it there too.
QList<ListColumn> summaryColumns()
{
    return {ListColumn::recNo(),
            ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("银行账户"), 110),
            ListColumn::text(QStringLiteral("agreement"), QStringLiteral("是否相符"), 60, Qt::AlignHCenter),
            ListColumn::money(QStringLiteral("journal_balance"), QStringLiteral("日记账余额"), 90, false),
            ListColumn::money(QStringLiteral("bank_received"), QStringLiteral("加：银行已收"), 85, false),
            ListColumn::money(QStringLiteral("bank_paid"), QStringLiteral("减：银行已付"), 85, false),
            ListColumn::money(QStringLiteral("books_adjusted"), QStringLiteral("调节后余额"), 95, false),
            ListColumn::money(QStringLiteral("statement_balance"), QStringLiteral("对账单余额"), 90, false),
            ListColumn::money(QStringLiteral("books_received"), QStringLiteral("加：企业已收"), 85, false),
            ListColumn::money(QStringLiteral("books_paid"), QStringLiteral("减：企业已付"), 85, false),
            ListColumn::money(QStringLiteral("bank_adjusted"), QStringLiteral("调节后余额"), 95, false),
            ListColumn::money(QStringLiteral("difference"), QStringLiteral("差额"), 80, false),
            ListColumn::text(QStringLiteral("bank_no"), QStringLiteral("银行账号"), 140)};
}

// One layout serves the four item lists, whether their rows come from the journal or from the
// bank.
QList<ListColumn> itemColumns()
{
    return {ListColumn::recNo(32),
            ListColumn::of(ColumnKind::Date, QStringLiteral("inout_date"), QStringLiteral("日期"), 86, Qt::AlignHCenter),
            ListColumn::text(QStringLiteral("summary"), QStringLiteral("摘要"), 130),
            ListColumn::text(QStringLiteral("invoice_no"), QStringLiteral("结算号"), 80),
            ListColumn::money(QStringLiteral("amount"), QStringLiteral("金额"), 95),
            ListColumn::text(QStringLiteral("late_note"), QStringLiteral("说明"), 130)};
}

QString figure(const QString &caption, Money m)
{
    return caption + QStringLiteral("：") + m.toGroupedString();
}
} // namespace

ReconciliationStatementWindow::ReconciliationStatementWindow(Database &db, QWidget *parent)
    : ListWindowBase(db, parent), pages_(new QStackedWidget(this))
{
    setWindowTitle(QStringLiteral("银行存款余额调节表"));
    // The suggested name needs shown_: it joins account and cut-off, ending in 20240331 for 31
    // March 2024. When exporting from the list, shown_ is empty and no name is suggested.
    askExportFile = [this] {
        return AskXlsxPath(this, QStringLiteral("请输入导出Excel文件名"),
                           shown_ ? QStringLiteral("银行存款余额调节表-%1-%2").arg(shown_->accountName,
                                                                               shown_->cutoff.toString(QStringLiteral("yyyyMMdd")))
                                  : QString());
    };
    // The item grids look up openVoucher and openLine at the moment of a double-click, so
    // replacing either one after construction takes effect.
    openVoucher = [this](const QString &id) { OpenVoucherWindow(this, database(), ViewVoucherParams(id, QStringLiteral("1"))); };
    openLine = [this](const QString &id) {
        StatementLineEditor dlg(database(), id, true, QString(), this);
        dlg.exec();
    };
    for (QAction *a : {tbAdd, tbEdit, tbDel, tbSave})
        a->setVisible(false);
    tbView->setText(QStringLiteral("查看调节表"));
    // This must come before the connect below: it cuts the existing links from the export action
    // to this window, and would cut the new one as well.
    disconnect(tbExport, &QAction::triggered, this, nullptr);
    connect(tbExport, &QAction::triggered, this, &ReconciliationStatementWindow::BtnExportStatementClick);
    connect(tbQuery, &QAction::triggered, this, &ReconciliationStatementWindow::BtnQueryClick);
    connect(tbView, &QAction::triggered, this, &ReconciliationStatementWindow::BtnViewClick);
    connect(tbPrintDirect, &QAction::triggered, this, [this] { print(QStringLiteral("1")); });
    connect(tbPrintPreview, &QAction::triggered, this, [this] { print(QStringLiteral("2")); });
    connect(tbPrintDesign, &QAction::triggered, this, [this] { print(QStringLiteral("3")); });

    // Filters: the account (or all of them) and the cut-off.
    auto *panel = new QWidget(this);
    cbBank = new QComboBox(panel);
    // The entry for all accounts carries an empty id and stays at index 0, so real accounts begin
    // at index 1. accountId() and BtnViewClick() both depend on that.
    cbBank->addItem(QStringLiteral("所有银行账户"), QString());
    try {
        for (const FundAccount &a : AccountService(database()).list(AccountService::Filter::Bank))
            cbBank->addItem(a.bankName, a.id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
    }
    cbBank->setMinimumWidth(160);
    // One account opens on its statement, several on the list of them.
    if (cbBank->count() == 2)
        cbBank->setCurrentIndex(1);
    // Today by the server's clock is the fallback. With at least one account listed, the default
    // cut-off of the first one is used, even if the window opens on the list of all accounts.
    QDate cutoff = database().ServerNow().date();
    if (cbBank->count() > 1) {
        try {
            cutoff = ReconciliationStatementService(database()).defaultCutoff(cbBank->itemData(1).toString());
        } catch (const DbError &) {
            // today, then
        }
    }
    dtCutoff = NewDateBox(cutoff, panel);
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), panel);
    auto *h = new QHBoxLayout(panel);
    h->addWidget(new QLabel(QStringLiteral("银行账户："), panel));
    h->addWidget(cbBank);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("截止日期："), panel));
    h->addWidget(dtCutoff);
    h->addWidget(btnQuery);
    h->addStretch(1);
    connect(btnQuery, &QPushButton::clicked, this, &ReconciliationStatementWindow::BtnQueryClick);
    // Connected only after the box is filled and its first index chosen. Connected earlier, those
    // steps would call BtnQueryClick before the pages and the date box exist.
    connect(cbBank, &QComboBox::currentIndexChanged, this, &ReconciliationStatementWindow::BtnQueryClick);

    // The grid is taken out of the window's own layout and becomes page 0, and the detail becomes
    // page 1; showsSummary() and BtnQueryClick() rely on these numbers. The filter panel and the
    // pages then go in at positions 1 and 2, below whatever stands first in the layout.
    auto *box = static_cast<QVBoxLayout *>(layout());
    box->removeWidget(grid());
    pages_->addWidget(grid());
    pages_->addWidget(buildDetail());
    box->insertWidget(1, panel);
    box->insertWidget(2, pages_, 1);

    // Rows whose agreement reads 不符 turn red; the others keep the default look. showSummary counts
    // by the same text, so the number in the status line matches the red rows.
    model()->setRowStyler([](const ListModel &m, int row) -> std::optional<RowStyle> {
        if (m.value(row, QStringLiteral("agreement")).toString() == u"不符")
            return RowStyle{QColor(Qt::red), QColor()};
        return std::nullopt;
    });
    setList(summaryColumns(), ReconciliationStatementService(database()).summaryQuery(dtCutoff->date()),
            kFormName);
    connect(grid(), &ListGrid::rowActivated, this, [this] { BtnViewClick(); });
    // The list of every account is read once, just above.
    if (accountId().isEmpty())
        showSummary();
    else
        BtnQueryClick();
}

// Builds one side of the statement: opening balance, the items added, the items taken off,
// adjusted balance. The label references are outputs that set the caller's members. Models, grids
// and captions are stored by the kind's numeric value, so the four kinds must map to 0 to 3. The
// grids get their models later, in showStatement.
QWidget *ReconciliationStatementWindow::sideBox(const QString &title, QLabel *&balance, OutstandingKind added,
                                                OutstandingKind taken, QLabel *&adjusted)
{
    auto *group = new QGroupBox(title, this);
    auto *v = new QVBoxLayout(group);
    balance = new QLabel(group);
    balance->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(balance);
    for (OutstandingKind kind : {added, taken}) {
        auto *caption = new QLabel(group);
        subtotals_[size_t(kind)] = caption;
        v->addWidget(caption);
        auto *model = new ListModel(database(), this);
        model->setColumns(itemColumns());
        auto *g = new ListGrid(group);
        itemModels_[size_t(kind)] = model;
        itemGrids_[size_t(kind)] = g;
        // The origin of an item decides what opens, not the side it is shown on. Items only the
        // books have stand on the bank's side but open a voucher; items only the bank has stand on
        // the journal's side and open a statement line.
        const bool journal = kind == K::BooksReceived || kind == K::BooksPaid;
        connect(g, &ListGrid::rowActivated, this, [this, journal](int, const QString &id) {
            if (!id.isEmpty())
                (journal ? openVoucher : openLine)(id);
        });
        v->addWidget(g, 1);
    }
    adjusted = new QLabel(group);
    adjusted->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(adjusted);
    return group;
}

// The two calls to sideBox cover the four kinds between them, so every slot of the item arrays is
// filled before showStatement uses it.
QWidget *ReconciliationStatementWindow::buildDetail()
{
    auto *w = new QWidget(this);
    auto *v = new QVBoxLayout(w);
    auto *sides = new QHBoxLayout;
    sides->addWidget(sideBox(QStringLiteral("企业银行存款日记账"), lblJournal, K::BankReceived, K::BankPaid, lblBooksAdjusted));
    sides->addWidget(sideBox(QStringLiteral("银行对账单"), lblStatement, K::BooksReceived, K::BooksPaid, lblBankAdjusted));
    v->addLayout(sides, 1);
    lblResult = new QLabel(w);
    lblResult->setWordWrap(true);
    v->addWidget(lblResult);
    return w;
}

QString ReconciliationStatementWindow::accountId() const
{
    return cbBank->currentData().toString();
}

bool ReconciliationStatementWindow::showsSummary() const
{
    return pages_->currentIndex() == 0;
}

// shown_ is cleared before anything is read. If reading an account's statement then fails,
// printing and export find nothing to use rather than the statement of an earlier query.
void ReconciliationStatementWindow::BtnQueryClick()
{
    const bool summary = accountId().isEmpty();
    shown_.reset();
    try {
        if (summary) {
            model()->setQuery(ReconciliationStatementService(database()).summaryQuery(dtCutoff->date()));
            showSummary();
            return;
        }
        // Viewing a row only makes sense on the list, so the action is hidden here and brought
        // back by showSummary.
        tbView->setVisible(false);
        pages_->setCurrentIndex(1);
        shown_ = ReconciliationStatementService(database()).statement(accountId(), dtCutoff->date());
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    showStatement();
}

// Reads no data itself: it counts over the rows already in the model, so the query must have run
// first. With 5 accounts of which 2 read 不符, the status line gives 5 and 2; with none differing it
// uses the other wording.
void ReconciliationStatementWindow::showSummary()
{
    tbView->setVisible(true);
    pages_->setCurrentIndex(0);
    int differing = 0;
    for (int r = 0; r < model()->rowCount(); ++r)
        differing += model()->value(r, QStringLiteral("agreement")).toString() == u"不符";
    setStatusText(differing ? QStringLiteral("共 %1 个银行账户，%2 个调节后余额不符（红色）；双击一行查看其调节表。")
                                  .arg(model()->rowCount())
                                  .arg(differing)
                            : QStringLiteral("共 %1 个银行账户，调节后余额均相符；双击一行查看其调节表。")
                                  .arg(model()->rowCount()));
}

// Needs shown_ to be set, as it is dereferenced without a test. BtnQueryClick, its caller, returns
// early when the read failed.
void ReconciliationStatementWindow::showStatement()
{
    const ReconciliationStatement &s = *shown_;
    lblJournal->setText(figure(QStringLiteral("企业银行存款日记账余额"), s.journalBalance));
    lblStatement->setText(figure(QStringLiteral("银行对账单余额"), s.statementBalance));
    ReconciliationStatementService service(database());
    for (OutstandingKind kind : kOutstandingKinds) {
        // Received amounts are added and paid ones taken off, on both sides. The caption ends with
        // the number of items, such as （3 笔）.
        const bool adds = kind == K::BankReceived || kind == K::BooksReceived;
        subtotals_[size_t(kind)]->setText(
            figure((adds ? QStringLiteral("加：") : QStringLiteral("减：")) + OutstandingCaption(kind), s.subtotal(kind))
            + QStringLiteral("（%1 笔）").arg(s.itemsOf(kind).size()));
        // The lists are queried with the account and cut-off stored in the statement, not with the
        // filter boxes, so they belong to the totals above them. Each kind has its own try, so one
        // failing list does not keep the rest from being filled.
        try {
            itemModels_[size_t(kind)]->setQuery(service.itemsQuery(kind, s.accountId, s.cutoff));
        } catch (const DbError &e) {
            QMessageBox::critical(this, kTitle, e.message());
        }
        // A grid receives its model once, after that model's first query. Later statements only
        // change the query of the same model.
        if (!itemGrids_[size_t(kind)]->model())
            itemGrids_[size_t(kind)]->setModel(itemModels_[size_t(kind)], kFormName + QStringLiteral("_Items"));
    }
    lblBooksAdjusted->setText(figure(QStringLiteral("调节后余额"), s.booksAdjusted()));
    lblBankAdjusted->setText(figure(QStringLiteral("调节后余额"), s.bankAdjusted()));
    if (s.agrees()) {
        lblResult->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
        lblResult->setText(QStringLiteral("调节后余额相符。"));
    } else {
        // The hints follow the difference, one to a line.
        lblResult->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        lblResult->setText(QStringLiteral("调节后余额不符，相差 %1。\n").arg(s.difference().toGroupedString())
                           + s.hints.join(u'\n'));
    }
    setStatusText(QStringLiteral("%1  截止 %2").arg(s.accountName, s.cutoff.toString(QStringLiteral("yyyy-MM-dd"))));
}

void ReconciliationStatementWindow::BtnViewClick()
{
    if (!showsSummary())
        return;
    const QString id = grid()->currentKey();
    // Index 0 is the entry for all accounts and -1 means not found, so neither is followed. While
    // the list is showing, the box stands on entry 0, so choosing an account is a real change and
    // triggers BtnQueryClick through the signal.
    const int index = cbBank->findData(id);
    if (index > 0)
        cbBank->setCurrentIndex(index); // shows it
}

// A statement on screen is returned as it was read: editing the date without querying again does
// not alter it. From the list, the current row is read with the date in the box, and shown_ stays
// empty, so the window remains on the list. An empty result means the user has already been told
// why.
std::optional<ReconciliationStatement> ReconciliationStatementWindow::statementToOutput()
{
    if (shown_)
        return shown_;
    const QString id = showsSummary() ? grid()->currentKey() : QString();
    if (id.isEmpty()) {
        Notice(QStringLiteral("请选择银行账户后再打印或导出余额调节表！"), 2);
        return std::nullopt;
    }
    try {
        return ReconciliationStatementService(database()).statement(id, dtCutoff->date());
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return std::nullopt;
    }
}

void ReconciliationStatementWindow::print(const QString &mode)
{
    const auto s = statementToOutput();
    if (!s)
        return;
    PrintInMode(database(), kReconciliationTemplateGroup, QStringLiteral("银行存款余额调节表"), mode, ReconciliationPrintRows(*s),
                ReconciliationPrintParams(*s, CurrentSession().OperatorName), this);
}

// The statement is settled before a file name is asked for, so no dialog appears when there is
// nothing to export. An empty name ends the export quietly. A returned error and a database error
// end up in the same string, which ShowXlsxExport receives in either case.
void ReconciliationStatementWindow::BtnExportStatementClick()
{
    const auto s = statementToOutput();
    if (!s)
        return;
    const QString file = askExportFile();
    if (file.isEmpty())
        return;
    QString error;
    try {
        error = ExportReconciliationToXlsx(file, *s, CurrentSession().CompanyName, CurrentSession().OperatorName);
    } catch (const DbError &e) {
        error = e.message();
    }
    ShowXlsxExport(this, file, error, kTitle);
}
