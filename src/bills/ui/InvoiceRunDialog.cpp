/*
 * Builds the form for entering one run of blank invoices and hands the entries to InvoiceService.
 * The constructor lays out the inputs and fills the kind list from the dictionary; BtnKindsClick
 * opens the dictionary window through the replaceable editDictionary and fills that list again.
 * registerRun copies the inputs into an InvoiceRun, has it checked, asks the user, and then writes
 * it through the service, which gets the id list to fill. Its answer goes back as an outcome tied
 * to the input at fault.
 */
#include "InvoiceRunDialog.h"

#include "BillInputs.h"
#include "framework/ui/DateBox.h"
#include "framework/ui/DictionaryEditor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

InvoiceRunDialog::InvoiceRunDialog(Database &db, QWidget *parent) : BillRunDialogBase(db, QStringLiteral("发票"), parent)
{
    // A std::function rather than a direct call, so that a test can put its own action here after
    // construction; BtnKindsClick calls whatever is set at that moment.
    editDictionary = [this](const QString &domain) { OpenRefcodeDialog(this, db_, domain); };

    // The database server's date, not this machine's, sets the defaults for the date, year and
    // month.
    const QDate today = db_.ServerNow().date();
    dtRegister = NewDateBox(today, this);
    cbYear = new QComboBox(this);
    for (int y = today.year() - 5; y <= today.year() + 25; ++y)
        cbYear->addItem(QString::number(y), y);
    // The list starts five years back, so index 5 is the current year: in 2024 it runs from 2019
    // to 2049 and index 5 is 2024. Change the loop's start and this index together.
    cbYear->setCurrentIndex(5);
    cbMonth = new QComboBox(this);
    for (int m = 1; m <= 12; ++m)
        cbMonth->addItem(QString::number(m), m);
    // Months count from 1 and indexes from 0, so March (3) is index 2.
    cbMonth->setCurrentIndex(today.month() - 1);
    cbKind = new QComboBox(this);
    btnKinds = new QPushButton(QStringLiteral("维护发票类型"), this);
    edtWord = new QLineEdit(this);
    edtWord->setMaxLength(100);
    edtStart = new QLineEdit(this);
    AcceptDigitsOnly(edtStart, 40);
    edtCount = new QLineEdit(QStringLiteral("100"), this);
    AcceptDigitsOnly(edtCount, 5);
    cbAmount = new QComboBox(this);
    cbAmount->setEditable(true);
    cbAmount->addItems({QString(), QStringLiteral("500"), QStringLiteral("200"), QStringLiteral("100"), QStringLiteral("50"),
                        QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("1000")});
    // The box is editable, so typed text needs its own limit: up to 12 digits, no sign or decimal
    // point. Empty is accepted, which matches the blank first entry.
    cbAmount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}")), cbAmount));
    try {
        FillDictionaryList(cbKind, db_, QStringLiteral("发票种类"), QString());
    } catch (const DbError &e) {
        // The dialog still opens when the kinds can't be read, and BtnKindsClick can try the list
        // again.
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    // Leaves no kind chosen, so the user has to pick one on purpose.
    cbKind->setCurrentIndex(-1);

    auto *grid = new QGridLayout;
    // The row counter moves on with the last widget of a row, hence r++ only there.
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("登记日期："), this), r, 0);
    grid->addWidget(dtRegister, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("领取年份："), this), r, 0);
    auto *yearMonth = new QHBoxLayout;
    yearMonth->addWidget(cbYear);
    yearMonth->addWidget(new QLabel(QStringLiteral("月份："), this));
    yearMonth->addWidget(cbMonth);
    yearMonth->addStretch(1);
    grid->addLayout(yearMonth, r++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("发票种类："), this), r, 0);
    grid->addWidget(cbKind, r, 1);
    grid->addWidget(btnKinds, r++, 2);
    grid->addWidget(new QLabel(QStringLiteral("发票代码(字轨)："), this), r, 0);
    grid->addWidget(edtWord, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("起始号码："), this), r, 0);
    grid->addWidget(edtStart, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("发票张数："), this), r, 0);
    grid->addWidget(edtCount, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("发票金额："), this), r, 0);
    grid->addWidget(cbAmount, r, 1);
    auto *fixed = new QLabel(QStringLiteral("定额发票可直接填写发票金额"), this);
    fixed->setStyleSheet(QStringLiteral("color: gray;"));
    grid->addWidget(fixed, r++, 2);

    auto *explain = new QLabel(QStringLiteral("程序将按照起始号码的规则\n按照顺序，自动生成空白发票"), this);
    explain->setStyleSheet(QStringLiteral("color: #3060a0;"));
    finishLayout(grid, explain);

    connect(btnKinds, &QPushButton::clicked, this, &InvoiceRunDialog::BtnKindsClick);
}

BillRunDialogBase::RunOutcome InvoiceRunDialog::registerRun(QStringList &ids)
{
    InvoiceRun run;
    run.registerDate = dtRegister->date();
    run.getYear = cbYear->currentData().toInt();
    run.getMonth = cbMonth->currentData().toInt();
    run.invoiceType = cbKind->currentText();
    run.invoiceWord = edtWord->text();
    run.start = edtStart->text();
    run.count = edtCount->text();
    run.amount = cbAmount->currentText();
    run.registerUser = edtRegisterUser->text();
    // The checks first, then the question, then the run.
    InvoiceService::Result r = InvoiceService::CheckRun(run);
    if (r.ok()) {
        if (QMessageBox::warning(this, QStringLiteral("提示信息"), QStringLiteral("请确认要登记新发票？"),
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
            != QMessageBox::Ok)
            return {};
        // Reached only after a passed check and an OK; Cancel, the default button, leaves through
        // the empty outcome above with ids untouched.
        r = InvoiceService(db_).registerRun(run, &ids);
    }
    using Input = InvoiceService::Input;
    // Pairs the field a refusal names with its widget. A refusal from CheckRun and one from the
    // service's registerRun both pass through here.
    return OutcomeOf(r, {{Input::Kind, cbKind},
                         {Input::Word, edtWord},
                         {Input::Start, edtStart},
                         {Input::Count, edtCount},
                         {Input::Amount, cbAmount}});
}

void InvoiceRunDialog::BtnKindsClick()
{
    // Returns nothing, so the list is read again whether or not an entry was changed.
    editDictionary(QStringLiteral("发票种类"));
    try {
        FillDictionaryList(cbKind, db_, QStringLiteral("发票种类"), QString());
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}
