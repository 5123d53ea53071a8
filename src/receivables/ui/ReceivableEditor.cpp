/*
 * Builds and runs the dialog for a single receivable or payable, with kind_ "2" meaning payables.
 * item_ holds the record: showItem() copies it into the widgets, collect() builds a record from
 * the widgets for saving, and the pickers write their ids straight into item_ because the boxes
 * show names only. Two pieces of state guard the flow: loading_ counts nested programmatic fills,
 * during which edits are ignored, and dirty_ marks unsaved input, which blocks printing and adding
 * another. An empty item_.id is the test for "never saved", so it decides what is shown, locked or
 * refused. Settlement lines are read and deleted independently of saving the form.
 */
#include "ReceivableEditor.h"

#include "data/Lookups.h"
#include "data/Session.h"
#include "framework/ui/DictionaryEditor.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"
#include "framework/ui/TreePicker.h"
#include "partners/ui/PartnerPicker.h"
#include "print/ui/TemplateManagerDialog.h"
#include "receivables/ReceivableLists.h"
#include "receivables/SettlementService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kLinesHeight = 190;

// Title suffix for a settlement state: "0" is open, "1" is partly settled, and every other value,
// an empty one included, reads as settled.
QString stateSuffix(const QString &state)
{
    if (state == u"0")
        return QStringLiteral("（未结销）");
    if (state == u"1")
        return QStringLiteral("（部分结销）");
    return QStringLiteral("（已结销）");
}
} // namespace

// The widgets must exist before anything is filled, so buildWindow() comes first. Filling runs
// with loading_ raised because adding the types selects an entry and fires the change signals that
// buildWindow() has already connected.
ReceivableEditor::ReceivableEditor(Database &db, const QString &kind, Mode mode, const QString &id, int typeIndex,
                                 QWidget *parent)
    : DialogBase(parent), db_(db), service_(db), kind_(kind), mode_(mode)
{
    buildWindow();
    ++loading_;
    fillSummaries();
    cbType->addItems(ReceivableService::TypesOf(kind_));
    if (!id.isEmpty()) {
        if (std::optional<AccountMoney> stored = service_.load(id))
            item_ = *stored;
    }
    // Reached for a new item and also when the id given could not be loaded. An Edit request then
    // turns into New, while View stays View and shows a blank, locked form.
    if (item_.id.isEmpty()) {
        mode_ = mode == Mode::View ? Mode::View : Mode::New;
        item_ = service_.newItem(kind_, typeIndex, CurrentSession().OperatorId);
    }
    showItem();
    --loading_;
    // Set last, so nothing that happened during filling counts. A new item is unsaved from the
    // start even if nothing is typed, which makes print() and BtnAddNewClick() refuse until it has
    // been saved.
    dirty_ = mode_ == Mode::New;
}

