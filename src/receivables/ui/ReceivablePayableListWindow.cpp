/*
 * Shows the list of receivables or payables with a filter panel above and the settlement lines of
 * the current item below. The filter boxes feed runQuery(), which reloads the list, selects a row
 * again and then refreshes the lower grid through reloadLines(). Commands act on the current row:
 * they open the editor or settlement dialog, or call the service, and those that may change data
 * end by querying again. kind_ selects captions, columns and partner type, while className_ is the
 * key for grid layouts and print templates. Dialogs are run through replaceable callables set in
 * the constructor.
 */
#include "ReceivablePayableListWindow.h"

#include "ReceivableEditor.h"
#include "SettlementDialog.h"
#include "framework/ui/DateBox.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/Notice.h"
#include "framework/ui/StaffPicker.h"
#include "funds/ui/VoucherWindow.h"
#include "partners/ui/PartnerPicker.h"
#include "print/ui/TemplateManagerDialog.h"
#include "receivables/ReceivableLists.h"
#include "receivables/ReceivableService.h"
#include "receivables/SettlementService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// One handler shared by all windows of this class. The constructor tests it to decide whether the
// batch entry is visible, so it has to be assigned before a window is created.
std::function<bool(QWidget *parent, Database &db, int kind)> ReceivablePayableListWindow::batchAddHandler;

