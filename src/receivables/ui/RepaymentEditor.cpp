/*
 * Shows a loan with its past repayments, takes one new repayment line, saves it through
 * LoanService and can book it as journal vouchers. The constructor builds the widgets and then
 * calls load(), which fills loan_, cleared_ and a fresh line_, or locks the input. BtnSaveClick
 * copies the input into the line and sets saved_. BtnSaveAndBookClick runs that save first and
 * then hands over to book(), which works from line_ and loan_. hasLine_ and saved_ together limit
 * a window to one saved line, while booking can be tried again after the save.
 */
#include "RepaymentEditor.h"

#include "LoanEditor.h"
#include "app/DesktopTools.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "framework/ui/BookingQuestions.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "funds/ui/VoucherWindow.h"
#include "receivables/ReceivableLists.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A field for display only; money right-aligns it like an amount column.
QLineEdit *shown(QWidget *parent, bool money = false)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    if (money)
        e->setAlignment(Qt::AlignRight);
    return e;
}
} // namespace

RepaymentEditor::RepaymentEditor(Database &db, const QString &loanId, QWidget *parent)
    : DialogBase(parent), db_(db), service_(db), linesModel_(new ListModel(db, this))
{
    setWindowTitle(QStringLiteral("借款归还"));
    openVoucher = [this](const VoucherWindowParams &p) { return OpenVoucherWindow(this, db_, p); };

    auto *loanBox = new QGroupBox(QStringLiteral("借款信息"), this);
    edtBorrower = shown(loanBox);
    edtCashier = shown(loanBox);
    edtDept = shown(loanBox);
    edtLoanDate = shown(loanBox);
    edtLoanMoney = shown(loanBox, true);
    edtReason = shown(loanBox);
    edtBookDate = shown(loanBox);
    edtCleared = shown(loanBox, true);
    edtRemaining = shown(loanBox, true);
    edtRemaining->setStyleSheet(QStringLiteral("color: #c62828;"));
    auto *lg = new QGridLayout(loanBox);
    const std::pair<const char *, QLineEdit *> loanFields[] = {
        {"借 款 人：", edtBorrower}, {"部    门：", edtDept},      {"借款日期：", edtLoanDate},
        {"借款金额：", edtLoanMoney}, {"借款事由：", edtReason},    {"出 纳 员：", edtCashier},
        {"记账日期：", edtBookDate},  {"已核销金额：", edtCleared}, {"剩余金额：", edtRemaining}};
    // Three label and field pairs to a row, so a pair takes two grid columns. Entry 4 (借款事由) lands
    // in row 1, label in column 2 and field in column 3. The bound 9 must match the length of
    // loanFields.
    for (int i = 0; i < 9; ++i) {
        lg->addWidget(new QLabel(QString::fromUtf8(loanFields[i].first), loanBox), i / 3, (i % 3) * 2);
        lg->addWidget(loanFields[i].second, i / 3, (i % 3) * 2 + 1);
    }

    gridLines = new ListGrid(this);
    linesModel_->setColumns(LoanRepaymentColumns());

    auto *lineBox = new QGroupBox(QStringLiteral("本次还款"), this);
    dtReturnDate = new QDateTimeEdit(lineBox);
    dtReturnDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    dtReturnDate->setCalendarPopup(true);
    cbPayType = new QComboBox(lineBox);
    cbPayType->setEditable(true);
    // lineEdit() is null until the combo box is editable, so setEditable(true) has to come first.
    cbPayType->lineEdit()->setMaxLength(255);
    edtCash = new MoneyEdit(lineBox);
    edtCash->setDecimals(2);
    edtReceipts = new MoneyEdit(lineBox);
    edtReceipts->setDecimals(2);
    edtTotal = shown(lineBox, true);
    edtTotal->setToolTip(QStringLiteral("实际核销金额 = 还款金额 + 报销金额 "));
    edtNote = new QLineEdit(lineBox);
    edtNote->setMaxLength(2000);
    btnExample = new QToolButton(lineBox);
    btnExample->setText(QStringLiteral("?"));
    btnExample->setToolTip(QStringLiteral("查看两种还款记账方式的不同，在账套选项中可以修改记账方式"));
    btnCalculator = new QPushButton(QStringLiteral("计算器"), lineBox);
    auto *xg = new QGridLayout(lineBox);
    xg->addWidget(new QLabel(QStringLiteral("还款日期："), lineBox), 0, 0);
    xg->addWidget(dtReturnDate, 0, 1);
    xg->addWidget(new QLabel(QStringLiteral("还款方式："), lineBox), 0, 2);
    xg->addWidget(cbPayType, 0, 3);
    xg->addWidget(new QLabel(QStringLiteral("还款金额："), lineBox), 1, 0);
    xg->addWidget(edtCash, 1, 1);
    xg->addWidget(new QLabel(QStringLiteral("报销金额："), lineBox), 1, 2);
    auto *receipts = new QHBoxLayout;
    receipts->addWidget(edtReceipts, 1);
    receipts->addWidget(btnExample);
    xg->addLayout(receipts, 1, 3);
    xg->addWidget(new QLabel(QStringLiteral("实际核销金额："), lineBox), 2, 0);
    xg->addWidget(edtTotal, 2, 1);
    xg->addWidget(btnCalculator, 2, 3, Qt::AlignLeft);
    xg->addWidget(new QLabel(QStringLiteral("摘    要："), lineBox), 3, 0);
    xg->addWidget(edtNote, 3, 1, 1, 3);
    xg->setColumnStretch(1, 1);
    xg->setColumnStretch(3, 1);

    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setDefault(true); // Enter on the last input saves
    btnSaveAndBook = new QPushButton(QStringLiteral("保存并记日记账"), this);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnSaveAndBook);
    buttons->addWidget(btnClose);

    auto *box = new QVBoxLayout(this);
    box->addWidget(loanBox);
    box->addWidget(new QLabel(QStringLiteral("还款明细情况："), this));
    box->addWidget(gridLines, 1);
    box->addWidget(lineBox);
    box->addLayout(buttons);
    resize(720, 560);

    connect(btnSave, &QPushButton::clicked, this, &RepaymentEditor::BtnSaveClick);
    connect(btnSaveAndBook, &QPushButton::clicked, this, &RepaymentEditor::BtnSaveAndBookClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnExample, &QToolButton::clicked, this, &RepaymentEditor::BtnExampleClick);
    connect(btnCalculator, &QPushButton::clicked, this, [] {
        if (!StartDesktopTool(DesktopTool::Calculator))
            Notice(QStringLiteral("本机没有找到计算器程序！"), 2);
    });
    // textChanged also fires when code sets the text, so the total follows setText() as well as
    // typing.
    connect(edtCash, &QLineEdit::textChanged, this, &RepaymentEditor::amountsChanged);
    connect(edtReceipts, &QLineEdit::textChanged, this, &RepaymentEditor::amountsChanged);

    // Has to stay last: load() writes into the widgets and may lock them, so they must all exist
    // by now.
    load(loanId);
}