// Creates the widgets, lays them out and connects them, in that order. Captions and pickers depend
// on payables(), so kind_ must be set before this runs. No record data is read here; showItem()
// fills the fields later.
void ReceivableEditor::buildWindow()
{
    const bool pay = payables();
    edtClient = new QLineEdit(this);
    edtClient->setReadOnly(true);
    btnClient = NewPickerButton(this, QStringLiteral("选择往来单位"));
    dtDate = new QDateEdit(this);
    dtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtDate->setCalendarPopup(true);
    lblType = new QLabel(pay ? QStringLiteral("应付类型：") : QStringLiteral("应收类型："), this);
    cbType = new QComboBox(this);
    lblAmount = new QLabel(this);
    edtAmount = new MoneyEdit(this);
    edtAmount->setDecimals(2);
    lblPerson = new QLabel(pay ? QStringLiteral("经 手 人：") : QStringLiteral("业 务 员："), this);
    edtPerson = new QLineEdit(this);
    edtPerson->setReadOnly(true);
    btnPerson = NewPickerButton(this, pay ? QStringLiteral("选择经手人") : QStringLiteral("选择业务员"));
    lblDept = new QLabel(QStringLiteral("部    门："), this);
    edtDept = new QLineEdit(this);
    edtDept->setReadOnly(true);
    btnDept = NewPickerButton(this, QStringLiteral("选择部门"));
    edtBillNo = new QLineEdit(this);
    edtBillNo->setMaxLength(100);
    cbSummary = new QComboBox(this);
    cbSummary->setEditable(true);
    // Free text typed here belongs to this item only. Without NoInsert, pressing Enter would add
    // it to the drop-down list.
    cbSummary->setInsertPolicy(QComboBox::NoInsert);
    btnAddSummary = new QPushButton(QStringLiteral("新增常用摘要"), this);
    // Keeps the button out of the tab order, so keyboard entry goes on from the summary to the
    // note.
    btnAddSummary->setFocusPolicy(Qt::NoFocus);
    edtNote = new QPlainTextEdit(this);
    // Tab moves to the next field instead of putting a tab character into the note.
    edtNote->setTabChangesFocus(true);
    edtNote->setFixedHeight(54);
    edtMaker = new QLineEdit(this);
    edtMaker->setReadOnly(true);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(pay ? QStringLiteral("往来单位：") : QStringLiteral("客户名称："), this), 0, 0);
    g->addWidget(PickerCell(this, edtClient, btnClient), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("发生日期："), this), 0, 2);
    g->addWidget(dtDate, 0, 3);
    g->addWidget(lblType, 1, 0);
    g->addWidget(cbType, 1, 1);
    g->addWidget(lblAmount, 1, 2);
    g->addWidget(edtAmount, 1, 3);
    g->addWidget(lblPerson, 2, 0);
    g->addWidget(PickerCell(this, edtPerson, btnPerson), 2, 1);
    g->addWidget(lblDept, 2, 2);
    auto *deptPair = PickerCell(this, edtDept, btnDept);
    g->addWidget(deptPair, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("相关单据编号："), this), 3, 0);
    g->addWidget(edtBillNo, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("制单人："), this), 3, 2);
    g->addWidget(edtMaker, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("摘    要："), this), 4, 0);
    g->addWidget(PickerCell(this, cbSummary, btnAddSummary), 4, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("备    注："), this), 5, 0, Qt::AlignTop);
    g->addWidget(edtNote, 5, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // The department widgets are created for payables too and only hidden, so code such as
    // setPerson() and print() can use edtDept without testing the kind.
    if (pay) {
        lblDept->setVisible(false);
        deptPair->setVisible(false);
    }

    pnlLines = new QWidget(this);
    pnlLines->setFixedHeight(kLinesHeight);
    linesModel = new ListModel(db_, this);
    linesModel->setColumns(SettlementLineColumns(kind_));
    // The grid has no model yet. showItem() attaches linesModel the first time a stored item is
    // shown.
    linesGrid = new ListGrid(pnlLines);
    btnDelLine = new QPushButton(QStringLiteral("删除核销"), pnlLines);
    btnDelLine->setToolTip(QStringLiteral("删除当前核销记录，系统会自动更新已核销金额和结销状态"));
    btnRefreshLines = new QPushButton(QStringLiteral("刷新(&R)"), pnlLines);
    auto *lineHead = new QHBoxLayout;
    lineHead->addWidget(new QLabel(QStringLiteral("结销情况："), pnlLines));
    lineHead->addStretch(1);
    lineHead->addWidget(btnDelLine);
    lineHead->addWidget(btnRefreshLines);
    auto *lv = new QVBoxLayout(pnlLines);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addLayout(lineHead);
    lv->addWidget(linesGrid, 1);

    btnSave = new QPushButton(QStringLiteral("保存单据"), this);
    btnSave->setDefault(true); // Enter on the last input saves
    btnAddNew = new QPushButton(QStringLiteral("继续增加(&A)"), this);
    btnPrint = new QToolButton(this);
    btnPrint->setText(QStringLiteral("打印预览"));
    auto *printMenu = new QMenu(btnPrint);
    printMenu->addAction(QStringLiteral("打印(&P)"), this, [this] { print(QStringLiteral("1")); });
    printMenu->addAction(QStringLiteral("打印预览"), this, [this] { print(QStringLiteral("2")); });
    printMenu->addSeparator();
    printMenu->addAction(QStringLiteral("打印模板定义"), this, [this] { print(QStringLiteral("3")); });
    btnPrint->setMenu(printMenu);
    btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    // Qt makes push buttons in a dialog auto-default, so whichever had the focus would take over
    // Enter. Turning that off leaves btnSave as the one default button.
    for (QPushButton *b : {btnSave, btnAddNew, btnClose})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnAddNew);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);

    auto *box = new QVBoxLayout(this);
    box->addLayout(g);
    box->addWidget(pnlLines);
    box->addLayout(buttons);
    setMinimumWidth(820);
    EnableEnterAsTab(this);

    // These open the same pickers as the buttons connected below, but from the read-only boxes
    // themselves.
    OpenPickerOnRequest(edtClient, [this] { chooseClient(); });
    OpenPickerOnRequest(edtPerson, [this] { choosePerson(); });
    if (!pay) // payables have no department
        OpenPickerOnRequest(edtDept, [this] { chooseDept(); });
    connect(btnClient, &QPushButton::clicked, this, &ReceivableEditor::chooseClient);
    connect(btnPerson, &QPushButton::clicked, this, &ReceivableEditor::choosePerson);
    connect(btnDept, &QPushButton::clicked, this, &ReceivableEditor::chooseDept);
    // The dictionary dialog may change the list of common summaries, so the list is refilled
    // afterwards. The text in the box is kept, since it need not be one of the entries.
    connect(btnAddSummary, &QPushButton::clicked, this, [this] {
        const QString typed = cbSummary->currentText();
        OpenRefcodeDialog(this, db_, QStringLiteral("常用摘要"));
        fillSummaries();
        cbSummary->setEditText(typed);
    });
    connect(btnSave, &QPushButton::clicked, this, &ReceivableEditor::BtnSaveClick);
    connect(btnAddNew, &QPushButton::clicked, this, &ReceivableEditor::BtnAddNewClick);
    // Clicking the button itself previews; its arrow opens the menu with all three modes.
    connect(btnPrint, &QToolButton::clicked, this, [this] { print(QStringLiteral("2")); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDelLine, &QPushButton::clicked, this, &ReceivableEditor::BtnDelLineClick);
    connect(btnRefreshLines, &QPushButton::clicked, this, &ReceivableEditor::reloadLines);
    // This signal also fires when code changes the index. The caption and colour must follow in
    // that case too, whereas markDirty() filters out changes made while loading.
    connect(cbType, &QComboBox::currentIndexChanged, this, [this] {
        typeChanged();
        markDirty();
    });
    connect(edtAmount, &QLineEdit::editingFinished, this, &ReceivableEditor::amountLeft);
    // textEdited fires for typing only, not for setText(). The date, summary and note signals used
    // below fire for both, which is why fills have to run with loading_ raised.
    connect(edtAmount, &QLineEdit::textEdited, this, &ReceivableEditor::markDirty);
    connect(dtDate, &QDateEdit::dateChanged, this, &ReceivableEditor::markDirty);
    connect(edtBillNo, &QLineEdit::textEdited, this, &ReceivableEditor::markDirty);
    connect(cbSummary, &QComboBox::currentTextChanged, this, &ReceivableEditor::markDirty);
    connect(edtNote, &QPlainTextEdit::textChanged, this, &ReceivableEditor::markDirty);
}

