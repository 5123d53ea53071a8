/*
 * Collects the data of a run of blank sales invoices and has InvoiceService register it. The
 * constructor builds the inputs; BtnOKClick copies them into an InvoiceRun, has it checked, asks
 * for confirmation and registers it, and accepts the dialog only on success. The ids of the new
 * invoices stay in ids_ for the window that opened the dialog. The staff picker and the dictionary
 * window are reached through function members, so both can be replaced after construction.
 */
#include "uFrm_InvoiceCreate.h"

#include "uiBillInputs.h"
#include "data/Session.h"
#include "framework/uFrm_Refcode.h"
#include "framework/uFrm_SelectUser.h"
#include "framework/uiNotice.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFrm_InvoiceCreate::TFrm_InvoiceCreate(Database &db, QWidget *parent) : TFrmBase(parent), db_(db)
{
    setWindowTitle(QStringLiteral("登记发票"));
    pickStaff = [this] { return SelectStaff(this, db_); };
    editDictionary = [this](const QString &domain) { OpenRefcodeDialog(this, db_, domain); };

    // The day comes from the database server, so a wrong workstation clock does not shift the
    // proposed date, year and month.
    const QDate today = db_.ServerNow().date();
    dtRegister = new QDateEdit(today, this);
    dtRegister->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtRegister->setCalendarPopup(true);
    cbYear = new QComboBox(this);
    for (int y = today.year() - 5; y <= today.year() + 25; ++y)
        cbYear->addItem(QString::number(y), y);
    // Entry 5 is the current year because the list starts five years earlier: in 2024 it runs from
    // 2019 to 2049 and entry 5 is 2024. A different loop start needs a different index here.
    cbYear->setCurrentIndex(5);
    cbMonth = new QComboBox(this);
    for (int m = 1; m <= 12; ++m)
        cbMonth->addItem(QString::number(m), m);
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
    // The validator goes to the combo's line edit, which exists only once setEditable(true) has
    // run. It admits up to 12 digits, no decimal point, and also the empty text that is the first
    // entry.
    cbAmount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}")), cbAmount));
    edtRegisterUser = new QLineEdit(CurrentSession().OperatorName, this);
    edtRegisterUser->setReadOnly(true);
    edtRegisterUser->setToolTip(QStringLiteral("双击选择经手人"));
    // A line edit has no signal for a double click, so eventFilter has to catch it.
    edtRegisterUser->installEventFilter(this);
    btnRegisterUser = new QPushButton(QStringLiteral("选择经手人"), this);
    btnOK = new QPushButton(QStringLiteral("确认登记"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    try {
        FillDictionaryList(cbKind, db_, QStringLiteral("发票种类"), QString());
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    // Nothing is preselected, so the kind reaches the check as an empty text until the operator
    // picks one.
    cbKind->setCurrentIndex(-1);

    auto *grid = new QGridLayout;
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
    grid->addWidget(new QLabel(QStringLiteral("登 记 人："), this), r, 0);
    grid->addWidget(edtRegisterUser, r, 1);
    grid->addWidget(btnRegisterUser, r++, 2);

    auto *explain = new QLabel(QStringLiteral("程序将按照起始号码的规则\n按照顺序，自动生成空白发票"), this);
    explain->setStyleSheet(QStringLiteral("color: #3060a0;"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(explain);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addSpacing(8);
    box->addLayout(buttons);

    connect(btnKinds, &QPushButton::clicked, this, &TFrm_InvoiceCreate::BtnKindsClick);
    connect(btnRegisterUser, &QPushButton::clicked, this, &TFrm_InvoiceCreate::BtnRegisterUserClick);
    connect(btnOK, &QPushButton::clicked, this, &TFrm_InvoiceCreate::BtnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns true only after the run is registered and the dialog accepted. A refusal, a declined
// question or a database error returns false and leaves the window open with its inputs as they
// were.
bool TFrm_InvoiceCreate::BtnOKClick()
{
    InvoiceRun run;
    run.registerDate = dtRegister->date();
    run.getYear = cbYear->currentData().toInt();
    run.getMonth = cbMonth->currentData().toInt();
    run.invoiceType = cbKind->currentText();
    run.invoiceWord = edtWord->text();
    // The start number, count and amount are passed on as typed; the start may have 40 digits, too
    // many for a 64-bit integer.
    run.start = edtStart->text();
    run.count = edtCount->text();
    run.amount = cbAmount->currentText();
    run.registerUser = edtRegisterUser->text();
    InvoiceService service(db_);
    InvoiceService::Result r;
    // The checks first, then the question, then the run.
    try {
        // Checking first spares the operator a question about a run that would be refused. Cancel
        // is the default button, so a stray Enter registers nothing.
        r = InvoiceService::CheckRun(run);
        if (r.ok()
            && QMessageBox::warning(this, QStringLiteral("提示信息"), QStringLiteral("请确认要登记新发票？"),
                                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
                   != QMessageBox::Ok)
            return false;
        // registerRun can refuse as well; its result replaces that of the check and is reported by
        // the same code below.
        if (r.ok())
            r = service.registerRun(run, &ids_);
    } catch (const DbError &) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), QStringLiteral("登记发票失败，请检查您录入的数据是否正确！"));
        return false;
    }
    if (!r.ok()) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), r.message);
        // The focus moves after the message box has closed, to the input the service named, so the
        // operator can correct it at once.
        switch (r.input) {
        case InvoiceService::Input::Kind: cbKind->setFocus(); break;
        case InvoiceService::Input::Word: edtWord->setFocus(); break;
        case InvoiceService::Input::Start: edtStart->setFocus(); break;
        case InvoiceService::Input::Count: edtCount->setFocus(); break;
        case InvoiceService::Input::Amount: cbAmount->setFocus(); break;
        default: break;
        }
        return false;
    }
    Notice(QStringLiteral("发票已经登记！"), 1);
    accept();
    return true;
}

void TFrm_InvoiceCreate::BtnRegisterUserClick()
{
    const StaffChoice who = pickStaff();
    if (!who.isEmpty())
        edtRegisterUser->setText(who.userName);
}

// Reloads the kinds once the dictionary call returns. The null QString makes FillDictionaryList
// keep the present choice; if that kind was just removed from the dictionary, it is added back at
// the end of the list and stays selected.
void TFrm_InvoiceCreate::BtnKindsClick()
{
    editDictionary(QStringLiteral("发票种类"));
    try {
        FillDictionaryList(cbKind, db_, QStringLiteral("发票种类"), QString());
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

bool TFrm_InvoiceCreate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtRegisterUser && event->type() == QEvent::MouseButtonDblClick) {
        BtnRegisterUserClick();
        // Returning true ends the double click here, so the line edit does not also select text
        // with it.
        return true;
    }
    return TFrmBase::eventFilter(watched, event);
}
