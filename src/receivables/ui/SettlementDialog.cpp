/*
 * Settles open receivables or payables against one amount received or paid. SettlementRowsModel
 * holds the open items with a tick and an amount for this settlement, and SettlementDialog loads
 * them by partner and person through SettlementService. Amounts come from ticking, typing or
 * automatic allocation, and totalsChanged keeps the totals line in step. BtnOKClick checks the
 * rows, asks for confirmation and commits, and the dialog is accepted after a successful commit.
 * input_ holds the current partner and person, so the choosers change it before they reload. The
 * functions at the end start the dialog from a voucher.
 */
#include "SettlementDialog.h"

#include "data/Session.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"
#include "funds/Voucher.h"
#include "partners/ui/PartnerPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// ---- working list ---------------------------------------------------------

SettlementRowsModel::SettlementRowsModel(const QString &kind, QObject *parent) : QAbstractTableModel(parent), kind_(kind) {}

// Replaces the whole list, ticks and amounts included. The totals signal comes after the reset, so
// its listeners read the new rows.
void SettlementRowsModel::setRows(std::vector<OpenItem> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    emit totalsChanged();
}

// Call this after changing rows in place, as BtnAutoClick does, because the view cannot notice
// such changes by itself. An empty list has no valid corner indexes, so just the totals are
// announced.
void SettlementRowsModel::rowsChanged()
{
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    emit totalsChanged();
}

int SettlementRowsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells in a table have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int SettlementRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SettlementRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row numbers start at 1, the same numbering that setData() passes to rowRefusal().
    if (orientation == Qt::Vertical)
        return section + 1;
    const bool pay = kind_ == u"2";
    switch (section) {
    case Select: return QStringLiteral("选择");
    case Date: return QStringLiteral("发生日期");
    case Type: return pay ? QStringLiteral("应付类型") : QStringLiteral("应收类型");
    case Partner: return pay ? QStringLiteral("往来单位") : QStringLiteral("客户名称");
    case Summary: return QStringLiteral("摘要");
    case Person: return pay ? QStringLiteral("经手人") : QStringLiteral("业务员");
    case State: return QStringLiteral("状态");
    case Amount: return pay ? QStringLiteral("应付款") : QStringLiteral("应收款");
    case Settled: return QStringLiteral("已结销");
    case ThisTime: return pay ? QStringLiteral("本次付款") : QStringLiteral("本次收款");
    }
    return {};
}

QVariant SettlementRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const OpenItem &r = rows_[size_t(index.row())];
    const AccountMoney &a = r.item;
    if (role == Qt::CheckStateRole && index.column() == Select)
        return r.selected ? Qt::Checked : Qt::Unchecked;
    // This time's amount is red in any case; the other cells of a row turn green when it is
    // ticked.
    if (role == Qt::ForegroundRole) {
        if (index.column() == ThisTime)
            return QColor(Qt::red);
        return r.selected ? QColor(0, 128, 0) : QColor(Qt::black);
    }
    // Relies on the column order: the columns from Amount onwards hold money.
    if (role == Qt::TextAlignmentRole && index.column() >= Amount)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // The editor opens empty for a zero amount, so there is no 0 to delete first. Otherwise it
    // gets the plain form without grouping, not the text shown in the cell.
    if (role == Qt::EditRole && index.column() == ThisTime)
        return r.payMoney.isZero() ? QString() : r.payMoney.toPlainString();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Date: return a.inoutDate.date().toString(QStringLiteral("yyyy-MM-dd"));
    case Type: return a.billType;
    case Partner: return a.clientName;
    case Summary:
        return a.billNo.isEmpty() ? a.summary : a.summary + u' ' + a.billNo;
    case Person: return r.busiuserName;
    // Items with ioType "3" use repayment wording, the others settlement wording. In both cases
    // state "1" means partly done and any other state reads as still open.
    case State:
        if (a.ioType == u"3")
            return a.state == u"1" ? QStringLiteral("部分还款") : QStringLiteral("未还款");
        return a.state == u"1" ? QStringLiteral("部分结销") : QStringLiteral("未结销");
    case Amount: return a.inoutMoney.toGroupedString();
    case Settled: return a.havedMoney.toGroupedString();
    case ThisTime: return r.payMoney.toGroupedString();
    }
    return {};
}

Qt::ItemFlags SettlementRowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Select)
        f |= Qt::ItemIsUserCheckable;
    if (index.column() == ThisTime)
        f |= Qt::ItemIsEditable;
    return f;
}

