/*
 * Shows one draft in a form that serves for registering, for three kinds of disposal and for
 * viewing. prepare is the single way in for a draft: it loads or creates draft_, keeps the
 * untouched copy in stored_, then lets applyMode lock and caption the inputs and display fill
 * them. Saving goes the other way: gathered reads the inputs back over a copy of draft_, and store
 * runs the write and takes the result as the new stored draft. The mode, the view-only flag and
 * the missing flag together decide what may be edited, saved or printed.
 */
#include "DraftEditor.h"

#include "framework/ui/DateBox.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"
#include "partners/ui/PartnerPicker.h"
#include "print/ui/PrintButton.h"
#include "print/ui/TemplateManagerDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("提示信息");
const QString kPartnerTip = QStringLiteral("双击选择往来单位");
const QString kStaffTip = QStringLiteral("双击选择经手人");

// A name typed in or picked: a double click opens the picker.
QLineEdit *pickedInput(int maxLength, const QString &tip, QWidget *parent, std::function<void()> pick)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    e->setToolTip(tip);
    // The request calls back into pick, so the owner decides where the chosen name goes.
    OpenPickerOnRequest(e, std::move(pick));
    return e;
}

QComboBox *bankInput(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    // The line edit exists only once the box is editable, so this must come before the length
    // limit below. Text typed in is kept as the current text but, with NoInsert, isn't added to
    // the list.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(DraftService::BankNames());
    c->lineEdit()->setMaxLength(300);
    return c;
}

// Read-only inputs look it: the window's colour behind the text, no date popup.
void showReadOnly(QWidget *input, bool readOnly)
{
    QPalette p = input->palette();
    // A default-constructed palette carries the application's colours, so unlocking restores the
    // normal background even after an earlier lock has overwritten it on the input.
    p.setColor(QPalette::Base, readOnly ? input->palette().color(QPalette::Window) : QPalette().color(QPalette::Base));
    input->setPalette(p);
    // The read-only flag set here is also what pickPartnerInto and pickStaffInto test, so a double
    // click on a locked input doesn't change it.
    if (auto *e = qobject_cast<QLineEdit *>(input))
        e->setReadOnly(readOnly);
    if (auto *d = qobject_cast<QDateEdit *>(input)) {
        d->setReadOnly(readOnly);
        d->setCalendarPopup(!readOnly);
        d->setButtonSymbols(readOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    }
}

// A group's grid: two captioned inputs a row, the inputs sharing the width.
QGridLayout *pairGrid(QGroupBox *group)
{
    auto *g = new QGridLayout(group);
    // Columns 0 and 2 hold the captions and keep their natural width; the inputs in 1 and 3 take
    // the rest equally.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setHorizontalSpacing(8);
    return g;
}

// A caption and its input (a widget, or a box with its picker) at row r from column c.
void putPair(QGridLayout *g, int r, int c, QWidget *caption, QWidget *input)
{
    g->addWidget(caption, r, c);
    g->addWidget(input, r, c + 1);
}
void putPair(QGridLayout *g, int r, int c, QWidget *caption, QLayout *input)
{
    g->addWidget(caption, r, c);
    g->addLayout(input, r, c + 1);
}

// Texts that change with the mode. They are plain UTF-8 bytes, so they must go through
// QString::fromUtf8 before they are shown.
struct ModeCaptions {
    const char *save, *counterparty, *amount, *date;
};
// Indexed by int(mode_), so the rows must stay in the order of DraftMode, starting with
// registration at 0. That first row has no disposal captions because applyMode hides the group in
// that mode.
const ModeCaptions kCaptions[] = {
    {"保存(&S)", "", "", ""},
    {"转让汇票", "被背书人：", "转让金额：", "转让日期："},
    {"托收汇票", "受托银行：", "托收金额：", "托收日期："},
    {"贴现汇票", "付 款 人：", "贴现金额：", "贴现日期："},
};
} // namespace