// Clearing an editable combo box wipes its text, and adding to an empty one selects the first
// entry. The text is therefore saved before and put back after, with loading_ raised so that none
// of these steps marks the item as changed.
void ReceivableEditor::fillSummaries()
{
    ++loading_;
    const QString typed = cbSummary->currentText();
    cbSummary->clear();
    cbSummary->addItems(RefcodeValues(db_, QStringLiteral("常用摘要")));
    cbSummary->setEditText(typed);
    --loading_;
}

// Single entry point for "the user changed something". A view-only form can never become dirty
// through it.
void ReceivableEditor::markDirty()
{
    if (!loading_ && !viewOnly())
        dirty_ = true;
}

QString ReceivableEditor::typeLabel() const
{
    return lblType->text();
}

// Copies item_ into the widgets and sets what is visible and editable. It can run more than once
// in the same dialog, as BtnAddNewClick() calls it for the next item, so each state is set both
// ways and not just switched off. It leaves dirty_ alone; callers set that themselves.
void ReceivableEditor::showItem()
{
    ++loading_;
    // Decided by the id and not by mode_, so a View form without a stored item also counts as new
    // here.
    const bool isNew = item_.id.isEmpty();
    edtClient->setText(item_.clientName);
    // An item without a valid date gets the current day of the database server, not of the
    // workstation.
    dtDate->setDate(item_.inoutDate.isValid() ? item_.inoutDate.date() : db_.ServerNow().date());
    const int type = cbType->findText(item_.billType);
    if (type >= 0)
        cbType->setCurrentIndex(type);
    else if (!item_.billType.isEmpty()) {
        // The stored type is missing from the list for this kind. It is appended so the item shows
        // its own type; otherwise the box would keep another entry selected and collect() would
        // save that one.
        cbType->addItem(item_.billType);
        cbType->setCurrentIndex(cbType->count() - 1);
    }
    // A zero amount is left blank only on a new item, so the user can type at once. A stored zero
    // is shown as a figure.
    edtAmount->setText(item_.oughtMoney.isZero() && isNew ? QString() : item_.oughtMoney.toString());
    edtPerson->setText(UserNameOf(db_, item_.busiuserId));
    edtDept->setText(DeptNameOf(db_, item_.deptId));
    edtBillNo->setText(item_.billNo);
    cbSummary->setEditText(item_.summary);
    edtNote->setPlainText(item_.note);
    edtMaker->setText(UserNameOf(db_, item_.handleuserId));
    // Called directly because the combo box sends no signal when the index stays the same, for
    // example when the item has the type already selected.
    typeChanged();

    const bool view = viewOnly();
    // Everything that could change the item or its lines disappears in view mode. Print and close
    // are not in this list and stay available.
    for (QWidget *w : {static_cast<QWidget *>(btnClient), static_cast<QWidget *>(btnPerson), static_cast<QWidget *>(btnDept),
                       static_cast<QWidget *>(btnAddSummary), static_cast<QWidget *>(btnSave), static_cast<QWidget *>(btnDelLine),
                       static_cast<QWidget *>(btnRefreshLines)})
        w->setVisible(!view);
    // Offered only when the dialog shows a new item. BtnSaveClick() does not hide it, so after
    // saving a new item the user can go on to the next.
    btnAddNew->setVisible(!view && isNew);
    dtDate->setReadOnly(view);
    edtAmount->setReadOnly(view);
    edtBillNo->setReadOnly(view);
    cbSummary->setEnabled(!view);
    edtNote->setReadOnly(view);
    // The type decides the sign; once stored it stays.
    cbType->setEnabled(isNew && !view);
    cbType->setToolTip(isNew ? QString() : QStringLiteral("应收应付类型录入后不允许修改"));

    // An item without an id cannot have settlement lines, so the whole panel is hidden for it.
    pnlLines->setVisible(!isNew);
    if (!isNew) {
        reloadLines();
        // The model is attached once. Later calls only rerun the query through reloadLines(), and
        // the grid follows the model.
        if (!linesGrid->model())
            linesGrid->setModel(linesModel, kFormName + kind_);
    }
    adjustSize();
    updateTitle();
    --loading_;
}

