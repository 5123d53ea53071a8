/*
 * Edits one cash or bank account in a dialog. prepare has to run before the dialog is shown: it
 * loads the account or starts a new one, and display copies it into the inputs. Saving goes the
 * other way: gather lays the inputs over the account held in account_, and the service checks and
 * stores the result. On success the dialog closes, or starts the next new account if the user
 * asked for that.
 */
#include "FundAccountEditor.h"

#include "data/Lookups.h"
#include "data/Session.h"
#include "framework/ui/DictionaryEditor.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "funds/AccountService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Suggestions only: the box is editable and takes any other name as well.
const QStringList kBanks = {
    QStringLiteral("中国工商银行"), QStringLiteral("中国建设银行"), QStringLiteral("中国农业银行"), QStringLiteral("中国银行"),
    QStringLiteral("招商银行"), QStringLiteral("交通银行"), QStringLiteral("民生银行"), QStringLiteral("上海浦东发展银行"),
    QStringLiteral("广东发展银行"), QStringLiteral("深圳发展银行"), QStringLiteral("国家开发银行"), QStringLiteral("华夏银行")};
} // namespace

FundAccountEditor::FundAccountEditor(Database &db, bool bank, QWidget *parent) : DialogBase(parent), db_(db), bank_(bank)
{
    edtBankName = new QLineEdit(this);
    edtBankName->setMaxLength(100);
    edtBeginMoney = new MoneyEdit(this);
    edtAccountMoney = new MoneyEdit(this);
    edtAccountMoney->setToolTip(QStringLiteral("银行对账单上的期初余额，对账单余额从此开始累计"));
    cbCurrency = new QComboBox(this);
    // A combo box has a line edit only once it is editable, so this must come before the length
    // limit is set on lineEdit().
    cbCurrency->setEditable(true);
    cbCurrency->lineEdit()->setMaxLength(50);
    btnCurrency = new QPushButton(QStringLiteral("..."), this);
    btnCurrency->setToolTip(QStringLiteral("维护币别资料"));
    btnCurrency->setFixedWidth(28);
    dtBeginDate = new QDateEdit(this);
    dtBeginDate->setCalendarPopup(true);
    dtBeginDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtAccountName = new QLineEdit(this);
    edtAccountName->setMaxLength(150);
    cbOpeningBank = new QComboBox(this);
    cbOpeningBank->setEditable(true);
    cbOpeningBank->addItems(kBanks);
    cbOpeningBank->lineEdit()->setMaxLength(300);
    edtBankNo = new QLineEdit(this);
    edtBankNo->setMaxLength(50); // the column holds 50
    lblTip = new QLabel(QStringLiteral("（日记账中已有凭证记录，无法修改期初余额）"), this);
    lblTip->setStyleSheet(QStringLiteral("color: red;"));
    lblTip->setVisible(false);
    chkContinue = new QCheckBox(QStringLiteral("保存后继续新增"), this);
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setDefault(true); // Enter on the last input saves
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);

    auto *g = new QGridLayout;
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("账户名称：*"), this), r, 0);
    g->addWidget(edtBankName, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("期初余额：*"), this), r, 0);
    g->addWidget(edtBeginMoney, r++, 1);
    g->addWidget(lblTip, r++, 1);
    if (bank) {
        g->addWidget(new QLabel(QStringLiteral("对账单期初余额："), this), r, 0);
        g->addWidget(edtAccountMoney, r++, 1);
    } else {
        // A cash account hides the bank inputs instead of leaving them out, so display can fill
        // them for both kinds without a null check.
        edtAccountMoney->hide();
    }
    g->addWidget(new QLabel(QStringLiteral("币    种：*"), this), r, 0);
    auto *currency = new QHBoxLayout;
    currency->addWidget(cbCurrency, 1);
    currency->addWidget(btnCurrency);
    g->addLayout(currency, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("启用日期：*"), this), r, 0);
    g->addWidget(dtBeginDate, r++, 1);
    g->addWidget(new QLabel(bank ? QStringLiteral("注意：此日期前的凭证将无法录入")
                                 : QStringLiteral("注意：此日期前的该账户的帐目无法录入"),
                            this),
                 r++, 1);
    g->addWidget(new QLabel(bank ? QStringLiteral("开 户 名：*") : QStringLiteral("单位名称：*"), this), r, 0);
    g->addWidget(edtAccountName, r++, 1);
    if (bank) {
        g->addWidget(new QLabel(QStringLiteral("开户银行："), this), r, 0);
        g->addWidget(cbOpeningBank, r++, 1);
        g->addWidget(new QLabel(QStringLiteral("银行帐号："), this), r, 0);
        g->addWidget(edtBankNo, r++, 1);
    } else {
        cbOpeningBank->hide();
        edtBankNo->hide();
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkContinue);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto *box = new QVBoxLayout(this);
    box->addLayout(g);
    box->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &FundAccountEditor::BtnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject); // unsaved typing is dropped
    connect(btnCurrency, &QPushButton::clicked, this, &FundAccountEditor::BtnCurrencyClick);
    // Measured after the layout is in place, since the height depends on the rows added for this
    // kind of account.
    resize(420, sizeHint().height());
}