DraftEditor::DraftEditor(Database &db, const QString &id, DraftMode mode, bool viewOnly, const QString &shownState,
                               QWidget *parent)
    : DialogBase(parent), db_(db), service_(db), mode_(mode), viewOnly_(viewOnly)
{
    setWindowTitle(QStringLiteral("汇票信息"));
    // These three defaults are looked up at the moment of use, so replacing one after construction
    // takes effect at the next pick or print.
    pickPartner = [this] {
        PartnerChoice c;
        return SelectAnyPartner(this, db_, true, c) ? c.name : QString();
    };
    pickStaff = [this] { return SelectStaff(this, db_); };
    printer = [this](const QString &mode, const PrintTable &main, const PrintTable &params) {
        // mode_ is read when printing, not here, so the template group follows the mode that
        // prepare set last. The parameter called mode is the print mode, a different thing.
        const QString group = kFormName + ModeDigit(mode_);
        PrintInMode(db_, group, QStringLiteral("汇票打印"), mode, main, params, this);
    };

    auto *grpDraft = new QGroupBox(QStringLiteral(" 汇票信息 "), this);
    edtBillNo = new QLineEdit(grpDraft);
    edtBillNo->setMaxLength(50);
    cbAcceptBank = bankInput(grpDraft);
    // The lambda reads the member through this when the picker is requested, by which time the
    // assignment on this line is done.
    edtHoldUser = pickedInput(300, kPartnerTip, grpDraft, [this] { pickPartnerInto(edtHoldUser); });
    edtCreateUser = pickedInput(300, kPartnerTip, grpDraft, [this] { pickPartnerInto(edtCreateUser); });
    edtReceiveUser = pickedInput(300, kPartnerTip, grpDraft, [this] { pickPartnerInto(edtReceiveUser); });
    btnHoldUser = NewPickerButton(grpDraft, QStringLiteral("选择原持有(转让)人"));
    btnCreateUser = NewPickerButton(grpDraft, QStringLiteral("选择出票人"));
    btnReceiveUser = NewPickerButton(grpDraft, QStringLiteral("选择票面收款人"));
    dtCreateDate = NewDateBox(QDate(), grpDraft);
    dtExpireDate = NewDateBox(QDate(), grpDraft);
    edtCreateMoney = new MoneyEdit(grpDraft);
    edtCreateMoney->setDecimals(2);
    edtEndorseUser = new QLineEdit(grpDraft);
    edtEndorseUser->setMaxLength(300);
    dtRegisterDate = NewDateBox(QDate(), grpDraft);
    edtRegisterUser = pickedInput(20, kStaffTip, grpDraft, [this] { pickStaffInto(edtRegisterUser); });
    btnRegisterUser = NewPickerButton(grpDraft, QStringLiteral("选择经手人"));
    edtSummary = new QLineEdit(grpDraft);
    edtSummary->setMaxLength(500);

    auto *g = pairGrid(grpDraft);
    auto label = [grpDraft](const char *text) { return new QLabel(QString::fromUtf8(text), grpDraft); };
    putPair(g, 0, 0, label("汇票编号："), edtBillNo);
    putPair(g, 0, 2, label("承兑银行："), cbAcceptBank);
    putPair(g, 1, 0, label("原持有(转让)人："), WithPickerButton(edtHoldUser, btnHoldUser));
    putPair(g, 1, 2, label("出 票 人："), WithPickerButton(edtCreateUser, btnCreateUser));
    putPair(g, 2, 0, label("出票日期："), dtCreateDate);
    putPair(g, 2, 2, label("到期日期："), dtExpireDate);
    putPair(g, 3, 0, label("出票金额："), edtCreateMoney);
    putPair(g, 3, 2, label("票面收款人："), WithPickerButton(edtReceiveUser, btnReceiveUser));
    g->addWidget(label("背    书："), 4, 0);
    g->addWidget(edtEndorseUser, 4, 1, 1, 3);
    putPair(g, 5, 0, label("收票日期："), dtRegisterDate);
    putPair(g, 5, 2, label("经 手 人："), WithPickerButton(edtRegisterUser, btnRegisterUser));
    g->addWidget(label("摘    要："), 6, 0);
    g->addWidget(edtSummary, 6, 1, 1, 3);

    grpDisposal = new QGroupBox(QStringLiteral(" 汇票处理 "), this);
    lblAcceptUser = new QLabel(grpDisposal);
    edtAcceptUser = pickedInput(300, kPartnerTip, grpDisposal, [this] { pickPartnerInto(edtAcceptUser); });
    btnAcceptUser = NewPickerButton(grpDisposal, QStringLiteral("选择往来单位"));
    cbCollectBank = bankInput(grpDisposal);
    lblAcceptMoney = new QLabel(grpDisposal);
    edtAcceptMoney = new MoneyEdit(grpDisposal);
    edtAcceptMoney->setDecimals(2);
    lblAcceptDate = new QLabel(grpDisposal);
    dtAcceptDate = NewDateBox(QDate(), grpDisposal);
    edtHandleUser = pickedInput(100, kStaffTip, grpDisposal, [this] { pickStaffInto(edtHandleUser); });
    btnHandleUser = NewPickerButton(grpDisposal, QStringLiteral("选择经手人"));
    edtNote = new QLineEdit(grpDisposal);
    edtNote->setMaxLength(2000);

    // The partner input, its button and the bank box share one grid cell; applyMode shows either
    // the partner input or the bank box, never both.
    auto *counterparty = WithPickerButton(edtAcceptUser, btnAcceptUser);
    counterparty->addWidget(cbCollectBank, 1);
    auto *d = pairGrid(grpDisposal);
    putPair(d, 0, 0, lblAcceptUser, counterparty);
    putPair(d, 0, 2, lblAcceptDate, dtAcceptDate);
    putPair(d, 1, 0, lblAcceptMoney, edtAcceptMoney);
    putPair(d, 1, 2, new QLabel(QStringLiteral("经 手 人："), grpDisposal), WithPickerButton(edtHandleUser, btnHandleUser));
    d->addWidget(new QLabel(QStringLiteral("备    注："), grpDisposal), 2, 0);
    d->addWidget(edtNote, 2, 1, 1, 3);

    btnNew = new QPushButton(QStringLiteral("新增汇票"), this);
    btnPrior = new QPushButton(QStringLiteral(" 上一张汇票 "), this);
    btnNext = new QPushButton(QStringLiteral("下一张汇票"), this);
    btnSave = new QPushButton(this);
    btnPrint = NewPrintButton(this, [this](const QString &mode) { print(mode); }, actPrint, actPreview, actDesign);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    // Push buttons in a QDialog are auto-default, so Enter in an input would press one of them.
    // The print button is a QToolButton and doesn't need this.
    for (QPushButton *b : {btnNew, btnPrior, btnNext, btnSave, btnClose})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNew);
    buttons->addWidget(btnPrior);
    buttons->addWidget(btnNext);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);

    auto *box = new QVBoxLayout(this);
    box->addWidget(grpDraft);
    box->addWidget(grpDisposal);
    box->addLayout(buttons);
    setMinimumWidth(640);

    connect(btnHoldUser, &QPushButton::clicked, this, [this] { pickPartnerInto(edtHoldUser); });
    connect(btnCreateUser, &QPushButton::clicked, this, [this] { pickPartnerInto(edtCreateUser); });
    connect(btnReceiveUser, &QPushButton::clicked, this, [this] { pickPartnerInto(edtReceiveUser); });
    connect(btnAcceptUser, &QPushButton::clicked, this, [this] { pickPartnerInto(edtAcceptUser); });
    connect(btnRegisterUser, &QPushButton::clicked, this, [this] { pickStaffInto(edtRegisterUser); });
    connect(btnHandleUser, &QPushButton::clicked, this, [this] { pickStaffInto(edtHandleUser); });
    connect(btnSave, &QPushButton::clicked, this, &DraftEditor::BtnSaveClick);
    connect(btnNew, &QPushButton::clicked, this, &DraftEditor::BtnNewClick);
    connect(btnPrior, &QPushButton::clicked, this, &DraftEditor::BtnPriorClick);
    connect(btnNext, &QPushButton::clicked, this, &DraftEditor::BtnNextClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last because prepare touches nearly all the widgets created above.
    prepare(id, mode, shownState);
}