// A stored item shows its state, for example 应收款信息（部分结销） for a receivable in state "1"; an unsaved
// one has no suffix.
void ReceivableEditor::updateTitle()
{
    QString title = payables() ? QStringLiteral("应付款信息") : QStringLiteral("应收款信息");
    if (!item_.id.isEmpty())
        title += stateSuffix(item_.state);
    setWindowTitle(title);
}

// Adapts caption, tooltip and colour to the type, without touching the amount. The sign itself is
// handled by applySign() when the box is left and by save().
void ReceivableEditor::typeChanged()
{
    const QString type = cbType->currentText();
    QString hint;
    QString label = payables() ? QStringLiteral("应付金额：") : QStringLiteral("应收金额：");
    // The test is for a part of the name, so 采购应退款 matches the refund case below as well. A name
    // containing both words would count as a prepayment, because that is tested first.
    if (type.contains(QStringLiteral("预付款"))) {
        hint = QStringLiteral("应收类型为预付款,金额应为负数");
        label = QStringLiteral("预付款金额：");
    } else if (type.contains(QStringLiteral("应退款"))) {
        hint = QStringLiteral("应收类型为应退款,金额应为负数");
        label = QStringLiteral("应退金额：");
    }
    edtAmount->setToolTip(hint);
    // An empty style sheet removes the red again when the user switches back to an ordinary type.
    edtAmount->setStyleSheet(hint.isEmpty() ? QString() : QStringLiteral("color: red;"));
    lblAmount->setText(label);
}