// Fills the window from the database. The reads in the try block stand or fall together: a DbError
// in one of them resets loan, and the window then behaves as if the loan had not been found. An
// empty loanId takes the same path without a lookup.
void RepaymentEditor::load(const QString &loanId)
{
    std::optional<AccountMoney> loan;
    try {
        if (!loanId.isEmpty())
            loan = service_.load(loanId);
        if (loan) {
            loan_ = *loan;
            borrowerName_ = UserNameOf(db_, loan_.busiuserId);
            deptName_ = loan_.deptId.isEmpty() ? QString() : DeptNameOf(db_, loan_.deptId);
            cbPayType->addItems(FillRefcodeList(db_, QStringLiteral("结算方式"), false));
            linesModel_->setQuery(LoanService::LinesQueryOf(loan_.id));
            cleared_ = service_.cleared(loan_.id);
        }
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        loan.reset();
    }
    gridLines->setModel(linesModel_, kFormName);
    if (!loan) {
        // loan_ may already be filled if a later read threw. Clearing it makes hasLoan() false,
        // which is what exec() tests.
        loan_ = AccountMoney();
        Notice(QStringLiteral("获取借款单信息失败！"), 0);
        lockLine();
        // lockLine() leaves this button alone, so it is switched off here, where there is no loan
        // to book against.
        btnSaveAndBook->setEnabled(false);
        return;
    }
    edtBorrower->setText(borrowerName_);
    edtCashier->setText(loan_.handleuserId.isEmpty() ? QString() : UserNameOf(db_, loan_.handleuserId));
    edtDept->setText(deptName_);
    edtLoanDate->setText(loan_.inoutDate.toString(QStringLiteral("yyyy-MM-dd")));
    edtLoanMoney->setText(loan_.inoutMoney.toGroupedString());
    edtReason->setText(loan_.summary);
    edtBookDate->setText(loan_.handleDate.toString(QStringLiteral("yyyy-MM-dd")));
    refreshFigures();
    // Nothing left, written off or voided: no new line to enter.
    if (remaining() > Money() && loan_.state != u"2" && loan_.state != u"3") {
        // A loan of 1000 with 400 cleared has 600 remaining and gets a new line; with 1000 cleared
        // it gets none. The line supplies the defaults shown next and is also the base that
        // BtnSaveClick copies, so values without an input of their own are carried into the save.
        line_ = service_.newLine(loan_, borrowerName_, CurrentSession().OperatorId);
        hasLine_ = true;
        dtReturnDate->setDateTime(line_.happenDate);
        cbPayType->setCurrentText(line_.payType);
        edtNote->setText(line_.note);
    } else {
        lockLine();
    }
    // The amount fields may not have changed yet, so the total is worked out once by hand instead
    // of staying blank.
    amountsChanged();
}

