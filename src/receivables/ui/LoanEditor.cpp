/*
 * Shows one personal loan in a dialog for entering, changing, viewing, printing and booking it.
 * loan_ is the record behind the inputs: display() copies it to the widgets, gather() copies the
 * typed values back, and the pickers write borrower and department straight into it. dirty_
 * records unsaved input and gates both adding another loan and printing, while loading_ keeps
 * changes made by the code from setting it. Saving goes through service_, and booking follows only
 * after a successful save.
 */
#include "LoanEditor.h"

#include "data/Lookups.h"
#include "data/Session.h"
#include "framework/ui/BookingQuestions.h"
#include "framework/ui/DictionaryEditor.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"
#include "funds/ui/VoucherWindow.h"
#include "print/ui/PrintButton.h"
#include "print/ui/TemplateManagerDialog.h"
#include "receivables/ReceivableLists.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kTemplateGroup = LoanEditor::kFormName + QLatin1Char('3'); // the form name + kind

// For values the user may see and copy but which are set by code alone.
QLineEdit *shown(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}
} // namespace

LoanEditor::LoanEditor(Database &db, Mode mode, const QString &id, QWidget *parent)
    : DialogBase(parent), db_(db), service_(db), mode_(mode), linesModel_(new ListModel(db, this))
{
    // The outside dialogs are held as replaceable functions and called through these members, so a
    // caller can substitute them after construction.
    pickStaff = [this] { return SelectStaff(this, db_); };
    pickDept = [this] { return SelectDepartment(this, db_); };
    openVoucher = [this](const VoucherWindowParams &p) { return OpenVoucherWindow(this, db_, p); };
    editReasons = [this] { OpenRefcodeDialog(this, db_, QStringLiteral("借款事由")); };
    printer = [this](const QString &mode, const PrintTable &loan, const PrintTable &lines, const PrintTable &params) {
        PrintInMode(db_, kTemplateGroup, QStringLiteral("借款单打印"), mode, loan, lines, params, this);
    };

    edtBorrower = shown(this);
    btnBorrower = new QPushButton(QStringLiteral("..."), this);
    btnBorrower->setToolTip(QStringLiteral("选择借款人"));
    edtDept = shown(this);
    btnDept = new QPushButton(QStringLiteral("..."), this);
    btnDept->setToolTip(QStringLiteral("选择部门"));
    dtLoanDate = new QDateEdit(this);
    dtLoanDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtLoanDate->setCalendarPopup(true);
    edtMoney = new MoneyEdit(this);
    edtMoney->setDecimals(2);
    cbReason = new QComboBox(this);
    cbReason->setEditable(true);
    // The line edit exists only once the combo box is editable, so this has to come after
    // setEditable(true).
    cbReason->lineEdit()->setMaxLength(400);
    btnReasons = new QPushButton(QStringLiteral("..."), this);
    btnReasons->setToolTip(QStringLiteral("维护借款事由"));
    edtCashier = shown(this);
    lblState = new QLabel(this);
    lblState->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
    lblHaved = new QLabel(QStringLiteral("已核销金额："), this);
    edtHaved = shown(this);
    edtHaved->setAlignment(Qt::AlignRight);
    edtNote = new QPlainTextEdit(this);
    edtNote->setMaximumHeight(60);

    auto *g = new QGridLayout;
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("借 款 人："), this), r, 0);
    g->addLayout(WithPickerButton(edtBorrower, btnBorrower), r, 1);
    g->addWidget(new QLabel(QStringLiteral("部    门："), this), r, 2);
    g->addLayout(WithPickerButton(edtDept, btnDept), r, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("借款日期："), this), r, 0);
    g->addWidget(dtLoanDate, r, 1);
    g->addWidget(new QLabel(QStringLiteral("借款金额："), this), r, 2);
    g->addWidget(edtMoney, r, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("借款事由："), this), r, 0);
    g->addLayout(WithPickerButton(cbReason, btnReasons), r, 1, 1, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("出    纳："), this), r, 0);
    g->addWidget(edtCashier, r, 1);
    g->addWidget(lblHaved, r, 2);
    g->addWidget(edtHaved, r, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("备    注："), this), r, 0, Qt::AlignTop);
    g->addWidget(edtNote, r, 1, 1, 3);
    ++r;
    g->addWidget(lblState, r, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    pnlLines = new QWidget(this);
    // The grid and its caption are children of the panel, so hiding pnlLines hides both.
    gridLines = new ListGrid(pnlLines);
    auto *lines = new QVBoxLayout(pnlLines);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(new QLabel(QStringLiteral("核销情况："), pnlLines));
    lines->addWidget(gridLines, 1);
    linesModel_->setColumns(LoanRepaymentColumns());

    btnSave = new QPushButton(QStringLiteral("保存借款单(&S)"), this);
    btnSave->setDefault(true); // Enter on the last input saves
    btnSaveAndBook = new QPushButton(QStringLiteral("保存并记日记账"), this);
    btnAddNew = new QPushButton(QStringLiteral("继续增加(&A)"), this);
    btnPrint = NewPrintButton(this, [this](const QString &mode) { print(mode); }, actPrint, actPreview, actTemplates);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPrint);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnSaveAndBook);
    buttons->addWidget(btnAddNew);
    buttons->addWidget(btnClose);

    auto *box = new QVBoxLayout(this);
    box->addLayout(g);
    box->addWidget(pnlLines, 1);
    box->addLayout(buttons);

    // The change signals are connected before the loan is loaded, which is why loading_ has to be
    // set while the widgets are being filled.
    connect(btnSave, &QPushButton::clicked, this, &LoanEditor::BtnSaveClick);
    connect(btnSaveAndBook, &QPushButton::clicked, this, &LoanEditor::BtnSaveAndBookClick);
    connect(btnAddNew, &QPushButton::clicked, this, &LoanEditor::BtnAddNewClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBorrower, &QPushButton::clicked, this, &LoanEditor::BtnBorrowerClick);
    connect(btnDept, &QPushButton::clicked, this, &LoanEditor::BtnDeptClick);
    connect(btnReasons, &QPushButton::clicked, this, &LoanEditor::BtnReasonsClick);
    connect(dtLoanDate, &QDateEdit::dateChanged, this, &LoanEditor::markDirty);
    connect(edtMoney, &QLineEdit::textChanged, this, &LoanEditor::markDirty);
    connect(cbReason, &QComboBox::currentTextChanged, this, &LoanEditor::markDirty);
    connect(edtNote, &QPlainTextEdit::textChanged, this, &LoanEditor::markDirty);
    // The read-only fields can open the pickers too, not just the buttons beside them.
    OpenPickerOnRequest(edtBorrower, [this] { BtnBorrowerClick(); });
    OpenPickerOnRequest(edtDept, [this] { BtnDeptClick(); });

    loading_ = true;
    try {
        cbReason->addItems(FillRefcodeList(db_, QStringLiteral("借款事由"), false));
        if (mode_ == Mode::New) {
            loan_ = service_.newLoan(CurrentSession().OperatorId);
        } else if (std::optional<AccountMoney> stored = service_.load(id)) {
            loan_ = *stored;
        } else {
            // A loan that cannot be found leaves an empty form. Switching to View here takes
            // effect because the visibility and read-only settings further down read mode_
            // afterwards.
            Notice(QStringLiteral("获取借款单信息失败！"), 0);
            loan_ = service_.newLoan(CurrentSession().OperatorId);
            mode_ = Mode::View; // nothing to change
        }
        // A new loan has no id yet and so no repayment lines to query.
        if (!loan_.id.isEmpty()) {
            linesModel_->setQuery(LoanService::LinesQueryOf(loan_.id));
        }
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    gridLines->setModel(linesModel_, kFormName);
    display();
    // The list needs one common element type, hence the casts to QWidget. Hiding these buttons
    // does not disable the actions behind them, so the save and picker handlers test mode_
    // themselves.
    for (QWidget *w : {static_cast<QWidget *>(btnBorrower), static_cast<QWidget *>(btnDept),
                       static_cast<QWidget *>(btnSave), static_cast<QWidget *>(btnSaveAndBook),
                       static_cast<QWidget *>(btnReasons)})
        w->setVisible(mode_ != Mode::View);
    // Adding another loan belongs to New, the settled total to View; the repayment lines are shown
    // in every mode but New.
    btnAddNew->setVisible(mode_ == Mode::New);
    lblHaved->setVisible(mode_ == Mode::View);
    edtHaved->setVisible(mode_ == Mode::View);
    pnlLines->setVisible(mode_ != Mode::New);
    dtLoanDate->setEnabled(mode_ != Mode::View);
    cbReason->setEnabled(mode_ != Mode::View);
    edtMoney->setReadOnly(mode_ == Mode::View);
    edtNote->setReadOnly(mode_ == Mode::View);
    // Cleared only after everything is filled, so the dialog opens with nothing marked as unsaved.
    loading_ = false;
    dirty_ = false;
    setMinimumWidth(620);
    if (mode_ == Mode::New)
        adjustSize(); // no repayments yet: the window shrinks to its inputs
    else
        resize(620, 480);
}

