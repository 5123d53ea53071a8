/*
 * Shows one bank statement line for entry, editing or read-only browsing. line_ is the record
 * being worked on: display() copies it into the widgets, gather() copies the widgets back, and
 * save, balance preview and printing work from it. Two flags tie this together: loading_ mutes the
 * change handlers while code fills the widgets, and edited_ records input that is not yet stored.
 * The partner and the handler bypass gather(), since their pickers write straight into line_.
 * Database errors in loading, saving and printing are caught and shown in a message box.
 */
#include "StatementLineEditor.h"

#include "core/MoneyToChinese.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"
#include "funds/AccountService.h"
#include "print/ui/PrintButton.h"
#include "print/ui/TemplateManagerDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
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
const QString kTitle = QStringLiteral("提示信息");

// An editable combo box offering the stored values of one domain as suggestions. NoInsert keeps
// text confirmed with Enter from being added to the list. setEditable() has to come before
// setMaxLength(), because lineEdit() is null on a box that is not editable.
QComboBox *refcodeBox(Database &db, const QString &domain, int maxLength, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true); // free text is stored as typed
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(RefcodeValues(db, domain));
    c->lineEdit()->setMaxLength(maxLength);
    return c;
}
} // namespace

StatementLineEditor::StatementLineEditor(Database &db, const QString &id, bool viewOnly, const QString &accountId, QWidget *parent)
    : DialogBase(parent), db_(db), service_(db), viewOnly_(viewOnly)
{
    setWindowTitle(QStringLiteral("银行对账单信息"));
    // The handlers call these three members instead of the pickers and the print function
    // directly, so the behaviour can be swapped by assigning another callable.
    pickStaff = [this] { return SelectStaff(this, db_); };
    pickPartner = [this](PartnerChoice &c) { return SelectAnyPartner(this, db_, true, c); };
    printer = [this](const QString &mode, const PrintTable &main, const PrintTable &params) {
        PrintInMode(db_, kFormName, QStringLiteral("银行对账单打印"), mode, main, params, this);
    };

    cbBank = new QComboBox(this);
    // The visible text is the bank name and the item data is the account id; display() and
    // gather() go by the id. The box is filled before its signal is connected, so the first item
    // becoming current does not start a balance query on a half-built form.
    for (const FundAccount &a : AccountService(db_).list(AccountService::Filter::Bank))
        cbBank->addItem(a.bankName, a.id);
    dtInoutDate = new QDateEdit(this);
    dtInoutDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtInoutDate->setCalendarPopup(true);
    cbSummary = refcodeBox(db_, QStringLiteral("常用摘要"), 400, this);
    cbPayType = refcodeBox(db_, QStringLiteral("结算方式"), 255, this);
    edtInvoiceNo = new QLineEdit(this);
    edtInvoiceNo->setMaxLength(50);
    edtClient = new QLineEdit(this);
    edtClient->setReadOnly(true);
    edtClient->setToolTip(QStringLiteral("双击选择对方单位"));
    OpenPickerOnRequest(edtClient, [this] { BtnClientClick(); });
    btnClient = new QPushButton(QStringLiteral("..."), this);
    btnClient->setFixedWidth(28);
    edtInMoney = new MoneyEdit(this);
    edtInMoney->setDecimals(2);
    edtOutMoney = new MoneyEdit(this);
    edtOutMoney->setDecimals(2);
    lblDirection = new QLabel(this);
    lblDirection->setAlignment(Qt::AlignCenter);
    lblDirection->setFixedSize(56, 56);
    edtEndMoney = new QLineEdit(this);
    edtEndMoney->setReadOnly(true);
    edtEndMoney->setAlignment(Qt::AlignRight);
    lblEndMoneyBig = new QLabel(this);
    edtHandleUser = new QLineEdit(this);
    edtHandleUser->setReadOnly(true);
    edtHandleUser->setToolTip(QStringLiteral("双击选择经手人"));
    OpenPickerOnRequest(edtHandleUser, [this] { BtnHandleUserClick(); });
    btnHandleUser = new QPushButton(QStringLiteral("..."), this);
    btnHandleUser->setFixedWidth(28);
    btnHandleUser->setToolTip(QStringLiteral("选择经手人"));
    edtNote = new QPlainTextEdit(this);
    edtNote->setMaximumHeight(60);

    btnSave = new QPushButton(QStringLiteral("保存对账单"), this);
    btnSave->setDefault(true); // Enter on the last input saves
    btnAddNew = new QPushButton(QStringLiteral("继续增加(&A)"), this);
    btnPrior = new QPushButton(QStringLiteral(" 上一对账单 "), this);
    btnNext = new QPushButton(QStringLiteral("下一对账单"), this);
    btnPrint = NewPrintButton(this, [this](const QString &mode) { print(mode); }, actPrint, actPreview, actDesign);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);

    auto *form = new QGridLayout;
    int r = 0;
    auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };
    form->addWidget(label("银行账户："), r, 0);
    form->addWidget(cbBank, r, 1, 1, 2);
    form->addWidget(label("发生日期："), r, 3);
    form->addWidget(dtInoutDate, r++, 4, 1, 2);
    form->addWidget(label("摘    要："), r, 0);
    form->addWidget(cbSummary, r++, 1, 1, 5);
    form->addWidget(label("结算方式："), r, 0);
    form->addWidget(cbPayType, r, 1, 1, 2);
    form->addWidget(label("结 算 号："), r, 3);
    form->addWidget(edtInvoiceNo, r++, 4, 1, 2);
    form->addWidget(label("对方单位："), r, 0);
    form->addWidget(edtClient, r, 1, 1, 4);
    form->addWidget(btnClient, r++, 5);
    form->addWidget(label("银行借方金额："), r, 0);
    form->addWidget(edtInMoney, r, 1, 1, 2);
    form->addWidget(label("银行贷方金额："), r, 3);
    form->addWidget(edtOutMoney, r++, 4, 1, 2);
    form->addWidget(label("余    额："), r, 0);
    form->addWidget(edtEndMoney, r, 1, 1, 2);
    // r has already moved on to the balance row, so r - 1 is the amounts row. With amounts in row
    // 4 and the balance in row 5, the label covers rows 4 and 5 in column 6. A row inserted
    // between those two would shift it.
    form->addWidget(lblDirection, r - 1, 6, 2, 1);
    form->addWidget(lblEndMoneyBig, r++, 3, 1, 3);
    form->addWidget(label("经 手 人："), r, 0);
    form->addWidget(edtHandleUser, r, 1, 1, 1);
    form->addWidget(btnHandleUser, r++, 2);
    form->addWidget(label("备    注："), r, 0, Qt::AlignTop);
    form->addWidget(edtNote, r++, 1, 1, 6);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(4, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPrior);
    buttons->addWidget(btnNext);
    buttons->addStretch(1);
    buttons->addWidget(btnAddNew);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(buttons);

    // textEdited fires for the user's typing, not for setText(), so filling the boxes from code
    // does not count as an entry on that side.
    connect(edtInMoney, &QLineEdit::textEdited, this, [this] { amountChanged(true); });
    connect(edtOutMoney, &QLineEdit::textEdited, this, [this] { amountChanged(false); });
    // Account and date both affect the balance, so they go to refreshBalance(), which also marks
    // the line as edited. The inputs below only need the mark.
    connect(cbBank, &QComboBox::currentIndexChanged, this, &StatementLineEditor::refreshBalance);
    connect(dtInoutDate, &QDateEdit::dateChanged, this, &StatementLineEditor::refreshBalance);
    for (QComboBox *c : {cbSummary, cbPayType})
        connect(c, &QComboBox::currentTextChanged, this, &StatementLineEditor::markEdited);
    connect(edtInvoiceNo, &QLineEdit::textEdited, this, &StatementLineEditor::markEdited);
    connect(edtNote, &QPlainTextEdit::textChanged, this, &StatementLineEditor::markEdited);
    connect(btnClient, &QPushButton::clicked, this, &StatementLineEditor::BtnClientClick);
    connect(btnHandleUser, &QPushButton::clicked, this, &StatementLineEditor::BtnHandleUserClick);
    connect(btnSave, &QPushButton::clicked, this, &StatementLineEditor::BtnSaveClick);
    connect(btnAddNew, &QPushButton::clicked, this, &StatementLineEditor::BtnAddNewClick);
    connect(btnPrior, &QPushButton::clicked, this, &StatementLineEditor::BtnPriorClick);
    connect(btnNext, &QPushButton::clicked, this, &StatementLineEditor::BtnNextClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Remembered because applyMode() offers "continue adding" only in an editor that was opened
    // without an id.
    openedNew_ = id.isEmpty();
    if (id.isEmpty()) {
        line_ = service_.newLine(CurrentSession().OperatorId, accountId);
        // Without an account there is nothing to compute a balance for; showBalance() then leaves
        // the balance box empty.
        if (!line_.bankId.isEmpty())
            line_.endMoney = service_.previewBalance(line_);
        display();
    } else {
        open(id);
    }
    applyMode();
    // Comes after applyMode(), because hidden buttons take no room in the layout and the size is
    // fixed from what is visible.
    setFixedSize(sizeHint());
}

