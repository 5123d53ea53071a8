/*
 * Edits, shows and prints one cash count: pieces per denomination, amounts not yet booked, and the
 * comparison with the journal balance. The controls and count_ mirror each other: display() writes
 * the record to the controls, gather() reads them back, and showTotals() shows the calculated
 * figures. A change of pieces or amounts recomputes totals in memory, while a change of account or
 * time asks the service again. loading_ keeps display() from being taken for user input, and
 * edited_ records whether the screen has moved away from the stored count, which print() depends
 * on.
 */
#include "CashCountEditor.h"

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
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The order is that of CashCount::pieces and edtCoins: index 7 is the 2元 caption, box and piece
// count alike. Moving an entry here alone would put counts under the wrong denomination.
const char *const kCoinCaptions[15] = {"1000元数量：", "500元数量：", "100元数量：", "50元数量：", "20元数量：",
                                       "10元数量：",   "5元数量：",   "2元数量：",   "1元数量：",  "5角数量：",
                                       "2角数量：",    "1角数量：",   "5分数量：",   "2分数量：",  "1分数量："};

// A box for a calculated figure: the user cannot type in it, and its text is set by showTotals().
QLineEdit *shownAmount(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}
} // namespace

CashCountEditor::CashCountEditor(Database &db, const QString &id, bool viewOnly, QWidget *parent)
    : DialogBase(parent), db_(db), service_(db), viewOnly_(viewOnly)
{
    setWindowTitle(QStringLiteral("现金点验对账单"));
    // Both hooks are called later, on a click, so replacing them after construction still takes
    // effect.
    pickStaff = [this] { return SelectStaff(this, db_); };
    printer = [this](const QString &mode, const PrintTable &main, const PrintTable &params) {
        PrintInMode(db_, kFormName, QStringLiteral("现金点验对账单打印"), mode, main, params, this);
    };

    // The account id travels as item data, which display() searches and gather() reads back; the
    // name is just the caption. The box is filled before its signal is connected, because the
    // first item added becomes current and would otherwise run momentChanged() while the other
    // controls do not exist yet.
    cbBank = new QComboBox(this);
    for (const FundAccount &a : AccountService(db_).list(AccountService::Filter::Cash))
        cbBank->addItem(a.bankName, a.id);
    dtCheckDate = new QDateTimeEdit(this);
    dtCheckDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    dtCheckDate->setCalendarPopup(true);
    dtCheckDate->setToolTip(QStringLiteral("您可以修改点验时间，系统会自动获取现金日记账当时的余额"));

    auto *group = new QGroupBox(QStringLiteral("  现金点验  "), this);
    auto *coins = new QGridLayout(group);
    for (int i = 0; i < 15; ++i) {
        auto *e = new QSpinBox(group);
        e->setRange(0, 99999999); // pieces are never negative
        e->setAlignment(Qt::AlignRight);
        e->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edtCoins[i] = e;
        // Three denominations to a row, each taking a caption column and a box column: i = 7 lands
        // in row 2, caption in column 2 and box in column 3.
        coins->addWidget(new QLabel(QString::fromUtf8(kCoinCaptions[i]), group), i / 3, (i % 3) * 2);
        coins->addWidget(e, i / 3, (i % 3) * 2 + 1);
        connect(e, &QSpinBox::valueChanged, this, &CashCountEditor::piecesChanged);
    }
    edtCoins[0]->setToolTip(QStringLiteral("注意是1000元（第六套人民币）"));

    edtCheckEndMoney = shownAmount(this);
    edtNotIn = new MoneyEdit(this);
    edtNotOut = new MoneyEdit(this);
    edtOughtMoney = shownAmount(this);
    edtEndMoney = shownAmount(this);
    lblPicture = new QLabel(this);
    lblMatch = new QLabel(this);
    edtNote = new QPlainTextEdit(this);
    edtNote->setMaximumHeight(60);
    edtHandleUser = new QLineEdit(this);
    edtHandleUser->setReadOnly(true);
    edtHandleUser->setToolTip(QStringLiteral("双击选择点验人"));
    // The field itself can also ask for the picker, not just the button beside it, so
    // BtnHandleUserClick() has to check for view-only mode itself.
    OpenPickerOnRequest(edtHandleUser, [this] { BtnHandleUserClick(); });
    btnHandleUser = new QPushButton(QStringLiteral("..."), this);
    btnHandleUser->setFixedWidth(28);

    btnSave = new QPushButton(QStringLiteral(" 保存对账单 "), this);
    btnPrint = NewPrintButton(this, [this](const QString &mode) { print(mode); }, actPrint, actPreview, actDesign);
    btnBook = new QPushButton(QStringLiteral("查看现金账簿"), this);
    btnBook->setEnabled(false);
    btnBook->setToolTip(QStringLiteral("账簿功能尚未提供"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("现金账户："), this), 0, 0);
    top->addWidget(cbBank, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("点验时间："), this), 0, 2);
    top->addWidget(dtCheckDate, 0, 3);

    auto *totals = new QGridLayout;
    int r = 0;
    totals->addWidget(new QLabel(QStringLiteral("点验共计："), this), r, 0);
    totals->addWidget(edtCheckEndMoney, r++, 1);
    totals->addWidget(new QLabel(QStringLiteral("未记账借方金额："), this), r, 0);
    totals->addWidget(edtNotIn, r++, 1);
    totals->addWidget(new QLabel(QStringLiteral("未记账贷方金额："), this), r, 0);
    totals->addWidget(edtNotOut, r++, 1);
    totals->addWidget(new QLabel(QStringLiteral("应余现金额："), this), r, 0);
    totals->addWidget(edtOughtMoney, r++, 1);
    // With 1000 counted, 200 of unbooked debits and 50 of unbooked credits, the formula gives 1000
    // - 200 + 50 = 850, the figure to hold against the journal.
    totals->addWidget(new QLabel(QStringLiteral("应余现金额 =  点验余额 - 未记账借方金额 + 未记账贷方金额"), this), r++, 0, 1, 2);
    totals->addWidget(new QLabel(QStringLiteral("现金日记账余额："), this), r, 0);
    totals->addWidget(edtEndMoney, r++, 1);
    auto *picture = new QVBoxLayout;
    picture->addWidget(lblPicture, 0, Qt::AlignCenter);
    picture->addWidget(lblMatch, 0, Qt::AlignCenter);
    auto *middle = new QHBoxLayout;
    middle->addLayout(totals, 1);
    middle->addLayout(picture);

    auto *bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("残币情况："), this), 0, 0, Qt::AlignTop);
    bottom->addWidget(edtNote, 0, 1, 1, 2);
    bottom->addWidget(new QLabel(QStringLiteral("点验人："), this), 1, 0);
    bottom->addWidget(edtHandleUser, 1, 1);
    bottom->addWidget(btnHandleUser, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnBook);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);

    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(group);
    box->addLayout(middle);
    box->addLayout(bottom);
    box->addLayout(buttons);

    connect(edtNotIn, &QLineEdit::textChanged, this, &CashCountEditor::amountsChanged);
    connect(edtNotOut, &QLineEdit::textChanged, this, &CashCountEditor::amountsChanged);
    connect(cbBank, &QComboBox::currentIndexChanged, this, &CashCountEditor::momentChanged);
    connect(dtCheckDate, &QDateTimeEdit::dateTimeChanged, this, &CashCountEditor::momentChanged);
    connect(edtNote, &QPlainTextEdit::textChanged, this, &CashCountEditor::markEdited);
    connect(btnHandleUser, &QPushButton::clicked, this, &CashCountEditor::BtnHandleUserClick);
    connect(btnSave, &QPushButton::clicked, this, &CashCountEditor::BtnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A new count takes the first cash account before recalculate(), so that its figures belong to
    // the account the box will show. A stored count is not recalculated on opening and keeps the
    // totals it was saved with.
    if (id.isEmpty()) {
        count_ = service_.newCount(CurrentSession().OperatorId);
        if (cbBank->count() > 0)
            count_.bankId = cbBank->itemData(0).toString();
        service_.recalculate(count_);
    } else if (const auto loaded = service_.load(id)) {
        count_ = *loaded;
    }
    display();

    // Locked after display() has filled the controls. Printing and closing stay available, and the
    // coin boxes are made read-only instead of disabled.
    if (viewOnly_) {
        for (QWidget *w : std::initializer_list<QWidget *>{cbBank, dtCheckDate, edtNotIn, edtNotOut})
            w->setEnabled(false);
        for (QSpinBox *e : edtCoins)
            e->setReadOnly(true);
        edtNote->setReadOnly(true);
        btnHandleUser->setVisible(false);
        btnSave->setVisible(false);
    }
}