int RepaymentEditor::exec()
{
    if (!hasLoan())
        return Rejected; // its notice has said why
    return DialogBase::exec();
}

// Both figures derive from cleared_ and loan_, so call this after either of them changes.
void RepaymentEditor::refreshFigures()
{
    edtCleared->setText(cleared_.toGroupedString());
    edtRemaining->setText(remaining().toGroupedString());
}

void RepaymentEditor::amountsChanged()
{
    // Cash and receipts both reduce the loan: 300 in cash and 200 in receipts clear 500.
    edtTotal->setText((edtCash->money() + edtReceipts->money()).toGroupedString());
}

// Ends input for this window: without a loan, with nothing left to repay, or once the line is
// saved. btnSaveAndBook stays as it is, so a line saved with the plain button can still be booked.
// If there is no line, BtnSaveClick answers that button with its warning.
void RepaymentEditor::lockLine()
{
    for (QWidget *w : {static_cast<QWidget *>(dtReturnDate), static_cast<QWidget *>(cbPayType),
                       static_cast<QWidget *>(edtNote)})
        w->setEnabled(false);
    edtCash->setReadOnly(true);
    edtReceipts->setReadOnly(true);
    btnSave->setEnabled(false);
}

bool RepaymentEditor::BtnSaveClick()
{
    // The line is already stored, so a second call reports success without writing again. This
    // lets BtnSaveAndBookClick go straight to booking.
    if (saved_)
        return true;
    if (!hasLine_) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), QStringLiteral("您没有录入本次还款情况，请录入后再保存！"));
        return false;
    }
    // Work on a copy: if the user declines or the service refuses, line_ keeps its earlier values
    // and the input can be corrected.
    LoanLine next = line_;
    next.happenDate = dtReturnDate->dateTime();
    next.payType = cbPayType->currentText().trimmed();
    next.cash = edtCash->money();
    next.receipts = edtReceipts->money();
    next.note = edtNote->text();
    try {
        LoanService::Result r = service_.repay(next);
        // The first call may come back with a question instead of a result. Only a Yes repeats the
        // call with the confirmation flag, and No is the default button, so Enter declines. The
        // second result still passes through the ok() check below.
        if (r.needsConfirmation) {
            if (QMessageBox::warning(this, QStringLiteral("提示信息"), r.message, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
                != QMessageBox::Yes)
                return false;
            r = service_.repay(next, true);
        }
        if (!r.ok()) {
            // r.input names the field at fault, which gets the focus after the notice. A refusal
            // tied to none of these fields is shown as a plain warning.
            if (r.input == LoanService::Input::Date) {
                Notice(r.message, 0);
                dtReturnDate->setFocus();
            } else if (r.input == LoanService::Input::Cash) {
                Notice(r.message, 0);
                edtCash->setFocus();
            } else if (r.input == LoanService::Input::Receipts) {
                Notice(r.message, 0);
                edtReceipts->setFocus();
            } else {
                QMessageBox::warning(this, QStringLiteral("提示信息"), r.message);
            }
            return false;
        }
        // book() takes the amounts and the line id from line_, so it must hold the saved values
        // before booking starts.
        line_ = next;
        saved_ = true;
        linesModel_->requery();
        cleared_ = service_.cleared(loan_.id);
        // The repayment can change the loan record, and the vouchers are built from loan_, so it
        // is read again. If no record comes back, the previous copy stays.
        if (std::optional<AccountMoney> fresh = service_.load(loan_.id))
            loan_ = *fresh;
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), QStringLiteral("保存本次还款数据失败！\n%1").arg(e.message()));
        return false;
    }
    refreshFigures();
    lockLine();
    Notice(QStringLiteral("保存本次还款数据成功！"), 1);
    return true;
}