// Puts the form on another draft, or a new one, and can be called again at any time: the
// constructor, the new button and the browsing buttons all use it. The order matters: applyMode
// reads draft_ for the title, and display reads mode_ to choose the input for the counterparty.
void DraftEditor::prepare(const QString &id, DraftMode mode, const QString &shownState)
{
    mode_ = mode;
    missing_ = false;
    if (id.isEmpty()) {
        draft_ = service_.newDraft();
    } else if (const auto loaded = service_.load(id)) {
        draft_ = *loaded;
    } else {
        // The id was given but no such draft is stored. The form shows a blank draft under that
        // id, and missing_ blocks saving and printing.
        draft_ = Draft();
        draft_.id = id;
        missing_ = true;
    }
    // Taken before the disposal defaults below, so that those defaults count as changes still to
    // be saved.
    stored_ = draft_;
    // The state the list showed wins over the one just read: if the draft has moved on since the
    // list was filled, the service can notice it when the disposal is saved.
    expectedState_ = shownState.isEmpty() ? draft_.state : shownState;
    if (mode_ != DraftMode::Register && !viewOnly_) {
        // A disposal starts from today and the face amount, whatever was recorded before.
        draft_.acceptDate = db_.ServerNow().date();
        // A draft with a face amount of 8000.00 opens with 8000.00 as the disposal amount; the
        // user may change it before saving.
        draft_.acceptMoney = draft_.createMoney;
    }
    applyMode();
    display();
    if (viewOnly_)
        btnClose->setFocus();
    else if (mode_ == DraftMode::Register)
        edtBillNo->setFocus();
    else if (mode_ == DraftMode::Collection)
        cbCollectBank->setFocus();
    else
        edtAcceptUser->setFocus();
    // Shown after the form is filled and focused, since the message box blocks until it is closed.
    if (missing_)
        QMessageBox::warning(this, kTitle, DraftService::StaleText());
}