// Qt also emits the change signals when code sets a value; the flag tells those from the user's
// typing.
void LoanEditor::markDirty()
{
    if (!loading_)
        dirty_ = true;
}

// Refreshes every input from loan_, overwriting what was typed, so callers first gather or
// deliberately replace the record.
void LoanEditor::display()
{
    // The earlier value is put back at the end instead of false, because the constructor calls
    // this while it is still loading.
    const bool was = loading_;
    loading_ = true;
    borrowerName_ = loan_.busiuserId.isEmpty() ? QString() : UserNameOf(db_, loan_.busiuserId);
    deptName_ = loan_.deptId.isEmpty() ? QString() : DeptNameOf(db_, loan_.deptId);
    edtBorrower->setText(borrowerName_);
    edtDept->setText(deptName_);
    // A loan without a valid date shows the server's current day.
    dtLoanDate->setDate(loan_.inoutDate.isValid() ? loan_.inoutDate.date() : db_.ServerNow().date());
    edtMoney->setMoney(loan_.inoutMoney);
    cbReason->setCurrentText(loan_.summary);
    edtCashier->setText(loan_.handleuserId.isEmpty() ? QString() : UserNameOf(db_, loan_.handleuserId));
    edtHaved->setText(loan_.havedMoney.toGroupedString());
    edtNote->setPlainText(loan_.note);
    refreshTitle();
    loading_ = was;
}

