/*
 * Collects the inputs for a run of cheques and hands them to ChequeService as typed. The
 * constructor creates the fields, fills the bank and type lists from the database and connects the
 * signals last. Choosing a bank shows its account details. A refusal or a database error on
 * confirming leaves the dialog open for correction, while success closes it as accepted.
 */
#include "uFrm_ChequeCreate.h"

#include "uiBillInputs.h"
#include "data/Session.h"
#include "framework/uFrm_SelectUser.h"
#include "framework/uiNotice.h"
#include "funds/AccountService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_ChequeCreate::TFrm_ChequeCreate(Database &db, QWidget *parent) : TFrmBase(parent), db_(db)
{
    setWindowTitle(QStringLiteral("登记支票"));
    // BtnRegisterUserClick() calls the selection through this member, so it can be replaced
    // without touching that function.
    pickStaff = [this] { return SelectStaff(this, db_); };

    cbBank = new QComboBox(this);
    cbBank->setMinimumWidth(260);
    lblBankInfo = new QLabel(this);
    cbType = new QComboBox(this);
    dtRegister = new QDateEdit(db_.ServerNow().date(), this);
    dtRegister->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtRegister->setCalendarPopup(true);
    edtPrefix = new QLineEdit(this);
    edtPrefix->setPlaceholderText(QStringLiteral("前缀"));
    edtPrefix->setMaxLength(20);
    edtStart = new QLineEdit(this);
    edtStart->setPlaceholderText(QStringLiteral("起始号码"));
    // Restricts what can be typed, but the field may still be blank; that text goes to
    // registerRun() like any other.
    AcceptDigitsOnly(edtStart, 40);
    edtCount = new QLineEdit(QStringLiteral("25"), this);
    AcceptDigitsOnly(edtCount, 5);
    edtValidity = new QLineEdit(QStringLiteral("10"), this);
    AcceptDigitsOnly(edtValidity, 4);
    edtRegisterUser = new QLineEdit(CurrentSession().OperatorName, this);
    edtRegisterUser->setReadOnly(true);
    edtRegisterUser->setToolTip(QStringLiteral("双击选择经手人"));
    // QLineEdit has no double-click signal, so eventFilter() watches for the event. As the field
    // is read-only, its name comes from the session or from the staff selection.
    edtRegisterUser->installEventFilter(this);
    btnRegisterUser = new QPushButton(QStringLiteral("选择经手人"), this);
    btnOK = new QPushButton(QStringLiteral("确认登记"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);

    // After an error the dialog still opens, with the lists as far as they were filled. Both share
    // one try block, so a failure on the accounts skips the cheque types too.
    try {
        // The account id travels as item data, and the handlers read it from there, so two
        // accounts may show the same bank name.
        for (const FundAccount &a : AccountService(db_).list(AccountService::Filter::Bank))
            cbBank->addItem(a.bankName, a.id);
        FillDictionaryList(cbType, db_, QStringLiteral("支票类别"), QString());
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    // A combo box selects the first item added to it; this undoes that, so the user has to choose
    // a bank. The signal is not yet connected, so bankChanged() does not run here.
    cbBank->setCurrentIndex(-1);
    if (cbType->count() > 0)
        cbType->setCurrentIndex(0);

    auto *grid = new QGridLayout;
    // The grid row; r++ stands at the last widget of each row.
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("选择银行账户："), this), r, 0);
    grid->addWidget(cbBank, r++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("开户银行及帐号："), this), r, 0);
    grid->addWidget(lblBankInfo, r++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("支票类型："), this), r, 0);
    grid->addWidget(cbType, r++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("登记日期："), this), r, 0);
    grid->addWidget(dtRegister, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("支票起始号码："), this), r, 0);
    grid->addWidget(edtPrefix, r, 1);
    grid->addWidget(edtStart, r++, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("支票张数："), this), r, 0);
    grid->addWidget(edtCount, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("支票有效期："), this), r, 0);
    grid->addWidget(edtValidity, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("天"), this), r++, 2);
    grid->addWidget(new QLabel(QStringLiteral("登 记 人："), this), r, 0);
    grid->addWidget(edtRegisterUser, r, 1);
    grid->addWidget(btnRegisterUser, r++, 2, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addSpacing(8);
    box->addLayout(buttons);

    connect(cbBank, &QComboBox::currentIndexChanged, this, &TFrm_ChequeCreate::bankChanged);
    connect(btnRegisterUser, &QPushButton::clicked, this, &TFrm_ChequeCreate::BtnRegisterUserClick);
    connect(btnOK, &QPushButton::clicked, this, &TFrm_ChequeCreate::BtnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_ChequeCreate::bankChanged()
{
    // Cleared first, so that a missing account or a failed load does not leave the details of the
    // previous bank on show.
    lblBankInfo->clear();
    // Without a selection currentData() is an invalid QVariant, which converts to an empty id.
    const QString id = cbBank->currentData().toString();
    if (id.isEmpty())
        return;
    try {
        if (const auto a = AccountService(db_).load(id))
            lblBankInfo->setText(a->openingBank + u' ' + a->bankNo);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

// Returns whether the run was registered; the button's signal ignores the value.
bool TFrm_ChequeCreate::BtnOKClick()
{
    ChequeRun run;
    run.bankId = cbBank->currentData().toString();
    run.chequeType = cbType->currentText();
    run.registerDate = dtRegister->date();
    run.prefix = edtPrefix->text();
    run.start = edtStart->text();
    run.count = edtCount->text();
    run.validity = edtValidity->text();
    run.registerUser = edtRegisterUser->text();
    ChequeService::Result r;
    try {
        r = ChequeService(db_).registerRun(run, &ids_);
    } catch (const DbError &) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), QStringLiteral("登记支票失败，请检查您录入的数据是否正确！"));
        return false;
    }
    if (!r.ok()) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), r.message);
        // After the message the focus moves to the input at fault. Results naming another input,
        // or none, leave the focus where it is.
        switch (r.input) {
        case ChequeService::Input::Bank: cbBank->setFocus(); break;
        case ChequeService::Input::Type: cbType->setFocus(); break;
        case ChequeService::Input::Start: edtStart->setFocus(); break;
        case ChequeService::Input::Count: edtCount->setFocus(); break;
        default: break;
        }
        return false;
    }
    Notice(QStringLiteral("支票已经登记！"), 1);
    accept();
    return true;
}

void TFrm_ChequeCreate::BtnRegisterUserClick()
{
    const StaffChoice who = pickStaff();
    // An empty choice keeps the name already shown.
    if (!who.isEmpty())
        edtRegisterUser->setText(who.userName);
}

bool TFrm_ChequeCreate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtRegisterUser && event->type() == QEvent::MouseButtonDblClick) {
        BtnRegisterUserClick();
        // Returning true ends the handling of the event, so the line edit does not also select
        // text on the double click.
        return true;
    }
    return TFrmBase::eventFilter(watched, event);
}
