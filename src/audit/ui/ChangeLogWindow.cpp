/*
 * Shows the change log as a filtered list with a pane below it that spells out what the current
 * row changed. The constructor builds the filter panel, fills the operator and account choices
 * from the database and loads the first list; the query button later swaps in a new statement made
 * from the same controls. Moving to another row or resetting the model refreshes both the pane and
 * the state of the history command. That command passes the row's table and record id to a
 * callback set from outside, and printing works from the list's model.
 */
#include "ChangeLogWindow.h"

#include "audit/ChangeLogAccess.h"
#include "audit/ChangeLogQuery.h"
#include "data/Session.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/ListGrid.h"
#include "funds/AccountService.h"
#include "print/PrintData.h"
#include "print/ui/TemplateManagerDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// Starts out empty. Calling an empty std::function throws, so showCurrent and BtnHistoryClick both
// test it first.
std::function<void(QWidget *, Database &, const QString &, const QString &)> ChangeLogWindow::openHistory;

namespace {
const QString kTitle = QStringLiteral("提示信息");
const QString kAll = QStringLiteral("全部");
} // namespace

ChangeLogWindow::ChangeLogWindow(Database &db, QWidget *parent) : ListWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("数据修改记录"));
    // These base window commands have no use on a list that is only read; the panel's own button
    // does the querying.
    for (QAction *a : {tbAdd, tbEdit, tbDel, tbSave, tbView, tbQuery})
        a->setVisible(false);
    tbHistory = new QAction(QStringLiteral("修改记录(&L)"), this);
    toolBar()->insertAction(tbPrint, tbHistory);
    connect(tbHistory, &QAction::triggered, this, &ChangeLogWindow::BtnHistoryClick);
    connect(tbPrintDirect, &QAction::triggered, this, [this] { print(QStringLiteral("1")); });
    connect(tbPrintPreview, &QAction::triggered, this, [this] { print(QStringLiteral("2")); });
    connect(tbPrintDesign, &QAction::triggered, this, [this] { print(QStringLiteral("3")); });
    connect(grid(), &ListGrid::rowActivated, this, &ChangeLogWindow::BtnHistoryClick);

    auto *panel = new QWidget(this);
    const QDate today = QDate::currentDate();
    // The first period is the last month up to today. addMonths keeps to valid dates: from 31
    // March it gives the last day of February.
    dtpStart = new QDateEdit(today.addMonths(-1), panel);
    dtpEnd = new QDateEdit(today, panel);
    for (QDateEdit *d : {dtpStart, dtpEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    cbOperator = new QComboBox(panel);
    cbKind = new QComboBox(panel);
    cbRecordKind = new QComboBox(panel);
    cbAccount = new QComboBox(panel);
    // The first item of each combo carries no data, so its currentData() turns into an empty
    // string, which the filter takes as "any". Keep it at index 0: filterText tells a real choice
    // by an index above 0.
    cbOperator->addItem(kAll);
    cbKind->addItem(kAll);
    // The code travels as item data and filter() turns it back into a ChangeKind, so a kind can be
    // chosen here only if its code converts back.
    for (ChangeKind k : {ChangeKind::Insert, ChangeKind::Update, ChangeKind::Delete, ChangeKind::Imported, ChangeKind::Cleared,
                         ChangeKind::LogCleared})
        cbKind->addItem(ChangeKindCaption(k), ChangeKindCode(k));
    cbRecordKind->addItem(kAll);
    for (const ChangeLogRecordKind &k : ChangeLogRecordKinds())
        cbRecordKind->addItem(k.caption, k.code);
    cbAccount->addItem(kAll);
    btnQuery = new QPushButton(QStringLiteral(" 查 询(&Q) "), panel);

    auto *h = new QHBoxLayout(panel);
    auto label = [panel](const char *text) { return new QLabel(QString::fromUtf8(text), panel); };
    h->addWidget(label("修改时间："));
    h->addWidget(dtpStart);
    h->addWidget(label("至"));
    h->addWidget(dtpEnd);
    h->addWidget(label("操作员："));
    h->addWidget(cbOperator);
    h->addWidget(label("操作："));
    h->addWidget(cbKind);
    h->addWidget(label("记录类别："));
    h->addWidget(cbRecordKind);
    h->addWidget(label("帐户："));
    h->addWidget(cbAccount);
    h->addWidget(btnQuery);
    h->addStretch();
    // The cast is unchecked: the base window's layout has to be a QVBoxLayout, with at least one
    // item above the place where the panel goes in.
    auto *box = static_cast<QVBoxLayout *>(layout());
    box->insertWidget(1, panel);
    connect(btnQuery, &QPushButton::clicked, this, &ChangeLogWindow::BtnQueryClick);

    // What the chosen row changed, under the list.
    memChanges = new QPlainTextEdit(this);
    memChanges->setReadOnly(true);
    memChanges->setPlaceholderText(QStringLiteral("选中一行，这里显示它改动的内容"));
    auto *split = new QSplitter(Qt::Vertical, this);
    // The splitter takes the grid's place in the layout before the grid moves into it. Done the
    // other way round, the grid would already have left the layout and there would be nothing to
    // replace.
    box->replaceWidget(grid(), split);
    split->addWidget(grid());
    split->addWidget(memChanges);
    // Extra height is shared four to one between the list and the pane.
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    box->setStretchFactor(split, 1);

    const auto centred = Qt::AlignHCenter;
    QList<ListColumn> columns{ListColumn::of(ColumnKind::DateTime, QStringLiteral("changed_at"), QStringLiteral("时间"), 140, centred),
                              ListColumn::text(QStringLiteral("operator_text"), QStringLiteral("操作员"), 130),
                              ListColumn::text(QStringLiteral("workstation"), QStringLiteral("工作站"), 100),
                              ListColumn::text(QStringLiteral("kind_text"), QStringLiteral("操作"), 90, centred),
                              ListColumn::text(QStringLiteral("record_kind"), QStringLiteral("记录类别"), 90),
                              ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("帐户"), 120),
                              ListColumn::text(QStringLiteral("doc_text"), QStringLiteral("凭证字号/单据号"), 120),
                              ListColumn::text(QStringLiteral("content"), QStringLiteral("内容"), 320)};
    ListQuery query;
    try {
        ChangeLogQuery service(db);
        // The captions join number and name, and trimming drops the stray space when one is
        // missing: number "01" with no name gives "01". The id goes along as item data and is what
        // the filter uses.
        for (const ChangeLogOperator &o : service.operators())
            cbOperator->addItem(QStringLiteral("%1 %2").arg(o.number, o.name).trimmed(), o.id);
        for (const FundAccount &a : AccountService(db).list(AccountService::Filter::All))
            cbAccount->addItem(a.bankName, a.id);
        // filter() reads every control of the panel, so this can only come once they all exist;
        // the combos still stand on their first item, so only the period narrows the first list.
        query = service.list(filter());
    } catch (const ChangeLogRefused &e) {
        // The menu offers the window only with the right; whoever gets here
        // without it sees an empty list.
        QMessageBox::warning(this, kTitle, QString::fromStdString(e.what()));
        // Yields no rows but still has the seq column that keyField names, so the list can be set
        // up as usual.
        query.sql = QStringLiteral("SELECT 0 AS seq WHERE 1 = 0");
        query.keyField = QStringLiteral("seq");
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
    }
    setList(columns, query, kFormName);
    // Both signals are needed: a model reset clears the current row without currentRowChanged
    // being emitted, and the pane would go on showing a row that is gone.
    connect(grid()->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ChangeLogWindow::showCurrent);
    connect(model(), &QAbstractItemModel::modelReset, this, &ChangeLogWindow::showCurrent);
    // The signals were connected only after the list was set, so the pane and the command get
    // their first state here.
    showCurrent();
}