// A loan without an id has no state to show, whatever loan_.state holds, so the label is cleared
// and the title stays plain.
void LoanEditor::refreshTitle()
{
    const QString state = loan_.id.isEmpty() ? QString() : LoanService::StateText(loan_.state);
    lblState->setText(state.isEmpty() ? QString() : QStringLiteral("状态：") + state);
    setWindowTitle(state.isEmpty() ? QStringLiteral("借款单信息")
                                   : QStringLiteral("借款单信息（%1）").arg(state));
}

// Takes over the typed fields only. Borrower and department are already in loan_, put there by the
// pickers.
void LoanEditor::gather()
{
    // The loan keeps its time of day; only the date is entered.
    const QTime time = loan_.inoutDate.isValid() ? loan_.inoutDate.time() : QTime(0, 0);
    // A loan stored at 14:30 and moved to another day stays at 14:30; one without a valid date
    // starts at midnight.
    loan_.inoutDate = QDateTime(dtLoanDate->date(), time);
    loan_.inoutMoney = edtMoney->money();
    loan_.summary = cbReason->currentText().trimmed();
    loan_.note = edtNote->toPlainText();
}

// Returns true only once the loan is stored, which BtnSaveAndBookClick() relies on before booking.
bool LoanEditor::BtnSaveClick()
{
    if (mode_ == Mode::View)
        return false;
    gather();
    // The service works on a copy, so whatever it changes is adopted only after success. The typed
    // values are in loan_ either way.
    AccountMoney next = loan_;
    try {
        const LoanService::Result r = service_.save(next);
        if (!r.ok()) {
            // Input::None marks a refusal that belongs to no field, so it gets a message box. The
            // others show a notice and move the focus to the input concerned, with the amount as
            // the default case.
            if (r.input == LoanService::Input::None) {
                QMessageBox::warning(this, QStringLiteral("提示信息"), r.message);
                return false;
            }
            Notice(r.message, 0);
            switch (r.input) {
            case LoanService::Input::Borrower: edtBorrower->setFocus(); break;
            case LoanService::Input::Date: dtLoanDate->setFocus(); break;
            case LoanService::Input::Reason: cbReason->setFocus(); break;
            default: edtMoney->setFocus(); break;
            }
            return false;
        }
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return false;
    }
    // Brings in what the service filled in, such as the id, which makes print() and the state
    // label treat the loan as saved.
    loan_ = next;
    savedId_ = loan_.id;
    dirty_ = false;
    // Shows the loan as stored. The widget changes this causes do not set dirty_ again, because
    // display() raises loading_.
    display();
    Notice(QStringLiteral("保存单据成功！"), 1);
    return true;
}