// Sets what is visible, locked and captioned from mode_, viewOnly_ and missing_. Both directions
// are set each time, because one dialog can pass through several modes while browsing.
void DraftEditor::applyMode()
{
    const bool disposal = mode_ != DraftMode::Register;
    // The draft's own data can be edited only while registering; a disposal shows it for
    // reference.
    const bool draftLocked = viewOnly_ || disposal;
    const ModeCaptions &c = kCaptions[int(mode_)];

    for (QWidget *e : std::initializer_list<QWidget *>{edtBillNo, edtHoldUser, edtCreateUser, edtReceiveUser,
                                                     edtEndorseUser, edtRegisterUser, edtSummary, edtCreateMoney,
                                                     dtCreateDate, dtExpireDate, dtRegisterDate})
        showReadOnly(e, draftLocked);
    // A combo box has no read-only state of its own, so it is disabled instead.
    cbAcceptBank->setEnabled(!draftLocked);
    for (QPushButton *b : {btnHoldUser, btnCreateUser, btnReceiveUser, btnRegisterUser})
        b->setVisible(!draftLocked);

    grpDisposal->setVisible(disposal);
    lblAcceptUser->setText(QString::fromUtf8(c.counterparty));
    lblAcceptMoney->setText(QString::fromUtf8(c.amount));
    lblAcceptDate->setText(QString::fromUtf8(c.date));
    const bool bank = mode_ == DraftMode::Collection;
    edtAcceptUser->setVisible(!bank);
    btnAcceptUser->setVisible(!bank && !viewOnly_);
    cbCollectBank->setVisible(bank);
    for (QWidget *e : std::initializer_list<QWidget *>{edtAcceptUser, edtHandleUser, edtNote, edtAcceptMoney, dtAcceptDate})
        showReadOnly(e, viewOnly_);
    cbCollectBank->setEnabled(!viewOnly_);
    btnHandleUser->setVisible(!viewOnly_);

    btnSave->setText(QString::fromUtf8(c.save));
    btnSave->setVisible(!viewOnly_);
    // A missing draft keeps the button in sight but greyed; BtnSaveClick tests the same flag for
    // calls that don't come from the button.
    btnSave->setEnabled(!missing_);
    btnNew->setVisible(!viewOnly_ && !disposal);
    btnPrior->setVisible(viewOnly_);
    btnNext->setVisible(viewOnly_);

    // prepare runs this again for each draft browsed to, so the state in the title follows the
    // draft.
    if (viewOnly_)
        setWindowTitle(QStringLiteral("汇票信息（状态：%1）").arg(Draft::StateWord(draft_.state)));
    else
        setWindowTitle(QStringLiteral("汇票信息"));
}