ChangeLogFilter ChangeLogWindow::filter() const
{
    ChangeLogFilter f;
    f.from = dtpStart->date();
    f.to = dtpEnd->date();
    f.operatorId = cbOperator->currentData().toString();
    // With no code the optional stays unset, which means any kind; an empty string is never passed
    // on for conversion.
    if (const QString code = cbKind->currentData().toString(); !code.isEmpty())
        f.kind = ChangeKindFromCode(code);
    f.recordKind = cbRecordKind->currentData().toString();
    f.accountId = cbAccount->currentData().toString();
    return f;
}

QString ChangeLogWindow::filterText() const
{
    QStringList parts{QStringLiteral("修改时间：%1 至 %2").arg(dtpStart->date().toString(QStringLiteral("yyyy-MM-dd")),
                                                     dtpEnd->date().toString(QStringLiteral("yyyy-MM-dd")))};
    const std::pair<const char *, QComboBox *> chosen[] = {
        {"操作员", cbOperator}, {"操作", cbKind}, {"记录类别", cbRecordKind}, {"帐户", cbAccount}};
    // Only real choices are named after the period, so with just an account picked the text has
    // two parts, the period and the account.
    for (const auto &[caption, combo] : chosen)
        if (combo->currentIndex() > 0)
            parts << QStringLiteral("%1：%2").arg(QString::fromUtf8(caption), combo->currentText());
    return parts.join(QStringLiteral("　"));
}

