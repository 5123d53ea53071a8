/*
 * Collects a bank account, a cheque type, a first number, a count and a validity in days, and
 * hands them to ChequeService as one registration call. The constructor fills the bank and type
 * lists from the database and lays the inputs out; picking a bank then looks up its account
 * details for display. registerRun does no checking of its own: it passes the service's result on
 * together with the widgets that belong to the inputs it may refuse.
 */
#include "ChequeRunDialog.h"

#include "BillInputs.h"
#include "framework/ui/DateBox.h"
#include "funds/AccountService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

ChequeRunDialog::ChequeRunDialog(Database &db, QWidget *parent) : BillRunDialogBase(db, QStringLiteral("支票"), parent)
{
    cbBank = new QComboBox(this);
    cbBank->setMinimumWidth(260);
    lblBankInfo = new QLabel(this);
    cbType = new QComboBox(this);
    dtRegister = NewDateBox(db_.ServerNow().date(), this);
    edtPrefix = new QLineEdit(this);
    edtPrefix->setPlaceholderText(QStringLiteral("前缀"));
    edtPrefix->setMaxLength(20);
    edtStart = new QLineEdit(this);
    edtStart->setPlaceholderText(QStringLiteral("起始号码"));
    AcceptDigitsOnly(edtStart, 40);
    edtCount = new QLineEdit(QStringLiteral("25"), this);
    AcceptDigitsOnly(edtCount, 5);
    edtValidity = new QLineEdit(QStringLiteral("10"), this);
    AcceptDigitsOnly(edtValidity, 4);

    // Both lists share one try, so an error while reading the accounts also leaves the type list
    // unfilled; the dialog still opens after the message.
    try {
        for (const FundAccount &a : AccountService(db_).list(AccountService::Filter::Bank))
            cbBank->addItem(a.bankName, a.id);
        FillDictionaryList(cbType, db_, QStringLiteral("支票类别"), QString());
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    // Qt selects the first item added to an empty box; without this reset the first bank would be
    // preselected. The signal is connected further down, so filling the box doesn't call
    // bankChanged.
    cbBank->setCurrentIndex(-1);
    if (cbType->count() > 0)
        cbType->setCurrentIndex(0);

    auto *grid = new QGridLayout;
    // r advances with the last widget of a row, so the prefix and the start number share row 4,
    // below bank, bank details, type and date in rows 0 to 3.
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
    finishLayout(grid);

    connect(cbBank, &QComboBox::currentIndexChanged, this, &ChequeRunDialog::bankChanged);
}

void ChequeRunDialog::bankChanged()
{
    lblBankInfo->clear();
    // With no bank selected currentData is an invalid variant, which gives an empty id, and the
    // label stays cleared.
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

BillRunDialogBase::RunOutcome ChequeRunDialog::registerRun(QStringList &ids)
{
    ChequeRun run;
    run.bankId = cbBank->currentData().toString();
    run.chequeType = cbType->currentText();
    run.registerDate = dtRegister->date();
    run.prefix = edtPrefix->text();
    // The number stays text, so leading zeros such as in 0012 reach the service.
    run.start = edtStart->text();
    run.count = edtCount->text();
    run.validity = edtValidity->text();
    run.registerUser = edtRegisterUser->text();
    using Input = ChequeService::Input;
    return OutcomeOf(ChequeService(db_).registerRun(run, &ids),
                     {{Input::Bank, cbBank}, {Input::Type, cbType}, {Input::Start, edtStart}, {Input::Count, edtCount}});
}