void DraftEditor::display()
{
    edtBillNo->setText(draft_.billNo);
    cbAcceptBank->setEditText(draft_.acceptBank);
    edtHoldUser->setText(draft_.holdUser);
    edtCreateUser->setText(draft_.createUser);
    edtReceiveUser->setText(draft_.receiveUser);
    edtEndorseUser->setText(draft_.endorseUser);
    dtCreateDate->setDate(draft_.createDate);
    dtExpireDate->setDate(draft_.expireDate);
    edtCreateMoney->setMoney(draft_.createMoney);
    dtRegisterDate->setDate(draft_.registerDate);
    edtRegisterUser->setText(draft_.registerUser);
    edtSummary->setText(draft_.summary);

    // One field, acceptUser, holds either the partner or the collecting bank. The input not in use
    // is emptied so that no name from a previously shown draft stays in it.
    edtAcceptUser->setText(mode_ == DraftMode::Collection ? QString() : draft_.acceptUser);
    cbCollectBank->setEditText(mode_ == DraftMode::Collection ? draft_.acceptUser : QString());
    edtAcceptMoney->setMoney(draft_.acceptMoney);
    dtAcceptDate->setDate(draft_.acceptDate.isValid() ? draft_.acceptDate : db_.ServerNow().date());
    edtHandleUser->setText(draft_.handleuser);
    edtNote->setText(draft_.note);
}

Draft DraftEditor::gathered() const
{
    // Starting from draft_ keeps what has no input here, such as the id and the state.
    Draft d = draft_;
    d.billNo = edtBillNo->text();
    d.acceptBank = cbAcceptBank->currentText();
    d.holdUser = edtHoldUser->text();
    d.createUser = edtCreateUser->text();
    d.receiveUser = edtReceiveUser->text();
    d.endorseUser = edtEndorseUser->text();
    d.createDate = dtCreateDate->date();
    d.expireDate = dtExpireDate->date();
    d.createMoney = edtCreateMoney->money();
    d.registerDate = dtRegisterDate->date();
    d.registerUser = edtRegisterUser->text();
    d.summary = edtSummary->text();
    // While registering, the disposal group is hidden and its fields keep the values they had in
    // draft_. Reading the inputs would put today's date into a draft without a disposal and make
    // it look changed.
    if (mode_ != DraftMode::Register) {
        d.acceptUser = mode_ == DraftMode::Collection ? cbCollectBank->currentText() : edtAcceptUser->text();
        d.acceptDate = dtAcceptDate->date();
        d.acceptMoney = edtAcceptMoney->money();
        d.handleuser = edtHandleUser->text();
        d.note = edtNote->text();
    }
    return d;
}

bool DraftEditor::hasUnsavedChanges()
{
    // A disposal just opened usually counts as unsaved already, because prepare fills in today and
    // the face amount after taking stored_. A stored amount of 0 against a prefilled 8000.00 is
    // enough of a difference. In view-only mode the answer is always false.
    return !viewOnly_ && gathered() != stored_;
}

// Returns true only when the write went through; a refusal, a declined question and a database
// error all give false and leave draft_ and stored_ as they were.
bool DraftEditor::BtnSaveClick()
{
    if (viewOnly_ || missing_)
        return false;
    return mode_ == DraftMode::Register ? saveDraft() : saveDisposal();
}

bool DraftEditor::saveDraft()
{
    Draft d = gathered();
    // The lambda holds the same d that store receives, so anything the service fills in during the
    // write is also what store keeps.
    return store(d, [&] { return service_.save(d); });
}