// Sets up the commands, then the filter panel, then the two grids, and loads the list at the end.
// The order matters: the first query reads the date boxes, and the row signals can be connected
// only once the grid has its model.
ReceivablePayableListWindow::ReceivablePayableListWindow(Database &db, const QString &kind, const QString &className, QWidget *parent)
    : ListWindowBase(db, parent), kind_(kind), className_(className)
{
    const bool pay = payables();
    setWindowTitle(pay ? QStringLiteral("应付款管理") : QStringLiteral("应收款管理"));
    // Defaults that run the dialogs modally. Since the commands go through these members,
    // replacing one lets the dialog be driven without a modal loop.
    runItemDialog = [](ReceivableEditor &dlg) { return dlg.exec(); };
    runSettlement = [](SettlementDialog &dlg) { return dlg.exec(); };
    openVoucher = [this](const VoucherWindowParams &p) { return OpenVoucherWindow(this, database(), p); };

    // The add command's drop-down holds the other adds.
    tbAdd->setText(pay ? QStringLiteral(" 增加应付款 ") : QStringLiteral(" 增加应收款 "));
    auto *addMenu = new QMenu(this);
    QAction *addPlain = addMenu->addAction(pay ? QStringLiteral("增加应付款") : QStringLiteral("增加应收款"));
    tbAddPrepaid = addMenu->addAction(pay ? QStringLiteral("增加预付款") : QStringLiteral("增加预收款"));
    tbAddRefund = addMenu->addAction(pay ? QStringLiteral("增加采购应退款") : QStringLiteral("增加应退款"));
    addMenu->addSeparator();
    tbBatchAdd = addMenu->addAction(pay ? QStringLiteral("批量新增应付") : QStringLiteral("批量新增应收"));
    // Without a handler the command could do nothing, so its menu entry is hidden.
    tbBatchAdd->setVisible(bool(batchAddHandler));
    tbAdd->setMenu(addMenu);
    // Gives the button a separate arrow: clicking the button adds an ordinary item, the arrow
    // opens the other choices.
    if (auto *b = qobject_cast<QToolButton *>(toolBar()->widgetForAction(tbAdd)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    tbEdit->setText(pay ? QStringLiteral("修改应付款") : QStringLiteral("修改应收款"));
    tbDel->setText(pay ? QStringLiteral("删除应付款") : QStringLiteral("删除应收款"));
    tbView->setToolTip(pay ? QStringLiteral("查看应付款详情") : QStringLiteral("查看应收款详情"));
    // Nothing is edited in the list itself; items are saved in their own dialog.
    tbSave->setVisible(false);
    tbSettle = new QAction(pay ? QStringLiteral("付款核销") : QStringLiteral("收款核销"), this);
    toolBar()->insertAction(tbQuery, tbSettle);
    tbExport->setText(QStringLiteral("导出到Excel"));
    tbClose->setText(QStringLiteral("关 闭"));

    // The number is the position of the type to preselect: 0 for the ordinary item, 1 for a
    // prepayment, 2 for a refund. It is handed on to the editor unchanged.
    connect(tbAdd, &QAction::triggered, this, [this] { addItem(0); });
    connect(addPlain, &QAction::triggered, this, [this] { addItem(0); });
    connect(tbAddPrepaid, &QAction::triggered, this, [this] { addItem(1); });
    connect(tbAddRefund, &QAction::triggered, this, [this] { addItem(2); });
    connect(tbBatchAdd, &QAction::triggered, this, &ReceivablePayableListWindow::BtnBatchAddClick);
    connect(tbEdit, &QAction::triggered, this, &ReceivablePayableListWindow::BtnEditClick);
    connect(tbDel, &QAction::triggered, this, &ReceivablePayableListWindow::BtnDelClick);
    connect(tbView, &QAction::triggered, this, &ReceivablePayableListWindow::BtnViewClick);
    connect(tbSettle, &QAction::triggered, this, &ReceivablePayableListWindow::BtnSettleClick);
    connect(tbQuery, &QAction::triggered, this, &ReceivablePayableListWindow::BtnQueryClick);
    connect(tbPrintDirect, &QAction::triggered, this, [this] { print(QStringLiteral("1")); });
    connect(tbPrintPreview, &QAction::triggered, this, [this] { print(QStringLiteral("2")); });
    connect(tbPrintDesign, &QAction::triggered, this, [this] { print(QStringLiteral("3")); });
    connect(grid(), &ListGrid::rowActivated, this, &ReceivablePayableListWindow::BtnViewClick);

    // The filter panel.
    const QDate today = database().ServerNow().date();
    auto *panel = new QWidget(this);
    // The default range runs from three months back to one month ahead of the server's date: on 15
    // May it covers 15 February to 15 June, so items dated a little ahead are listed too.
    dtFrom = NewDateBox(today.addMonths(-3), panel);
    dtTo = NewDateBox(today.addMonths(1), panel);
    // Makes the small picker buttons. They take no focus, so Tab moves between the filter boxes
    // only.
    auto dots = [panel](const QString &hint) {
        auto *b = new QPushButton(QStringLiteral("..."), panel);
        b->setFixedWidth(28);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(hint);
        return b;
    };
    edtClient = new QLineEdit(panel);
    // The name is for display; the filter uses the id kept in clientId_. Typing is blocked so the
    // two cannot drift apart.
    edtClient->setReadOnly(true);
    btnClient = dots(QStringLiteral("选择往来单位"));
    edtPerson = new QLineEdit(panel);
    edtPerson->setReadOnly(true);
    btnPerson = dots(pay ? QStringLiteral("选择经手人") : QStringLiteral("选择业务员"));
    edtBillNo = new QLineEdit(panel);
    cbState = new QComboBox(panel);
    // runQuery() passes the selected position as the state filter, so the order of these names is
    // significant and not just cosmetic.
    cbState->addItems(RegisterStateNames());
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), panel);
    btnQuery->setAutoDefault(false);
    auto *h = new QHBoxLayout(panel);
    h->addWidget(new QLabel(QStringLiteral("发生日期："), panel));
    h->addWidget(dtFrom);
    h->addWidget(new QLabel(QStringLiteral("至"), panel));
    h->addWidget(dtTo);
    h->addSpacing(8);
    h->addWidget(new QLabel(pay ? QStringLiteral("往来单位：") : QStringLiteral("客户："), panel));
    h->addWidget(edtClient, 1);
    h->addWidget(btnClient);
    h->addWidget(new QLabel(pay ? QStringLiteral("经手人：") : QStringLiteral("业务员："), panel));
    h->addWidget(edtPerson);
    h->addWidget(btnPerson);
    h->addWidget(new QLabel(QStringLiteral("单据编号："), panel));
    h->addWidget(edtBillNo);
    h->addWidget(new QLabel(QStringLiteral("状态："), panel));
    h->addWidget(cbState);
    h->addWidget(btnQuery);
    // Relies on the base window having a vertical box as its layout; the cast is not checked.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    outer->insertWidget(1, panel);
    connect(btnQuery, &QPushButton::clicked, this, &ReceivablePayableListWindow::BtnQueryClick);
    // chooseClient and choosePerson exist both with and without arguments. qOverload<>() picks the
    // versions that open a picker.
    connect(btnClient, &QPushButton::clicked, this, qOverload<>(&ReceivablePayableListWindow::chooseClient));
    connect(btnPerson, &QPushButton::clicked, this, qOverload<>(&ReceivablePayableListWindow::choosePerson));
    connect(edtBillNo, &QLineEdit::returnPressed, this, &ReceivablePayableListWindow::BtnQueryClick);

    // Items above, the current item's settlement lines below.
    auto *legend = new QWidget(this);
    auto *lh = new QHBoxLayout(legend);
    lh->setContentsMargins(6, 2, 6, 2);
    lh->addWidget(new QLabel(QStringLiteral("结销情况："), legend));
    lh->addStretch(1);
    // These colours must stay in step with the row styler further down, which paints the rows
    // accordingly.
    for (const auto &[text, colour] : {std::pair{QStringLiteral("黑色字体：已结销"), QStringLiteral("black")},
                                       std::pair{QStringLiteral("绿色字体：部分结销"), QStringLiteral("green")},
                                       std::pair{QStringLiteral("蓝色字体：未结销"), QStringLiteral("blue")}}) {
        auto *l = new QLabel(text, legend);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
        lh->addWidget(l);
    }
    linesModel = new ListModel(database(), this);
    linesModel->setColumns(SettlementLineColumns(kind_));
    linesGrid = new ListGrid(this);
    auto *lower = new QWidget(this);
    auto *lv = new QVBoxLayout(lower);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(0);
    lv->addWidget(legend);
    lv->addWidget(linesGrid, 1);
    auto *split = new QSplitter(Qt::Vertical, this);
    // The position is noted before the grid is taken out, so the splitter that now holds it lands
    // in the same place in the layout.
    const int gridAt = outer->indexOf(grid());
    outer->removeWidget(grid());
    split->addWidget(grid());
    split->addWidget(lower);
    // Extra height is shared three to one in favour of the item list.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    outer->insertWidget(gridAt, split, 1);
    // Activating a settlement line opens the item it belongs to, because BtnViewClick() reads the
    // current row of the upper grid.
    connect(linesGrid, &ListGrid::rowActivated, this, &ReceivablePayableListWindow::BtnViewClick);

    // Colours a row by its state code, not by the state text shown in the column. Codes "0" and
    // "1" become blue and green; anything else keeps the default colour, which the legend lists as
    // settled.
    model()->setRowStyler([](const ListModel &m, int row) -> std::optional<RowStyle> {
        const QString state = m.value(row, QStringLiteral("state_code")).toString();
        if (state == u"0")
            return RowStyle{QColor(Qt::blue), QColor()};
        if (state == u"1")
            return RowStyle{QColor(0, 128, 0), QColor()};
        return std::nullopt;
    });
    ListColumn partner = ListColumn::text(QStringLiteral("client_name"), pay ? QStringLiteral("往来单位名称")
                                                                             : QStringLiteral("客户名称"), 160);
    QList<ListColumn> columns{ListColumn::recNo(),
                              ListColumn::of(ColumnKind::Date, QStringLiteral("inout_date"), QStringLiteral("发生日期"), 84,
                                             Qt::AlignHCenter),
                              partner};
    // The person column is shown for both kinds but at different places: here, after the partner,
    // for receivables, and behind the amounts for payables.
    if (!pay)
        columns << ListColumn::text(QStringLiteral("busiuser_name"), QStringLiteral("业务员"), 70);
    ListColumn summary = ListColumn::text(QStringLiteral("summary"), QStringLiteral("摘要"), 180);
    // The label for the totals sits in the footer of the summary column, so it stands just left of
    // the two amount columns.
    summary.footerText = QStringLiteral("合计：");
    columns << ListColumn::text(QStringLiteral("bill_type"), pay ? QStringLiteral("应付款类型") : QStringLiteral("应收类型"), 100)
            << ListColumn::text(QStringLiteral("bill_no"), pay ? QStringLiteral("单据编号") : QStringLiteral("相关单据编号"), 100)
            << summary
            << ListColumn::money(QStringLiteral("inout_money"), pay ? QStringLiteral("应付款") : QStringLiteral("应收金额"), 100)
            << ListColumn::money(QStringLiteral("haved_money"), pay ? QStringLiteral("已付款") : QStringLiteral("已结销金额"), 100);
    if (pay)
        columns << ListColumn::text(QStringLiteral("busiuser_name"), QStringLiteral("经手人"), 70);
    ListColumn state = ListColumn::text(QStringLiteral("state"), QStringLiteral("状态"), 70, Qt::AlignHCenter);
    columns << state;

    // The first query uses the kind and the date range alone; the other filter boxes are still
    // untouched.
    RegisterFilter f;
    f.kind = kind_;
    f.from = dtFrom->date();
    f.to = dtTo->date();
    setList(columns, RegisterListQuery(f), className_);
    // The suffix gives the lower grid a key of its own, apart from the upper grid, which uses
    // className_ itself.
    linesGrid->setModel(linesModel, className_ + QStringLiteral("_Rel"));
    // Has to follow setList(): a Qt view gets a new selection model whenever a model is set on it,
    // so an earlier connection would be attached to the wrong object.
    connect(grid()->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ReceivablePayableListWindow::reloadLines);
    connect(model(), &ListModel::reloaded, this, &ReceivablePayableListWindow::reloadLines);
    if (model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
    // Called directly so the lower grid is also queried when the list is empty and no row could be
    // selected.
    reloadLines();
}

// Reads a field of the current row by name, or gives an empty string if no row is current.
QString ReceivablePayableListWindow::currentField(const QString &field) const
{
    const int row = grid()->currentRow();
    return row < 0 ? QString() : model()->value(row, field).toString();
}

// Reloads the list with the current filter boxes and then tries to select locateId. On a database
// error it reports the problem and leaves early, without touching selection or settlement lines.
void ReceivablePayableListWindow::runQuery(const QString &locateId)
{
    RegisterFilter f;
    f.kind = kind_;
    f.from = dtFrom->date();
    f.to = dtTo->date();
    f.clientId = clientId_;
    f.busiuserId = personId_;
    f.billNo = edtBillNo->text();
    f.state = cbState->currentIndex();
    try {
        model()->setQuery(RegisterListQuery(f));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // Falls back to the first row if the wanted item is not in the result, for example because it
    // was deleted or no longer fits the filter. Callers pass an empty id when they have no row to
    // return to.
    if (!grid()->selectKey(locateId) && model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
    reloadLines();
}

// Fills the lower grid for the current item. With no current row the key is empty and the query
// runs for that empty key, replacing the lines of the item shown before.
void ReceivablePayableListWindow::reloadLines()
{
    try {
        linesModel->setQuery(SettlementLinesQuery(grid()->currentKey()));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

// Keeps the user on the same item if the new filter still includes it.
void ReceivablePayableListWindow::BtnQueryClick()
{
    runQuery(grid()->currentKey());
}

// Here a cancelled picker clears the partner filter, which is how the user gets back to all
// partners; in the editor cancelling changes nothing. As there, payables ask for partner type "1"
// and receivables for "2".
void ReceivablePayableListWindow::chooseClient()
{
    PartnerChoice c;
    if (SelectPartnerOfType(this, database(), payables() ? QStringLiteral("1") : QStringLiteral("2"), false, c))
        chooseClient(c.id, c.name);
    else
        chooseClient(QString(), QString());
}

// Changes the filter only. The list stays as it is until the next query.
void ReceivablePayableListWindow::chooseClient(const QString &id, const QString &name)
{
    clientId_ = id;
    edtClient->setText(name);
}

// The choice is passed on without testing whether it is empty, so an empty one clears the person
// filter.
void ReceivablePayableListWindow::choosePerson()
{
    const StaffChoice c = SelectStaff(this, database());
    choosePerson(c.id, c.userName);
}

void ReceivablePayableListWindow::choosePerson(const QString &id, const QString &name)
{
    personId_ = id;
    edtPerson->setText(name);
}

// The dialog's result code is ignored, because an item may have been saved before the dialog was
// closed. Its itemId() tells instead: if set, that item is selected, and if empty, the present row
// is kept. The list is reloaded either way, as several items can be added in one go.
void ReceivablePayableListWindow::addItem(int typeIndex)
{
    ReceivableEditor dlg(database(), kind_, ReceivableEditor::Mode::New, QString(), typeIndex, this);
    runItemDialog(dlg);
    runQuery(dlg.itemId().isEmpty() ? grid()->currentKey() : dlg.itemId());
}

void ReceivablePayableListWindow::BtnEditClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    // The list may be out of date, so the record is read again before editing. If it is gone, the
    // list is refreshed and no dialog opens.
    const std::optional<AccountMoney> item = ReceivableService(database()).load(id);
    if (!item) {
        runQuery(QString());
        return;
    }
    // An empty refusal means the item may be edited. The check uses the record just loaded, not
    // the values in the list.
    const QString refusal = ReceivableService(database()).editRefusal(*item);
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), refusal);
        return;
    }
    ReceivableEditor dlg(database(), kind_, ReceivableEditor::Mode::Edit, id, 0, this);
    runItemDialog(dlg);
    runQuery(dlg.itemId().isEmpty() ? id : dlg.itemId());
}

// Viewing changes nothing, so there is no refusal check and no new query afterwards.
void ReceivablePayableListWindow::BtnViewClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    ReceivableEditor dlg(database(), kind_, ReceivableEditor::Mode::View, id, 0, this);
    runItemDialog(dlg);
}