// Saving comes first because the voucher is tied to the loan by its id. A later cancel or database
// error does not take that save back.
void LoanEditor::BtnSaveAndBookClick()
{
    if (!BtnSaveClick())
        return;
    try {
        // payType holds the id of the loan's voucher, as the assignment at the end of this method
        // shows. If one is already booked, the question offers to open it, and a false answer ends
        // here.
        const QString booked = service_.bookedVoucher(loan_.payType);
        if (!AskToBookOrChangeBooked(this, QStringLiteral("本次个人借款"), !booked.isEmpty(),
                                     [&] { openVoucher(LoanService::EditVoucher(booked)); }))
            return;
        const QString voucherId = openVoucher(LoanService::LoanVoucher(loan_, borrowerName_, deptName_));
        // An empty id means no voucher came out of the window; the loan then stays saved and
        // unlinked.
        if (voucherId.isEmpty())
            return;
        // The database is written first; if that throws, loan_ does not claim a link that was
        // never stored.
        service_.setLoanVoucher(loan_.id, voucherId);
        loan_.payType = voucherId;
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

// Refuses while there is unsaved input, since replacing loan_ would discard it. savedId_ is left
// alone and still names the loan saved last.
void LoanEditor::BtnAddNewClick()
{
    if (dirty_) {
        Notice(QStringLiteral("当前单据还没有保存，请保存当前单据后再新增！"), 1);
        return;
    }
    loan_ = service_.newLoan(CurrentSession().OperatorId);
    display();
    dirty_ = false;
    edtDept->setFocus();
}

void LoanEditor::BtnBorrowerClick()
{
    // Still needed with the button hidden, as a request from the field itself also ends up here.
    if (mode_ == Mode::View)
        return;
    const StaffChoice c = pickStaff();
    if (c.isEmpty())
        return;
    loan_.busiuserId = c.id;
    borrowerName_ = c.userName;
    edtBorrower->setText(c.userName);
    // Choosing a borrower also replaces the department with that person's own, even one picked by
    // hand before. A different department therefore has to be chosen after the borrower.
    loan_.deptId = c.deptId;
    deptName_ = c.deptName;
    edtDept->setText(c.deptName);
    // Called by hand because the read-only fields have no change signal connected to markDirty().
    markDirty();
}

// Changes the department alone and leaves the borrower as chosen. An empty choice means nothing
// was picked and keeps the current one.
void LoanEditor::BtnDeptClick()
{
    if (mode_ == Mode::View)
        return;
    const TreeChoice c = pickDept();
    if (c.isEmpty())
        return;
    loan_.deptId = c.key;
    deptName_ = c.caption;
    edtDept->setText(c.caption);
    markDirty();
}

void LoanEditor::BtnReasonsClick()
{
    // Remembered because clear() empties the text of the combo box along with its list.
    const QString current = cbReason->currentText();
    editReasons();
    // Rebuilding the list is no edit of the loan, so the change signals are muted meanwhile.
    const bool was = loading_;
    loading_ = true;
    cbReason->clear();
    try {
        cbReason->addItems(FillRefcodeList(db_, QStringLiteral("借款事由"), false));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    // Restored even when reloading failed or the reason is no longer in the list; the editable box
    // accepts any text.
    cbReason->setCurrentText(current);
    loading_ = was;
}

void LoanEditor::print(const QString &mode)
{
    // Unsaved edits count as not saved, because the tables below are read back from the database
    // by id and would show the old values.
    const bool saved = !loan_.id.isEmpty() && !dirty_;
    // Mode "3" is let through without a saved loan and then gets empty tables; every other mode
    // needs stored data.
    if (mode != u"3" && !saved) {
        Notice(QStringLiteral("您还没有保存借款单，无法打印！"), 1);
        return;
    }
    try {
        const PrintTable loan = saved ? service_.printLoan(loan_.id) : PrintTable();
        const PrintTable lines = saved ? service_.printLines(loan_.id) : PrintTable();
        printer(mode, loan, lines, LoanService::PrintParams(loan_, edtCashier->text(), borrowerName_, deptName_));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}