// Sets editability and button visibility from viewOnly_: an editable form offers saving and the
// pickers, a read-only one offers stepping to the prior and next line instead.
void StatementLineEditor::applyMode()
{
    for (QWidget *w : std::initializer_list<QWidget *>{cbBank, dtInoutDate, cbSummary, cbPayType})
        w->setEnabled(!viewOnly_);
    // Read-only rather than disabled, so the text can still be selected and copied. The casts give
    // the braced list a single element type, without which the loop would not compile.
    for (QLineEdit *e : {edtInvoiceNo, static_cast<QLineEdit *>(edtInMoney), static_cast<QLineEdit *>(edtOutMoney)})
        e->setReadOnly(viewOnly_);
    edtNote->setReadOnly(viewOnly_);
    btnClient->setVisible(!viewOnly_);
    btnHandleUser->setVisible(!viewOnly_);
    btnSave->setVisible(!viewOnly_);
    // A line opened by id is not continued from; new lines are.
    btnAddNew->setVisible(!viewOnly_ && openedNew_);
    btnPrior->setVisible(viewOnly_);
    btnNext->setVisible(viewOnly_);
}

// Supplies the source of neighbouring ids for the prior and next buttons. Both pointers must be
// set, otherwise those buttons do nothing.
void StatementLineEditor::setCursor(StatementCursor *cursor, QObject *owner)
{
    cursor_ = cursor;
    cursorOwner_ = owner;
}