void RepaymentEditor::BtnSaveAndBookClick()
{
    if (!BtnSaveClick())
        return;
    try {
        book();
    } catch (const DbError &e) {
        // An error here concerns the booking alone. saved_ remains set, so the next click skips
        // the save and tries book() again.
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

// Books the saved line in one of two ways, chosen by BooksReceipts(). With 300 in cash and 200 in
// receipts, the first way opens a voucher for the full cleared amount and then a second one that
// pays out the receipts. The other way opens a single voucher for the 300 in cash.
void RepaymentEditor::book()
{
    // Whether the line counts as booked depends on what the service returns for the voucher id,
    // not on the id being filled in.
    const QString booked = service_.bookedVoucher(line_.voucherId);
    const QDateTime now = db_.ServerNow();
    const QString what = QStringLiteral("本次个人借款的还款情况");
    if (LoanService::BooksReceipts(db_)) {
        if (!booked.isEmpty()) {
            QMessageBox::warning(this, QStringLiteral("提示信息"),
                                 QStringLiteral("本次个人借款的还款情况已经记入日记账，如有问题请到日记账中修改！"));
            return;
        }
        if (!AskToBook(this, what, 2))
            return;
        const QString id = openVoucher(
            LoanService::RepaymentVoucher(loan_, line_, borrowerName_, deptName_, line_.cleared(), now));
        // An empty id means that no voucher was saved, so the line gets no link.
        if (!id.isEmpty()) {
            service_.setLineVoucher(line_.id, id);
            line_.voucherId = id;
        }
        if (line_.receipts.isZero())
            return; // no receipts: nothing to pay out
        Notice(QStringLiteral("系统会再次弹出日记账凭单录入界面，将报销金额作为支出记入日记账？"), 1);
        // The id of this second voucher is not kept; the line links to the repayment voucher
        // alone.
        openVoucher(LoanService::ReceiptsVoucher(loan_, line_, borrowerName_, deptName_, now));
        return;
    }
    // Unlike the branch above, a line already booked is not refused here: the callback opens the
    // existing voucher for editing. A false return means that no new voucher is to be entered.
    if (!AskToBookOrChangeBooked(this, what, !booked.isEmpty(), [&] { openVoucher(LoanService::EditVoucher(booked)); }))
        return;
    const QString id = openVoucher(LoanService::RepaymentVoucher(loan_, line_, borrowerName_, deptName_, line_.cash, now));
    if (!id.isEmpty()) {
        service_.setLineVoucher(line_.id, id);
        line_.voucherId = id;
    }
}

void RepaymentEditor::BtnExampleClick()
{
    QMessageBox::information(this, QStringLiteral("记账示例"), LoanService::BookingExample());
}