void ChangeLogWindow::BtnQueryClick()
{
    // Equal dates pass and ask for that single day, since the filter includes both ends.
    if (dtpStart->date() > dtpEnd->date()) {
        QMessageBox::information(this, kTitle, QStringLiteral("开始日期不能晚于结束日期！"));
        return;
    }
    try {
        // The statement is built before setQuery is called, so when list() throws, the rows
        // already shown stay.
        model()->setQuery(ChangeLogQuery(database()).list(filter()));
    } catch (const ChangeLogRefused &e) {
        QMessageBox::warning(this, kTitle, QString::fromStdString(e.what()));
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
    }
}

void ChangeLogWindow::showCurrent()
{
    const int row = grid()->currentRow();
    // Some rows may have no record id; they can still be read in the pane, but there is no record
    // whose history could be opened.
    const bool onRecord = row >= 0 && !model()->value(row, QStringLiteral("record_id")).toString().isEmpty();
    tbHistory->setEnabled(bool(openHistory) && onRecord);
    if (row < 0) {
        memChanges->clear();
        return;
    }
    try {
        // Made on first use and kept, so the names it has looked up serve the following rows as
        // well.
        if (!reader_)
            reader_ = std::make_unique<ChangeLogQuery>(database());
        const auto e = reader_->entry(model()->value(row, QStringLiteral("seq")).toLongLong());
        // entry() finds nothing when the row is no longer in the log; the pane is then left empty.
        memChanges->setPlainText(e ? reader_->changesText(*e) : QString());
    } catch (const std::exception &) {
        // Runs on every move through the list, so a failed read just empties the pane and no
        // message box opens.
        memChanges->clear();
    }
}

void ChangeLogWindow::BtnHistoryClick()
{
    const int row = grid()->currentRow();
    // Activating a row comes here directly, past the disabled toolbar command, so the conditions
    // from showCurrent are checked again.
    if (!openHistory || row < 0)
        return;
    const QString id = model()->value(row, QStringLiteral("record_id")).toString();
    if (id.isEmpty())
        return;
    openHistory(this, database(), model()->value(row, QStringLiteral("table_name")).toString(), id);
}

// The mode is "1" for direct printing, "2" for the preview and "3" for the template design, as the
// three toolbar actions pass it.
void ChangeLogWindow::print(const QString &mode)
{
    PrintTable params;
    params.single = true;
    params.set(QStringLiteral("Filter"), filterText());
    params.set(QStringLiteral("Preparer"), CurrentSession().OperatorName);
    PrintInMode(database(), kFormName, QStringLiteral("数据修改记录打印"), mode, PrintTable::fromList(*model()), params, this);
}