// Runs the sign rule on a throwaway record holding just the type and the amount, so item_ stays
// untouched until the item is saved. An empty notice means there is nothing to tell and the box
// keeps what was typed.
void ReceivableEditor::amountLeft()
{
    if (viewOnly() || loading_)
        return;
    AccountMoney probe;
    probe.billType = cbType->currentText();
    probe.oughtMoney = edtAmount->money();
    const QString notice = ReceivableService::applySign(probe, typeLabel());
    if (notice.isEmpty())
        return;
    Notice(notice, 1);
    edtAmount->setText(probe.oughtMoney.toString());
    // setText() above does not send textEdited, so the corrected amount has to be marked as a
    // change here.
    markDirty();
}

// Starts from a copy of item_, which carries along what no widget can give back: the id, the
// settled figures, and the ids of partner, person and department. Fields set below replace the
// copied values.
AccountMoney ReceivableEditor::collect() const
{
    AccountMoney a = item_;
    // Only the day counts; the time is set to the start of that day.
    a.inoutDate = dtDate->date().startOfDay();
    a.billType = cbType->currentText();
    a.oughtMoney = edtAmount->money();
    // Both amounts are kept equal, since the form has a single amount box.
    a.inoutMoney = a.oughtMoney;
    a.billNo = edtBillNo->text().trimmed();
    a.summary = cbSummary->currentText().trimmed();
    a.note = edtNote->toPlainText();
    return a;
}

// Saves the form and returns true only if the record was stored. item_ is replaced after success
// alone, so a refusal or database error leaves the previous record and everything typed in place
// for another try.
bool ReceivableEditor::BtnSaveClick()
{
    if (viewOnly())
        return false;
    AccountMoney next = collect();
    ReceivableService::Result r;
    try {
        r = service_.save(next, typeLabel());
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return false;
    }
    if (!r.ok()) {
        // A refusal tied to a field moves the focus there and then shows a brief notice. One
        // without a field is shown in a message box that has to be closed.
        switch (r.input) {
        case ReceivableService::Input::Partner: btnClient->setFocus(); break;
        case ReceivableService::Input::Date: dtDate->setFocus(); break;
        case ReceivableService::Input::Summary: cbSummary->setFocus(); break;
        case ReceivableService::Input::Amount: edtAmount->setFocus(); break;
        case ReceivableService::Input::None:
            QMessageBox::warning(this, QStringLiteral("提示信息"), r.message);
            return false;
        }
        Notice(r.message, 0);
        return false;
    }
    // Must be read before item_ is overwritten, because the saved record is what makes the item no
    // longer new.
    const bool wasNew = item_.id.isEmpty();
    item_ = next;
    dirty_ = false;
    // The save went through, but the sign rule had something to report. The box is refilled from
    // the saved record, with loading_ raised as this is no user edit.
    if (!r.signNotice.isEmpty()) {
        Notice(r.signNotice, 0);
        ++loading_;
        edtAmount->setText(item_.oughtMoney.toString());
        --loading_;
        edtAmount->setFocus();
    }
    if (wasNew) {
        // The same dialog now edits the stored item, so the type is locked just as showItem()
        // locks it for an item opened from the list.
        mode_ = Mode::Edit;
        cbType->setEnabled(false);
        cbType->setToolTip(QStringLiteral("应收应付类型录入后不允许修改"));
    }
    updateTitle();
    Notice(QStringLiteral("保存单据成功！"), 1);
    return true;
}

// Continues with a blank item in the same dialog. An unsaved new item is always dirty, so this
// gets past the check only after a successful save with no edits since.
void ReceivableEditor::BtnAddNewClick()
{
    if (dirty_) {
        Notice(QStringLiteral("当前单据还没有保存，请保存当前单据后再新增！"), 1);
        return;
    }
    // The type chosen stays.
    const int type = cbType->currentIndex();
    item_ = service_.newItem(kind_, type, CurrentSession().OperatorId);
    mode_ = Mode::New;
    showItem();
    // Same rule as in the constructor: a new item counts as unsaved. It must follow showItem(),
    // which ignores edits while it fills the form.
    dirty_ = true;
    edtClient->setFocus();
}