// Deletes the current item in stages: read it afresh, ask the service whether deletion is refused,
// ask the user, then remove it. The refusal comes before the question so nobody confirms something
// that is not going to happen.
void ReceivablePayableListWindow::BtnDelClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    ReceivableService service(database());
    const std::optional<AccountMoney> item = service.load(id);
    if (!item) {
        runQuery(QString());
        return;
    }
    const QString refusal = service.deleteRefusal(*item);
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), refusal);
        return;
    }
    const QString question = payables() ? QStringLiteral("您真的要删除当前应付款记录吗？")
                                        : QStringLiteral("您真的要删除当前应收款记录吗？（如果有结销记录，系统将一并删除）");
    if (QMessageBox::warning(this, QStringLiteral("删除记录？"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Collects both ways of failing, a refusal returned by the service and a database exception,
    // so they share one message.
    QString failed;
    try {
        failed = service.remove(id);
    } catch (const DbError &e) {
        failed = e.message();
    }
    if (!failed.isEmpty())
        QMessageBox::warning(this, QStringLiteral("提示信息"), failed);
    // Runs after a failure too, so the list shows what is really stored. The deleted key is of no
    // use, hence the empty id and the jump to the first row.
    runQuery(QString());
}

void ReceivablePayableListWindow::BtnBatchAddClick()
{
    if (!batchAddHandler)
        return;
    // A false result leaves the list as it is, with no message and no reload.
    if (!batchAddHandler(this, database(), kind_.toInt()))
        return;
    Notice(payables() ? QStringLiteral("批量新增应付款成功！") : QStringLiteral("批量新增应收款成功！"), 1);
    runQuery(grid()->currentKey());
}

// Settles a payment, then offers to enter it in the journal. There are two separate steps: the
// settlement stands even if the voucher is declined or abandoned, and only a voucher that was
// actually saved gets linked to the new settlement lines.
void ReceivablePayableListWindow::BtnSettleClick()
{
    const QString itemId = grid()->currentKey();
    SettlementWindowInput in;
    in.kind = kind_;
    in.date = database().ServerNow().date();
    // The current row merely prefills the dialog. With no row selected it still opens, with just
    // the kind and the date set.
    if (!itemId.isEmpty()) {
        in.clientId = currentField(QStringLiteral("client_id"));
        in.clientName = currentField(QStringLiteral("client_name"));
        in.busiuserId = currentField(QStringLiteral("busiuser_id"));
        in.busiuserName = currentField(QStringLiteral("busiuser_name"));
        if (!payables()) {
            in.deptId = currentField(QStringLiteral("dept_id"));
            in.deptName = currentField(QStringLiteral("dept_name"));
        }
    }
    SettlementDialog dlg(database(), in, this);
    if (runSettlement(dlg) != QDialog::Accepted)
        return;
    // Done before the journal question, so the list already shows the new state whichever answer
    // follows.
    runQuery(itemId);

    const bool pay = payables();
    if (QMessageBox::information(this, QStringLiteral("同时记日记账？"),
                                 pay ? QStringLiteral("您是否要将本次付款记入日记账？（点击确定按钮，系统会弹出日记账凭单录入界面）")
                                     : QStringLiteral("您是否要将本次收款记入日记账？（点击确定按钮，系统会弹出日记账凭单录入界面）"),
                                 QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // Taken from the dialog and not from the values passed in, so the voucher follows what the
    // dialog holds at the end. It is a reference into dlg, which lives until this method returns.
    const SettlementWindowInput &chosen = dlg.input();
    VoucherWindowParams p;
    p.PresetMode = QStringLiteral("1");
    p.PresetDate = database().ServerNow();
    p.PresetClientId = chosen.clientId;
    p.PresetClientName = chosen.clientName;
    // For a partner named 甲公司 the summary becomes 甲公司应付款 for a payable and 甲公司应收款 for a
    // receivable.
    p.PresetSummary = chosen.clientName + (pay ? QStringLiteral("应付款") : QStringLiteral("应收款"));
    if (!pay) {
        p.PresetDeptId = chosen.deptId;
        p.PresetDeptName = chosen.deptName;
    }
    p.PresetHandlerId = chosen.busiuserId;
    p.PresetHandlerName = chosen.busiuserName;
    p.PresetVoucherWord = pay ? QStringLiteral("付") : QStringLiteral("收");
    // The typed amount is then placed on one side only: money out for payables, money in for
    // receivables.
    p.PresetSubject = pay ? QStringLiteral("应付账款") : QStringLiteral("应收账款");
    (pay ? p.PresetOutMoney : p.PresetInMoney) = dlg.typedAmount();
    const QString voucherId = openVoucher(p);
    // Linking needs both sides: an id, which shows that a voucher was saved, and at least one
    // settlement line.
    if (!voucherId.isEmpty() && !dlg.lineIds().isEmpty()) {
        QString failed;
        try {
            failed = SettlementService(database()).linkVoucher(dlg.lineIds(), voucherId);
        } catch (const DbError &e) {
            failed = e.message();
        }
        // The voucher and the settlement both remain at this point; only the link between them is
        // missing, and the message says so.
        if (!failed.isEmpty())
            QMessageBox::critical(this, QStringLiteral("提示信息"),
                                  QStringLiteral("凭证已保存，但核销记录未能关联到凭证：") + failed);
    }
    // The upper list was reloaded before the voucher was made, so just the settlement lines are
    // read again.
    reloadLines();
}

// Prints the rows already loaded in the list, without a new query. The parameters carry the filter
// as displayed text, names instead of ids, for use in the template.
void ReceivablePayableListWindow::print(const QString &mode)
{
    const PrintTable params = RegisterPrintParams(dtFrom->date(), dtTo->date(), edtClient->text(), edtPerson->text(),
                                                  cbState->currentText());
    const PrintTable rows = PrintTable::fromList(*model());
    PrintInMode(database(), className_, QStringLiteral("应付款打印模板"), mode, rows, params, this);
}