void StatementLineEditor::open(const QString &id)
{
    std::optional<StatementLine> loaded;
    try {
        loaded = service_.load(id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
    }
    if (!loaded) {
        Notice(QStringLiteral("对账单不存在，可能已被删除！"), 2);
        return;
    }
    // Replaced only once a line was found, so a failed step to a neighbour leaves the current line
    // on screen.
    line_ = *loaded;
    display();
}

void StatementLineEditor::display()
{
    // Setting the account or date below emits change signals. Without the flag, refreshBalance()
    // would run gather() midway and overwrite fields of line_, such as the summary, with old
    // widget text before they had been displayed.
    loading_ = true;
    cbBank->setCurrentIndex(cbBank->findData(line_.bankId));
    dtInoutDate->setDate(line_.inoutDate.date());
    cbSummary->setCurrentText(line_.summary);
    cbPayType->setCurrentText(line_.payType);
    edtInvoiceNo->setText(line_.invoiceNo);
    edtClient->setText(line_.clientName);
    // A line in state "0" with no amount gets empty boxes to type into; in another state, zero
    // amounts are written out.
    if (line_.inMoney.isZero() && line_.outMoney.isZero() && line_.state == u"0") {
        edtInMoney->clear();
        edtOutMoney->clear();
    } else {
        edtInMoney->setMoney(line_.inMoney);
        edtOutMoney->setMoney(line_.outMoney);
    }
    edtHandleUser->setText(line_.handleuserId.isEmpty() ? QString() : UserNameOf(db_, line_.handleuserId));
    edtNote->setPlainText(line_.note);
    // Must follow the amount boxes, because the direction mark is read from them and not from
    // line_.
    showBalance();
    loading_ = false;
    // What is on screen now equals line_, so print() may treat the line as unedited again.
    edited_ = false;
}

// Copies the inputs into line_, trimming the single-line texts and setting the date to the start
// of its day. With no account selected, currentData() is invalid and bankId becomes empty.
// clientId and handleuserId are left alone, since their boxes hold only names.
void StatementLineEditor::gather()
{
    line_.bankId = cbBank->currentData().toString();
    line_.inoutDate = dtInoutDate->date().startOfDay();
    line_.summary = cbSummary->currentText().trimmed();
    line_.payType = cbPayType->currentText().trimmed();
    line_.invoiceNo = edtInvoiceNo->text().trimmed();
    line_.inMoney = edtInMoney->money();
    line_.outMoney = edtOutMoney->money();
    line_.note = edtNote->toPlainText();
}

void StatementLineEditor::markEdited()
{
    if (!loading_)
        edited_ = true;
}

void StatementLineEditor::amountChanged(bool debit)
{
    if (loading_ || viewOnly_)
        return;
    // One side only: a non-zero amount clears the other.
    MoneyEdit *typed = debit ? edtInMoney : edtOutMoney;
    MoneyEdit *other = debit ? edtOutMoney : edtInMoney;
    // With 100.00 in debit, typing 5 in credit sets debit to zero. Typing 0 leaves the other side
    // as it is, and an empty box stays empty instead of gaining a zero.
    if (!typed->money().isZero() && !other->text().isEmpty()) {
        loading_ = true;
        other->setMoney(Money());
        loading_ = false;
    }
    refreshBalance();
}

void StatementLineEditor::refreshBalance()
{
    if (loading_ || viewOnly_)
        return;
    markEdited();
    // previewBalance() works on line_, so the widgets have to be copied into it first. If the
    // query throws, endMoney keeps its previous value and that is what gets shown.
    gather();
    try {
        line_.endMoney = service_.previewBalance(line_);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
    }
    showBalance();
}

// Shows the balance in figures and in Chinese capitals, plus the direction mark. An empty bankId
// gives an empty figure and the capitals for a zero amount.
void StatementLineEditor::showBalance()
{
    const bool hasLine = !line_.bankId.isEmpty();
    edtEndMoney->setText(hasLine ? line_.endMoney.toGroupedString() : QString());
    lblEndMoneyBig->setText(QStringLiteral("余额大写：") + MoneyToChinese(hasLine ? line_.endMoney : Money()));
    const bool credit = !edtOutMoney->money().isZero();
    const bool debit = !edtInMoney->money().isZero();
    // Clearing the style as well removes the border, which would otherwise remain as an empty
    // frame.
    if (!credit && !debit) {
        lblDirection->clear();
        lblDirection->setStyleSheet(QString());
        return;
    }
    // Debit is tested first, so it decides the mark should both boxes hold an amount.
    lblDirection->setText(debit ? QStringLiteral("借") : QStringLiteral("贷"));
    lblDirection->setStyleSheet(QStringLiteral("font-size: 22pt; font-weight: bold; border: 2px solid %1; color: %1;")
                                    .arg(debit ? QStringLiteral("#1a5fb4") : QStringLiteral("#c01c28")));
}

// Stores the line and returns true only on success. A rejected input is reported and, where the
// result names a field with a focus case, the cursor is put there; the typed values stay in the
// widgets.
bool StatementLineEditor::BtnSaveClick()
{
    if (viewOnly_)
        return false;
    gather();
    StatementService::Result r;
    try {
        r = service_.save(line_);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return false;
    }
    if (!r.ok()) {
        using In = StatementService::Input;
        // No input is to blame here, so a message box is shown and the focus is left where it was.
        if (r.input == In::None) { // ticked meanwhile, or gone
            QMessageBox::information(this, kTitle, r.message);
            return false;
        }
        Notice(r.message, r.infoKind ? 1 : 0);
        switch (r.input) {
        case In::Account: cbBank->setFocus(); break;
        case In::Date: dtInoutDate->setFocus(); break;
        case In::Summary: cbSummary->setFocus(); break;
        case In::PayType: cbPayType->setFocus(); break;
        case In::Handler: edtHandleUser->setFocus(); break;
        case In::Amount:
        case In::None: break;
        }
        return false;
    }
    // Also resets edited_, without which print() would still take the line for unsaved.
    display(); // the balance as stored
    Notice(QStringLiteral("保存银行对账单成功！"), 1);
    return true;
}

void StatementLineEditor::BtnAddNewClick()
{
    if (viewOnly_)
        return;
    // State "1" together with an id is what counts as stored here; otherwise the user is asked to
    // save first.
    if (line_.state != u"1" || line_.id.isEmpty()) {
        Notice(QStringLiteral("当前对账单还没有保存，请保存当前对账单后再新增凭证！"), 1);
        return;
    }
    // The next line is started on the same account, so several lines of one statement can be
    // entered in a row.
    const QString account = line_.bankId;
    // The handler box shows who the new line is handled by: the operator.
    line_ = service_.newLine(CurrentSession().OperatorId, account);
    line_.endMoney = service_.previewBalance(line_);
    display();
    cbSummary->setFocus();
}

void StatementLineEditor::BtnPriorClick()
{
    if (!viewOnly_ || !cursor_ || !cursorOwner_)
        return;
    const QString id = cursor_->previousLineId();
    // An empty id means there is no line to step to, and the current one stays on display.
    if (!id.isEmpty())
        open(id);
}

void StatementLineEditor::BtnNextClick()
{
    if (!viewOnly_ || !cursor_ || !cursorOwner_)
        return;
    const QString id = cursor_->nextLineId();
    if (!id.isEmpty())
        open(id);
}

void StatementLineEditor::BtnClientClick()
{
    if (viewOnly_)
        return;
    PartnerChoice c;
    if (!pickPartner(c))
        return;
    // The box is read-only and holds just the name, so the id has to be recorded here; gather()
    // could not recover it later. A cancelled picker returns above and changes nothing.
    line_.clientId = c.id;
    line_.clientName = c.name;
    edtClient->setText(c.name);
    markEdited();
}

void StatementLineEditor::BtnHandleUserClick()
{
    if (viewOnly_)
        return;
    const StaffChoice who = pickStaff();
    if (who.isEmpty())
        return;
    line_.handleuserId = who.id;
    edtHandleUser->setText(who.userName);
    markEdited();
}

// Prints the stored record, so the line must have an id, carry no unsaved input and still be found
// in the database.
void StatementLineEditor::print(const QString &mode)
{
    bool saved = false;
    try {
        saved = !line_.id.isEmpty() && !edited_ && service_.load(line_.id).has_value();
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    // Mode "3" is let through without a stored line and then gets an empty main table; the other
    // modes stop here.
    if (mode != u"3" && !saved) {
        Notice(QStringLiteral("您还没有保存对账单，无法打印！"), 1);
        return;
    }
    try {
        const PrintTable main = saved ? service_.printRecord(line_.id) : PrintTable();
        // The parameters take the account and handler names from the widgets, since line_ holds
        // only their ids.
        printer(mode, main, StatementService::printParams(line_, cbBank->currentText(), edtHandleUser->text()));
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
    }
}