bool DraftEditor::saveDisposal()
{
    Draft d = gathered();
    // Checked before the question below, so the user isn't asked to confirm an amount on a form
    // that would be refused anyway.
    const DraftService::Result check = DraftService::CheckDisposal(d, mode_);
    if (!check.ok()) {
        showRefusal(check);
        return false;
    }
    // An amount above the face value is allowed after confirmation. No is the default button, and
    // any answer but Yes returns to the amount without writing.
    if (DraftService::ExceedsFace(d)
        && QMessageBox::warning(this, QStringLiteral("提示信息？"), DraftService::ExcessQuestion(mode_),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes) {
        edtAcceptMoney->setFocus();
        return false;
    }
    return store(d, [&] { return service_.dispose(d, mode_, expectedState_); });
}

bool DraftEditor::store(Draft &d, const std::function<DraftService::Result()> &write)
{
    DraftService::Result r;
    try {
        r = write();
    } catch (const DbError &) {
        // The inputs stay as typed, so the user can try again.
        Notice(DraftService::FailedText(mode_), 0);
        return false;
    }
    if (!r.ok()) {
        showRefusal(r);
        return false;
    }
    // From here hasUnsavedChanges compares with what was just written, which also opens the way
    // for printing and for a new draft.
    draft_ = stored_ = d;
    // A second save from the same window must be measured against the state after this write, not
    // the one the list once showed.
    expectedState_ = d.state;
    Notice(DraftService::SavedText(mode_), 1);
    return true;
}

void DraftEditor::showRefusal(const DraftService::Result &r)
{
    QMessageBox::warning(this, kTitle, r.message);
    if (r.stale) {
        // Nothing here applies any more: back to the list, which reads the draft again.
        reject();
        return;
    }
    // The dialog stays open and the cursor goes to the input the service named. The counterparty
    // has two possible inputs, and the visible one must get the focus.
    switch (r.input) {
    case DraftService::Input::BillNo: edtBillNo->setFocus(); break;
    case DraftService::Input::HoldUser: edtHoldUser->setFocus(); break;
    case DraftService::Input::CreateUser: edtCreateUser->setFocus(); break;
    case DraftService::Input::CreateMoney: edtCreateMoney->setFocus(); break;
    case DraftService::Input::CreateDate: dtCreateDate->setFocus(); break;
    case DraftService::Input::ExpireDate: dtExpireDate->setFocus(); break;
    case DraftService::Input::AcceptUser:
        if (mode_ == DraftMode::Collection)
            cbCollectBank->setFocus();
        else
            edtAcceptUser->setFocus();
        break;
    case DraftService::Input::HandleUser: edtHandleUser->setFocus(); break;
    case DraftService::Input::AcceptMoney: edtAcceptMoney->setFocus(); break;
    case DraftService::Input::None: break;
    }
}

void DraftEditor::BtnNewClick()
{
    if (viewOnly_ || mode_ != DraftMode::Register)
        return;
    // The same window is reused for the next draft, so going on would overwrite what was typed.
    if (hasUnsavedChanges()) {
        Notice(QStringLiteral("当前汇票还没有保存，请保存当前汇票后再新增汇票！"), 1);
        return;
    }
    prepare(QString(), DraftMode::Register, QString());
}

void DraftEditor::showByViewMode(const QString &id)
{
    if (id.isEmpty())
        return;
    try {
        // The mode comes from the stored state, so each draft browsed to shows the group and
        // captions that fit it. The state is read afresh, hence no shown state is passed.
        prepare(id, ModeOfState(service_.stateOf(id)), QString());
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
    }
}

void DraftEditor::BtnPriorClick()
{
    // The cursor is optional and is null until the list sets it. At the first row it gives back
    // the same id, which simply loads the draft again.
    if (viewOnly_ && cursor_)
        showByViewMode(cursor_->previousDraftId());
}

void DraftEditor::BtnNextClick()
{
    if (viewOnly_ && cursor_)
        showByViewMode(cursor_->nextDraftId());
}

void DraftEditor::pickPartnerInto(QLineEdit *edit)
{
    // The double click also reaches a locked input, so the lock has to be tested here.
    if (edit->isReadOnly())
        return;
    const QString name = pickPartner();
    // An empty name means the picker was cancelled, and the text already there is kept.
    if (!name.isEmpty())
        edit->setText(name);
}

void DraftEditor::pickStaffInto(QLineEdit *edit)
{
    if (edit->isReadOnly())
        return;
    const StaffChoice who = pickStaff();
    if (!who.isEmpty())
        edit->setText(who.userName);
}

void DraftEditor::print(const QString &mode)
{
    // The printed record is read from the database, not from the inputs, so unsaved edits would be
    // absent from the paper. A draft being viewed has no unsaved changes and needs only an id and
    // a stored record.
    const bool saved = !draft_.id.isEmpty() && !missing_ && !hasUnsavedChanges();
    // Mode "3" opens the template manager, which is allowed without a saved draft and then gets an
    // empty table.
    if (mode != u"3" && !saved) {
        Notice(QStringLiteral("当前汇票还没有保存，请保存当前汇票后再打印！"), 1);
        return;
    }
    try {
        const PrintTable row = saved ? service_.printRecord(draft_.id) : PrintTable();
        // The same record serves as the main table and, marked as single, as the parameters.
        PrintTable params = row;
        params.single = true;
        printer(mode, row, params);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
    }
}