// Rereads the settlement lines of the current item. A database error is reported and the dialog
// stays usable.
void ReceivableEditor::reloadLines()
{
    try {
        linesModel->setQuery(SettlementLinesQuery(item_.id));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

// Deletes one settlement line at once, without waiting for the form to be saved. Afterwards the
// item's settled amount and state are read again, since they depend on the lines.
void ReceivableEditor::BtnDelLineClick()
{
    const QString lineId = linesGrid->currentKey();
    if (linesModel->rowCount() == 0 || lineId.isEmpty()) {
        Notice(QStringLiteral("没有核销记录，无法删除！"), 1);
        return;
    }
    if (QMessageBox::warning(this, QStringLiteral("删除记录？"),
                             QStringLiteral("您真的要删除当前核销记录？（删除后系统将自动更新结销状态）"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Stays empty when the line was removed; otherwise it holds the reason for the refusal. The
    // lines are reloaded in both cases.
    QString refusal;
    try {
        refusal = SettlementService(db_).unsettle(lineId);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    if (!refusal.isEmpty())
        Notice(refusal, 1);
    reloadLines();
    // Only the settled figures changed; what is being typed stays.
    if (std::optional<AccountMoney> fresh = service_.load(item_.id)) {
        // These two must be refreshed in item_ because collect() copies them into the next save;
        // old values would otherwise travel along. The other fields and dirty_ are left alone, so
        // unsaved typing survives.
        item_.havedMoney = fresh->havedMoney;
        item_.state = fresh->state;
    }
    updateTitle();
}

// The id goes into item_ and the name into the box as well, because collect() never reads the
// partner back from the widget.
void ReceivableEditor::setClient(const QString &id, const QString &name)
{
    item_.clientId = id;
    item_.clientName = name;
    edtClient->setText(name);
    markDirty();
}

// Choosing a person also replaces the department with that person's own, even one picked earlier.
// To use a different department, pick it after the person.
void ReceivableEditor::setPerson(const QString &id, const QString &name, const QString &deptId, const QString &deptName)
{
    item_.busiuserId = id;
    edtPerson->setText(name);
    item_.deptId = deptId;
    edtDept->setText(deptName);
    markDirty();
}

void ReceivableEditor::setDept(const QString &id, const QString &name)
{
    item_.deptId = id;
    edtDept->setText(name);
    markDirty();
}

// The partner type passed here runs opposite to kind_: payables, kind "2", ask for type "1", and
// receivables ask for type "2". Cancelling leaves the present partner in place.
void ReceivableEditor::chooseClient()
{
    if (viewOnly())
        return;
    PartnerChoice c;
    if (SelectPartnerOfType(this, db_, payables() ? QStringLiteral("1") : QStringLiteral("2"), true, c))
        setClient(c.id, c.name);
}

void ReceivableEditor::choosePerson()
{
    if (viewOnly())
        return;
    const StaffChoice c = SelectStaff(this, db_);
    if (!c.isEmpty())
        setPerson(c.id, c.userName, c.deptId, c.deptName);
}

void ReceivableEditor::chooseDept()
{
    if (viewOnly())
        return;
    const TreeChoice c = SelectDepartment(this, db_);
    if (!c.isEmpty())
        setDept(c.key, c.caption);
}

// Templates are stored per form and kind, so receivables and payables have separate ones. Mode "3"
// opens template management and works on an unsaved item, using what is currently typed; the other
// modes need a stored item without pending changes, so that paper and database agree.
void ReceivableEditor::print(const QString &mode)
{
    const QString group = kFormName + kind_;
    const ItemPrintNames names{edtMaker->text(), edtPerson->text(), edtDept->text()};
    try {
        if (mode == u"3") {
            ManageTemplates(db_, group, QStringLiteral("应收应付款单据打印"), ItemPrintParams(names, collect()),
                            ItemPrintRow(db_, item_.id), ItemPrintLines(db_, item_.id), this);
            return;
        }
        if (item_.id.isEmpty() || dirty_) {
            Notice(QStringLiteral("您还没有保存单据，无法打印！"), 1);
            return;
        }
        PrintByTemplate(db_, group, ItemPrintRow(db_, item_.id), ItemPrintLines(db_, item_.id), mode,
                        ItemPrintParams(names, item_), this);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}