// Takes the tick and this time's amount and keeps the two consistent. On false the row is
// unchanged.
bool SettlementRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    OpenItem &r = rows_[size_t(index.row())];
    if (index.column() == Select && role == Qt::CheckStateRole) {
        r.selected = value.toInt() == Qt::Checked;
        // Unticking drops the amount; ticking offers what is left.
        r.payMoney = r.selected ? r.item.remainder() : Money();
    } else if (index.column() == ThisTime && role == Qt::EditRole) {
        const QString text = value.toString().trimmed();
        // Empty text counts as zero, so clearing the cell removes the amount. Text that does not
        // parse is dropped and the earlier amount stays.
        const std::optional<Money> typed = text.isEmpty() ? std::optional<Money>(Money()) : Money::parse(text);
        if (!typed)
            return false;
        // The rule is tried on a copy, so a refused amount never reaches the row or the totals.
        OpenItem next = r;
        next.payMoney = *typed;
        const QString refusal = SettlementService::rowRefusal(kind_, index.row() + 1, next);
        if (!refusal.isEmpty()) {
            emit rowRefused(index.row(), refusal);
            return false;
        }
        // A non-zero amount ticks the row as well. Typing zero leaves the tick as it was.
        r.payMoney = *typed;
        if (!r.payMoney.isZero())
            r.selected = true;
    } else {
        return false;
    }
    // The whole row is announced, because data() colours its cells by the tick, which may have
    // changed together with the amount. this-> is needed since the parameter index hides the
    // method.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit totalsChanged();
    return true;
}