// Filling the controls fires their change signals. Without loading_ the first changed coin box
// would run piecesChanged(), whose gather() would overwrite the rest of count_ with values from
// controls not filled yet.
void CashCountEditor::display()
{
    loading_ = true; // the stored totals stand as they are
    // An account that is not in the list gives -1, which leaves the box with no selection;
    // gather() would then read an empty account id.
    const int bank = cbBank->findData(count_.bankId);
    cbBank->setCurrentIndex(bank);
    dtCheckDate->setDateTime(count_.checkDate);
    for (int i = 0; i < 15; ++i)
        edtCoins[i]->setValue(count_.pieces[i]);
    edtNotIn->setMoney(count_.notInMoney);
    edtNotOut->setMoney(count_.notOutMoney);
    edtNote->setPlainText(count_.note);
    edtHandleUser->setText(count_.handleuserId.isEmpty() ? QString() : UserNameOf(db_, count_.handleuserId));
    showTotals();
    loading_ = false;
    // The screen now equals count_, both after opening and after a save, so printing is allowed
    // again.
    edited_ = false;
}

// Copies only what the user enters directly. The handler's id is set in BtnHandleUserClick(),
// since the field holds just a name, and the totals are left to the change handlers and the
// service.
void CashCountEditor::gather()
{
    count_.bankId = cbBank->currentData().toString();
    count_.checkDate = dtCheckDate->dateTime();
    for (int i = 0; i < 15; ++i)
        count_.pieces[i] = edtCoins[i]->value();
    count_.notInMoney = edtNotIn->money();
    count_.notOutMoney = edtNotOut->money();
    count_.note = edtNote->toPlainText();
}