// Clearing and refilling the list changes the text in the box, so the typed text is put back last.
// This also happens when reading fails, and it keeps a currency that is no longer in the list.
void FundAccountEditor::fillCurrencies()
{
    const QString typed = cbCurrency->currentText();
    cbCurrency->clear();
    try {
        cbCurrency->addItems(FillRefcodeList(db_, QStringLiteral("币别资料"), false));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    cbCurrency->setCurrentText(typed);
}

void FundAccountEditor::prepare(const QString &editFlag, const QString &id)
{
    editing_ = editFlag == u"1";
    fillCurrencies();
    // Adding another account after saving makes sense only for new accounts.
    chkContinue->setVisible(!editing_);
    AccountService s(db_);
    std::optional<FundAccount> a;
    try {
        if (editing_)
            a = s.load(id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    if (a) {
        account_ = *a;
        display(account_);
    } else {
        editing_ = false;
        startNew();
    }
}

// Replaces account_ as a whole and refills all inputs, so nothing typed for the account saved
// before is carried into the next one.
void FundAccountEditor::startNew()
{
    account_ = AccountService(db_).newAccount(bank_, CurrentSession().CompanyName);
    display(account_);
    edtBankName->setFocus();
}

// Call it after prepare; nothing here unlocks the input again. The disabled input still holds the
// loaded amount, and gather reads it, so saving writes the same opening balance back.
void FundAccountEditor::lockOpenings()
{
    edtBeginMoney->setEnabled(false);
    lblTip->setVisible(true);
}

void FundAccountEditor::display(const FundAccount &a)
{
    edtBankName->setText(a.bankName);
    edtBeginMoney->setMoney(a.beginMoney);
    edtAccountMoney->setMoney(a.accountMoney);
    cbCurrency->setCurrentText(a.currencyName);
    // A date edit cannot show an invalid date, so an account without one gets today.
    dtBeginDate->setDate(a.beginDate.isValid() ? a.beginDate : QDate::currentDate());
    edtAccountName->setText(a.accountName);
    cbOpeningBank->setCurrentText(a.openingBank);
    edtBankNo->setText(a.bankNo);
}

FundAccount FundAccountEditor::gather() const
{
    // Starts from the held account, so fields without an input, such as the id, survive the save.
    // For cash the bank fields also stay as they were loaded.
    FundAccount a = account_;
    a.bankName = edtBankName->text();
    a.beginMoney = edtBeginMoney->money();
    a.currencyName = cbCurrency->currentText();
    a.beginDate = dtBeginDate->date();
    a.accountName = edtAccountName->text();
    if (bank_) {
        a.accountMoney = edtAccountMoney->money();
        a.openingBank = cbOpeningBank->currentText();
        a.bankNo = edtBankNo->text();
    }
    // Filled in only when blank: a flag already stored wins over the kind of dialog.
    if (a.isBank.trimmed().isEmpty())
        a.isBank = bank_ ? QStringLiteral("1") : QStringLiteral("0");
    return a;
}

// Returns true only when the account was stored. After a database error or a refusal the dialog
// stays open with all typing intact.
bool FundAccountEditor::BtnSaveClick()
{
    FundAccount a = gather();
    AccountService::Result r;
    try {
        r = AccountService(db_).save(a);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return false;
    }
    if (!r.ok()) {
        QMessageBox::information(this, QStringLiteral("提示信息"), r.message);
        // The service names the input it refused, and the cursor goes there so the user can
        // correct it directly.
        switch (r.input) {
        case AccountService::Input::BankName: edtBankName->setFocus(); break;
        case AccountService::Input::AccountName: edtAccountName->setFocus(); break;
        case AccountService::Input::Opening: edtBeginMoney->setFocus(); break;
        case AccountService::Input::StatementOpening: edtAccountMoney->setFocus(); break;
        case AccountService::Input::None: break;
        }
        return false;
    }
    // Taken over only after a successful save, so a refused attempt never changes the account that
    // gather starts from. accountId() reads it afterwards.
    account_ = a;
    Notice(QStringLiteral("保存资金账户信息成功！"), 1);
    // The dialog stays open here and account_ already holds the next blank account. It can then
    // end with the close button, and so with a rejected result, although accounts were saved.
    if (!editing_ && chkContinue->isChecked()) {
        startNew();
        return true;
    }
    accept();
    return true;
}

void FundAccountEditor::BtnCurrencyClick()
{
    OpenRefcodeDialog(this, db_, QStringLiteral("币别资料"));
    // The user may have added or removed currencies; the refill keeps the text in the box.
    fillCurrencies();
}