// Commits a cell editor that is still open, so that the buttons work with the amount just typed.
// Focus outside the grid's viewport means there is no editor to commit, and nothing happens.
void SettlementGrid::post()
{
    QWidget *editor = QApplication::focusWidget();
    if (state() == EditingState && editor && viewport()->isAncestorOf(editor)) {
        commitData(editor);
        // NoHint closes the editor without moving on to another cell.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// ---- the window -----------------------------------------------------------

SettlementDialog::SettlementDialog(Database &db, const SettlementWindowInput &input, QWidget *parent)
    : DialogBase(parent), db_(db), service_(db), input_(input)
{
    const bool pay = payables();
    setWindowTitle(pay ? QStringLiteral("核销应付款（支出）") : QStringLiteral("核销应收款（收入）"));

    auto *group = new QGroupBox(pay ? QStringLiteral("本次付款信息") : QStringLiteral("本次收款信息"), this);
    // Without a date from the caller, the database server's day is used rather than the
    // workstation's.
    dtDate = new QDateEdit(input.date.isValid() ? input.date : db.ServerNow().date(), group);
    dtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtDate->setCalendarPopup(true);
    edtAmount = new MoneyEdit(group);
    edtAmount->setText(input.amount.toPlainString());
    edtAmount->setToolTip(pay ? QStringLiteral("请输入本次付款金额") : QStringLiteral("请输入本次收款金额"));
    edtClient = new QLineEdit(input.clientName, group);
    edtClient->setReadOnly(true);
    btnClient = NewPickerButton(group, QStringLiteral("选择往来单位"));
    edtPerson = new QLineEdit(input.busiuserName, group);
    edtPerson->setReadOnly(true);
    btnPerson = NewPickerButton(group, pay ? QStringLiteral("选择经手人") : QStringLiteral("选择业务员"));
    edtDept = new QLineEdit(input.deptName, group);
    edtDept->setReadOnly(true);
    chkOnlyPerson = new QCheckBox(QStringLiteral("仅显示当前经手人的相关应收款"), group);
    chkOnlyPerson->setToolTip(QStringLiteral("仅显示当前业务员的相关应收款"));
    chkOnlyPerson->setChecked(true);
    chkLoans = new QCheckBox(QStringLiteral("核销经手人/业务员的个人借款"), group);
    // Hidden for payables, though chkOnlyPerson is still ticked there; loadList() therefore tests
    // payables() before it reads either box.
    chkOnlyPerson->setVisible(!pay);
    chkLoans->setVisible(!pay);

    auto *g = new QGridLayout(group);
    g->addWidget(new QLabel(pay ? QStringLiteral("付款日期：") : QStringLiteral("收款日期："), group), 0, 0);
    g->addWidget(dtDate, 0, 1);
    g->addWidget(new QLabel(pay ? QStringLiteral("付款金额：") : QStringLiteral("收款金额："), group), 0, 2);
    g->addWidget(edtAmount, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("往来单位："), group), 1, 0);
    g->addWidget(PickerCell(group, edtClient, btnClient), 1, 1);
    g->addWidget(new QLabel(pay ? QStringLiteral("经 手 人：") : QStringLiteral("业 务 员："), group), 1, 2);
    g->addWidget(PickerCell(group, edtPerson, btnPerson), 1, 3);
    g->addWidget(new QLabel(QStringLiteral("部    门："), group), 2, 0);
    g->addWidget(edtDept, 2, 1);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(chkOnlyPerson);
    boxes->addWidget(chkLoans);
    boxes->addStretch(1);
    g->addLayout(boxes, 2, 2, 1, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    lblList = new QLabel(pay ? QStringLiteral("待核销应付款：") : QStringLiteral("待核销应收款："), this);
    lblLoans = new QLabel(this);
    lblLoans->setStyleSheet(QStringLiteral("color: red;"));
    rows = new SettlementRowsModel(input.kind, this);
    grid = new SettlementGrid(this);
    grid->setModel(rows);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->verticalHeader()->setDefaultSectionSize(24);
    // One width per column, in the order of the column enum. A new column needs its width here, or
    // the loop below reads past the end of the array.
    const int widths[] = {40, 82, 100, 130, 150, 64, 64, 86, 86, 86};
    for (int c = 0; c < SettlementRowsModel::ColumnCount; ++c)
        grid->setColumnWidth(c, widths[c]);
    // The summary takes what is left, so every amount stays in view.
    grid->horizontalHeader()->setSectionResizeMode(SettlementRowsModel::Summary, QHeaderView::Stretch);
    lblTotals = new QLabel(this);
    lblTotals->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    btnAuto = new QPushButton(QStringLiteral("自动分配"), this);
    btnAuto->setToolTip(pay ? QStringLiteral("系统根据付款金额自动设置核销应付记录")
                            : QStringLiteral("系统根据收款金额自动设置核销应收记录"));
    btnOK = new QPushButton(QStringLiteral("确定核销"), this);
    btnOK->setToolTip(pay ? QStringLiteral("核销应付款记录") : QStringLiteral("核销应收款记录"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    // Push buttons in a dialog are auto-default, so Enter could press one of them. Enter is used
    // to move between the fields here.
    for (QPushButton *b : {btnAuto, btnOK, btnCancel})
        b->setAutoDefault(false);

    auto *listHead = new QHBoxLayout;
    listHead->addWidget(lblList);
    listHead->addWidget(lblLoans);
    listHead->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAuto);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(group);
    box->addLayout(listHead);
    box->addWidget(grid, 1);
    box->addWidget(lblTotals);
    box->addLayout(buttons);
    setFixedSize(960, 560);
    EnableEnterAsTab(this);

    connect(btnClient, &QPushButton::clicked, this, qOverload<>(&SettlementDialog::chooseClient));
    connect(btnPerson, &QPushButton::clicked, this, qOverload<>(&SettlementDialog::choosePerson));
    // clicked, unlike toggled, does not fire on setChecked(), so a reload starts from the user's
    // click alone.
    connect(chkOnlyPerson, &QCheckBox::clicked, this, [this] { loadList(); });
    connect(chkLoans, &QCheckBox::clicked, this, [this] { loadList(); });
    connect(btnAuto, &QPushButton::clicked, this, &SettlementDialog::BtnAutoClick);
    connect(btnOK, &QPushButton::clicked, this, &SettlementDialog::BtnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must be connected before the first loadList() below, whose setRows() call fills the totals
    // line.
    connect(rows, &SettlementRowsModel::totalsChanged, this, &SettlementDialog::showTotals);
    // rowRefused is emitted from inside setData(), while the view is still committing the editor.
    // The queued connection delays the message box until that has finished; a direct one would run
    // a modal loop in the middle of it.
    connect(rows, &SettlementRowsModel::rowRefused, this, &SettlementDialog::rowRefused, Qt::QueuedConnection);

    showLoans();
    loadList();
}

Money SettlementDialog::typedAmount() const
{
    return edtAmount->money();
}

// Queries the open items for the partner and person in input_. Returns false when the user keeps
// the present list or the query fails; the rows are then untouched, and the choosers use the
// result to restore their previous values.
bool SettlementDialog::loadList()
{
    // Reloading discards ticks and amounts, so a filled list asks first. The first load and a
    // retry on an empty list run without the question.
    if (!rows->rows().empty()
        && QMessageBox::question(this, QStringLiteral("提示信息"),
                                 QStringLiteral("重新查询会清除已设置的应收应付款记录，是否继续？"),
                                 QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    SettlementFilter f;
    f.kind = input_.kind;
    f.clientId = input_.clientId;
    f.busiuserId = input_.busiuserId;
    f.onlyThisPerson = !payables() && chkOnlyPerson->isChecked();
    f.includeLoans = !payables() && chkLoans->isChecked();
    try {
        // openItems() finishes before setRows() starts, so an error leaves the old list standing.
        rows->setRows(service_.openItems(f));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return false;
    }
    loaded_ = true;
    return true;
}

// Shows what the chosen person still owes in personal loans. The label is cleared first, so no
// figure from the previous person remains when there is nothing to show.
void SettlementDialog::showLoans()
{
    lblLoans->clear();
    if (payables() || input_.busiuserId.isEmpty())
        return;
    const Money owed = service_.openLoansOf(input_.busiuserId);
    if (owed > Money())
        lblLoans->setText(QStringLiteral("（个人欠款：") + owed.toPlainString() + QStringLiteral("）"));
}

// Adds up all listed rows, ticked or not. Items of 500 and 300 with 100 already settled on the
// first give 800 and 100, while the red figure sums the amounts entered this time.
void SettlementDialog::showTotals()
{
    Money amount, settled, thisTime;
    for (const OpenItem &r : rows->rows()) {
        amount += r.item.inoutMoney;
        settled += r.item.havedMoney;
        thisTime += r.payMoney;
    }
    lblTotals->setText(QStringLiteral("合计：  %1 %2    已结销 %3    %4 <span style='color:red'>%5</span>")
                           .arg(items(), amount.toGroupedString(), settled.toGroupedString(),
                                payables() ? QStringLiteral("本次付款") : QStringLiteral("本次收款"),
                                thisTime.toGroupedString()));
}

// Once the message is closed, returns the user to the amount cell that was refused.
void SettlementDialog::rowRefused(int row, const QString &message)
{
    QMessageBox::information(this, QStringLiteral("提示信息"), message);
    const QModelIndex cell = rows->index(row, SettlementRowsModel::ThisTime);
    grid->setCurrentIndex(cell);
    grid->setFocus();
}

void SettlementDialog::chooseClient()
{
    PartnerChoice c;
    // The partner type passed here runs opposite to the kind: payables, kind "2", ask for type
    // "1", and receivables for type "2".
    if (!SelectPartnerOfType(this, db_, payables() ? QStringLiteral("1") : QStringLiteral("2"), false, c))
        return;
    chooseClient(c.id, c.name);
}

// Switches the partner and reloads, or changes nothing. input_ is set before loadList() because
// the filter is built from it, and it is put back with the shown name if loadList() returns false.
// Choosing the same partner again does not reload.
void SettlementDialog::chooseClient(const QString &id, const QString &name)
{
    if (id == input_.clientId)
        return;
    const QString was = input_.clientId, wasName = input_.clientName;
    input_.clientId = id;
    input_.clientName = name;
    edtClient->setText(name);
    if (!loadList()) {
        input_.clientId = was;
        input_.clientName = wasName;
        edtClient->setText(wasName);
    }
}

void SettlementDialog::choosePerson()
{
    const StaffChoice c = SelectStaff(this, db_);
    choosePerson(c.id, c.userName);
}

void SettlementDialog::choosePerson(const QString &id, const QString &name)
{
    if (id == input_.busiuserId)
        return;
    // Kept so that a declined or failed reload can restore the previous person.
    const SettlementWindowInput was = input_;
    input_.busiuserId = id;
    input_.busiuserName = name;
    edtPerson->setText(name);
    if (!loadList()) {
        input_ = was;
        edtPerson->setText(was.busiuserName);
        return;
    }
    // The loan figure belongs to the person, so it is refreshed once the change has held.
    showLoans();
}

// Spreads the typed amount over the listed items. The amount field must be filled in, and an empty
// list is queried once more before giving up.
void SettlementDialog::BtnAutoClick()
{
    // Close the cell editor first; if left open, it could later write its old text over the
    // allocated amount.
    grid->post();
    if (edtAmount->text().trimmed().isEmpty()) {
        QMessageBox::information(this, QStringLiteral("提示信息"),
                                 QStringLiteral("请录入本次%1金额，以便进行自动分配！").arg(word()));
        edtAmount->setFocus();
        return;
    }
    if (rows->rows().empty())
        loadList();
    if (rows->rows().empty()) {
        QMessageBox::information(this, QStringLiteral("提示信息"),
                                 QStringLiteral("没有需要结销的%1记录，无法自动分配%1！").arg(items()));
        return;
    }
    // allocate() works on the model's own rows, which bypasses setData(), so rowsChanged() has to
    // follow to update the grid and the totals.
    SettlementService::allocate(rows->rows(), typedAmount());
    rows->rowsChanged();
    Notice(QStringLiteral("系统已自动分配%1！").arg(items()), 1);
}

// Runs in a fixed order: commit the open cell, test that there are rows and an amount, check the
// rows, confirm, then write. Leaving at any earlier step keeps the dialog open with its rows, so
// the user can correct them and try again.
void SettlementDialog::BtnOKClick()
{
    grid->post();
    if (!loaded_ || rows->rows().empty()) {
        QMessageBox::information(this, QStringLiteral("提示信息"),
                                 QStringLiteral("您没有设置本次%1结销情况，请设置后再核销！").arg(items()));
        return;
    }
    if (edtAmount->text().trimmed().isEmpty()) {
        QMessageBox::information(this, QStringLiteral("提示信息"),
                                 QStringLiteral("请录入本次%1金额，以便进行自动分配！").arg(word()));
        edtAmount->setFocus();
        return;
    }
    SettlementInput in;
    // The amount and date come from the fields, where the user may have changed them. Kind,
    // voucher and payment type come from input_, as this window has no controls for them.
    in.kind = input_.kind;
    in.amount = typedAmount();
    in.voucherId = input_.voucherId;
    in.date = dtDate->date();
    in.payType = input_.payType;
    in.operatorId = CurrentSession().OperatorId;
    // Checked before the question is asked, because the confirmation text quotes the count and
    // total from this result.
    const SettlementResult checked = SettlementService::check(rows->rows(), in);
    if (!checked.ok()) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), checked.refusal);
        edtAmount->setFocus();
        return;
    }
    const QString br = QStringLiteral("\n\n");
    const QString date = dtDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    QString text = QStringLiteral("本次%1情况：").arg(word()) + br + QStringLiteral("往来单位：") + input_.clientName + br;
    if (!payables())
        text += QStringLiteral("业 务 员：") + input_.busiuserName + br;
    text += QStringLiteral("%1日期：%2  %1金额：%3").arg(word(), date, in.amount.toPlainString()) + br
          + QStringLiteral("结销%1 %2 单，共计：%3").arg(items()).arg(checked.count).arg(checked.total.toPlainString()) + br
          + QStringLiteral("请确认是否要核销%1？").arg(items());
    if (QMessageBox::information(this, QStringLiteral("确认核销？"), text, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    SettlementResult done;
    try {
        // commit() can still refuse rows that passed check(), so its own result is tested too.
        done = service_.commit(rows->rows(), in);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    if (!done.ok()) {
        // Another workstation settled meanwhile: nothing was written.
        QMessageBox::warning(this, QStringLiteral("提示信息"), done.refusal);
        return;
    }
    // Stored before accept() ends the dialog, so the ids of the new lines are there once exec()
    // returns.
    lineIds_ = done.lineIds;
    Notice(QStringLiteral("系统核销%1成功！").arg(items()), 1);
    accept();
}

// Translates a voucher into the dialog's starting values. The handler and department names are
// passed in by the caller, while their ids come from the voucher.
SettlementWindowInput SettlementInputOfVoucher(const Voucher &v, const QString &handlerName, const QString &deptName)
{
    SettlementWindowInput in;
    // The side that holds money decides the register. An inMoney of 800 gives kind "1" with 800;
    // an inMoney of zero and an outMoney of 250 give kind "2" with 250. inMoney is tested first,
    // so it wins if both are filled.
    const bool receipt = !v.inMoney.isZero();
    in.kind = receipt ? QStringLiteral("1") : QStringLiteral("2");
    in.amount = receipt ? v.inMoney : v.outMoney;
    in.voucherId = v.id;
    // A payment type that is blank or only spaces becomes 现金; any other text is passed on as it
    // is.
    in.payType = v.payType.trimmed().isEmpty() ? QStringLiteral("现金") : v.payType;
    in.clientId = v.clientId;
    in.clientName = v.clientName;
    in.busiuserId = v.busiuserId;
    in.busiuserName = handlerName;
    in.deptId = v.deptId;
    in.deptName = deptName;
    in.date = v.inoutDate.date();
    return in;
}

// Runs the dialog modally. True means that the settlement was committed, since BtnOKClick calls
// accept() only after that; cancelling gives false.
bool SettleFromVoucher(QWidget *parent, Database &db, const Voucher &v, const QString &handlerName, const QString &deptName)
{
    SettlementDialog w(db, SettlementInputOfVoucher(v, handlerName, deptName), parent);
    return w.exec() == QDialog::Accepted;
}