// The note's signal is connected straight to this method, so the loading_ test is needed here as
// well as in the other handlers.
void CashCountEditor::markEdited()
{
    if (!loading_)
        edited_ = true;
}

// The counted total is stored before the ought amount is worked out, and both come from the record
// gather() has just refreshed. The journal balance does not depend on the pieces, so no query is
// made while typing.
void CashCountEditor::piecesChanged()
{
    if (loading_ || viewOnly_)
        return;
    markEdited();
    gather();
    count_.checkEndMoney = count_.counted();
    count_.oughtMoney = count_.ought();
    showTotals();
}

// The pieces have not changed, so the counted total is left as it stands and only the ought amount
// follows.
void CashCountEditor::amountsChanged()
{
    if (loading_ || viewOnly_)
        return;
    markEdited();
    gather();
    count_.oughtMoney = count_.ought();
    showTotals();
}

// The journal balance belongs to one account at one moment, so either change needs the database.
// If that fails, the error is shown and the totals are redrawn from whatever count_ then holds.
void CashCountEditor::momentChanged()
{
    if (loading_ || viewOnly_)
        return;
    markEdited();
    gather();
    try {
        service_.recalculate(count_);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    showTotals();
}

void CashCountEditor::showTotals()
{
    edtCheckEndMoney->setText(count_.checkEndMoney.toGroupedString());
    edtOughtMoney->setText(count_.oughtMoney.toGroupedString());
    edtEndMoney->setText(count_.endMoney.toGroupedString());
    // Kept in match_ so that showsMatch() reports the same verdict as the icon and the caption.
    match_ = count_.agrees();
    const QStyle::StandardPixmap icon = match_ ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical;
    lblPicture->setPixmap(style()->standardIcon(icon).pixmap(48, 48));
    lblMatch->setText(match_ ? QStringLiteral("账实相符") : QStringLiteral("账实不符"));
    lblMatch->setStyleSheet(match_ ? QStringLiteral("color: green;") : QStringLiteral("color: red;"));
}

// Returns true only when the service has stored the count. The window stays open after a save, so
// the user can go on to print.
bool CashCountEditor::BtnSaveClick()
{
    if (viewOnly_)
        return false;
    gather();
    CashCountService::Result r;
    try {
        r = service_.save(count_);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return false;
    }
    if (!r.ok()) {
        Notice(r.message, 0);
        // The service names the input it refused, and the focus goes there so the user can correct
        // it.
        switch (r.input) {
        case CashCountService::Input::Account: cbBank->setFocus(); break;
        case CashCountService::Input::Date: dtCheckDate->setFocus(); break;
        case CashCountService::Input::Handler: edtHandleUser->setFocus(); break;
        case CashCountService::Input::Pieces:
            // The break inside the loop stops at the first negative count; the one after the loop
            // leaves the switch.
            for (int i = 0; i < 15; ++i)
                if (count_.pieces[i] < 0) {
                    edtCoins[i]->setFocus();
                    break;
                }
            break;
        case CashCountService::Input::None: break;
        }
        return false;
    }
    // Also clears edited_, without which print() would still treat the count as unsaved.
    display(); // the totals as stored
    Notice(QStringLiteral("保存现金点验对账单成功！"), 1);
    return true;
}

void CashCountEditor::BtnHandleUserClick()
{
    if (viewOnly_)
        return;
    const StaffChoice who = pickStaff();
    // Leaving the picker without a choice keeps the previous handler.
    if (who.isEmpty())
        return;
    count_.handleuserId = who.id;
    edtHandleUser->setText(who.userName);
    markEdited();
}

void CashCountEditor::print(const QString &mode)
{
    // Saved means that the count has an id, that nothing was changed since, and that its row can
    // still be loaded, as it may have been deleted meanwhile. The tests run in that order, so a
    // new or edited count costs no query.
    const bool saved = !count_.id.isEmpty() && !edited_ && service_.load(count_.id).has_value();
    if (mode != u"3" && !saved) {
        Notice(QStringLiteral("您还没有保存现金点验对账单，无法打印！"), 1);
        return;
    }
    try {
        // The template manager, mode "3", opens for an unsaved count too and then gets an empty
        // main table; the parameters come from count_ and the names on screen.
        const PrintTable main = saved ? service_.printRecord(count_.id) : PrintTable();
        printer(mode, main, CashCountService::printParams(count_, cbBank->currentText(), edtHandleUser->text()));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}
