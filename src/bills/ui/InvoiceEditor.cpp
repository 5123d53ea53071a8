/*
 * Drives the form for one sales or purchase invoice, moving data between the controls and
 * invoice_. load() fetches or creates the invoice and display() fills the controls; on saving,
 * gather() copies them back before the service checks and stores the result. The mode and the view
 * flag decide which fields are open, and applyMode() and gather() must agree on that split.
 * Changes of kind, amount or rate recalculate the tax while an invoice is being issued. loading_
 * keeps the form's own filling from counting as user input, and edited_ records whether there is
 * something to save.
 */
#include "InvoiceEditor.h"

#include "BillInputs.h"
#include "data/Session.h"
#include "framework/ui/DictionaryEditor.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "print/ui/TemplateManagerDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

InvoiceEditor::InvoiceEditor(Database &db, const QString &ioType, const QString &id, Mode mode, bool viewOnly,
                                   QWidget *parent)
    : BillEditorBase(QStringLiteral("发票"), parent), db_(db), service_(db), ioType_(ioType), mode_(mode),
      viewOnly_(viewOnly)
{
    const bool sales = ioType_ == Invoice::kSales;
    setWindowTitle(sales ? QStringLiteral("销项发票") : QStringLiteral("进项发票"));
    // A cancelled picker becomes nullopt, which BtnClientClick() takes as "keep the present
    // partner".
    pickPartner = [this]() -> std::optional<PartnerChoice> {
        PartnerChoice c;
        if (!SelectAnyPartner(this, db_, true, c))
            return std::nullopt;
        return c;
    };
    editDictionary = [this](const QString &domain) { OpenRefcodeDialog(this, db_, domain); };
    // The invoice type is part of the group name, so sales and purchase invoices have separate
    // groups of print templates. The lambda captures group by value because the local variable is
    // gone when printing happens.
    const QString group = kFormName + ioType_;
    printer = [this, group](const QString &how, const PrintTable &main) {
        PrintInMode(db_, group, QStringLiteral("发票打印"), how, main, PrintTable(), this);
    };

    tbNew = addCommand(QStringLiteral("新增发票"), [this] { BtnNewClick(); });
    tbSave = addCommand(QStringLiteral("保存(&S)"), [this] { BtnSaveClick(); });

    cbKind = new QComboBox(this);
    btnKinds = new QPushButton(QStringLiteral("维护发票种类"), this);
    edtWord = new QLineEdit(this);
    edtWord->setMaxLength(100);
    edtNo = new QLineEdit(this);
    edtNo->setMaxLength(100);
    lblClient = new QLabel(sales ? QStringLiteral("客户名称：") : QStringLiteral("开票单位："), this);
    edtClient = new QLineEdit(this);
    edtClient->setReadOnly(true);
    edtClient->setToolTip(QStringLiteral("双击选择往来单位"));
    OpenPickerOnRequest(edtClient, [this] { BtnClientClick(); });
    btnClient = new QPushButton(QStringLiteral("选择往来单位"), this);
    dtSetDate = NewBlankableDate(this);
    lblTaxNo = new QLabel(QStringLiteral("税号："), this);
    edtTaxNo = new QLineEdit(this);
    edtTaxNo->setMaxLength(50);
    cbRelType = new QComboBox(this);
    btnRelTypes = new QPushButton(QStringLiteral("维护业务类型"), this);
    edtBillMoney = new MoneyEdit(this);
    edtBillMoney->setDecimals(2);
    edtTaxRate = new QLineEdit(this);
    // Both parts of the number are optional, so "0.17", ".5" and a blank field pass, while a
    // seventh digit on either side of the point is refused. Blank has to be possible, since
    // display() shows a zero rate that way.
    edtTaxRate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}(\\.\\d{0,6})?")), edtTaxRate));
    edtTaxRate->setToolTip(QStringLiteral("税率以小数表示，如 0.17"));
    edtTaxMoney = new MoneyEdit(this);
    edtSummary = new QLineEdit(this);
    edtSummary->setMaxLength(600);
    edtNote = new QLineEdit(this);
    edtNote->setMaxLength(600);
    edtRegisterUser = new QLineEdit(this);
    edtRegisterDate = new QLineEdit(this);
    for (QLineEdit *e : {edtRegisterUser, edtRegisterDate}) {
        e->setReadOnly(true);
        ShowLocked(e, true);
    }
    lblStateCaption = new QLabel(QStringLiteral("发票状态："), this);
    lblState = new QLabel(this);
    lblState->setStyleSheet(QStringLiteral("font-weight: bold;"));

    auto *grid = new QGridLayout;
    auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };
    putRow(grid, 0, 0, label("发票种类："), cbKind, btnKinds);
    putRow(grid, 0, 3, lblStateCaption, lblState);
    putRow(grid, 1, 0, label("发票代码(字轨)："), edtWord);
    putRow(grid, 1, 3, label("发票号码："), edtNo);
    putRow(grid, 2, 0, lblClient, edtClient, btnClient);
    putRow(grid, 2, 3, label("开票日期："), dtSetDate);
    putRow(grid, 3, 0, lblTaxNo, edtTaxNo);
    putRow(grid, 3, 3, label("业务类型："), cbRelType, btnRelTypes);
    putRow(grid, 4, 0, label("票据金额："), edtBillMoney);
    putRow(grid, 4, 3, label("税率："), edtTaxRate);
    putRow(grid, 5, 0, label("税额："), edtTaxMoney);
    grid->addWidget(label("业务摘要："), 6, 0);
    // Starts in column 1 and spans five columns, so the text field runs under both halves of the
    // form.
    grid->addWidget(edtSummary, 6, 1, 1, 5);
    grid->addWidget(label("备注："), 7, 0);
    grid->addWidget(edtNote, 7, 1, 1, 5);
    putRow(grid, 8, 0, label("登 记 人："), edtRegisterUser);
    putRow(grid, 8, 3, label("登记日期："), edtRegisterDate);
    grid->setColumnMinimumWidth(1, 170);
    grid->setColumnMinimumWidth(4, 150);

    layOut(grid);

    connect(btnKinds, &QPushButton::clicked, this, [this] { refillDictionary(cbKind, QStringLiteral("发票种类")); });
    connect(btnRelTypes, &QPushButton::clicked, this, [this] { refillDictionary(cbRelType, QStringLiteral("业务类型")); });
    connect(btnClient, &QPushButton::clicked, this, &InvoiceEditor::BtnClientClick);
    // Fires for changes made by code as well, for instance while load() fills the list, so
    // kindChanged() has to check loading_ itself.
    connect(cbKind, &QComboBox::currentTextChanged, this, &InvoiceEditor::kindChanged);
    // textEdited fires only for typing, not for setText(). Filling the form therefore starts no
    // tax calculation, and code that changes the rate must call amountOrRateChanged() itself.
    connect(edtBillMoney, &QLineEdit::textEdited, this, &InvoiceEditor::amountOrRateChanged);
    connect(edtTaxRate, &QLineEdit::textEdited, this, &InvoiceEditor::amountOrRateChanged);
    // textChanged also fires for text set by code, which is why display() raises loading_. The
    // list's type is spelled out because it mixes MoneyEdit and QLineEdit pointers, from which no
    // common type can be deduced.
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{edtWord, edtNo, edtTaxNo, edtTaxMoney, edtSummary, edtNote})
        connect(e, &QLineEdit::textChanged, this, &InvoiceEditor::markEdited);
    connect(edtClient, &QLineEdit::textChanged, this, &InvoiceEditor::markEdited);
    connect(dtSetDate, &QDateEdit::dateChanged, this, &InvoiceEditor::markEdited);
    connect(cbRelType, &QComboBox::currentTextChanged, this, &InvoiceEditor::markEdited);

    // Must come before load(): applyMode() hides the tax number for purchase invoices, and load()
    // may then set its visibility again through kindChanged(). In the reverse order the kind's
    // choice would be lost.
    applyMode();
    load(id);
}

void InvoiceEditor::applyMode()
{
    const bool sales = ioType_ == Invoice::kSales;
    const bool registering = mode_ == Mode::Register && !viewOnly_;
    tbPrior->setVisible(viewOnly_);
    tbNext->setVisible(viewOnly_);
    tbSave->setVisible(!viewOnly_);
    tbNew->setVisible(!sales && !viewOnly_);
    for (QPushButton *b : {btnKinds, btnRelTypes, btnClient})
        b->setVisible(!viewOnly_);
    lblStateCaption->setVisible(sales);
    lblState->setVisible(sales);
    if (!sales)
        setTaxNoShown(false);
    // These four fields stay open in both editing modes. They are the same four that gather()
    // copies before its early return; a field moved between the groups has to move there too.
    for (QWidget *w : std::initializer_list<QWidget *>{cbKind, edtWord, edtNo, edtNote})
        ShowLocked(w, viewOnly_);
    // Open only when issuing. In Register mode they show stored values, and gather() leaves those
    // members of invoice_ untouched.
    for (QWidget *w : std::initializer_list<QWidget *>{dtSetDate, edtClient, edtTaxNo, cbRelType, edtBillMoney,
                                                       edtSummary, edtTaxRate, edtTaxMoney})
        ShowLocked(w, viewOnly_ || registering);
    // Narrows the loop above, which showed all three buttons for any editing mode. btnKinds stays
    // visible because the kind can be changed in Register mode too.
    btnClient->setVisible(!viewOnly_ && !registering);
    btnRelTypes->setVisible(!viewOnly_ && !registering);
}

void InvoiceEditor::setTaxNoShown(bool shown)
{
    // Kept as a flag of its own because isVisible() is false for child widgets as long as their
    // window has not been shown.
    taxNoShown_ = shown;
    lblTaxNo->setVisible(shown);
    edtTaxNo->setVisible(shown);
}

void InvoiceEditor::load(const QString &id)
{
    try {
        std::optional<Invoice> stored = id.isEmpty() ? std::nullopt : service_.load(id);
        // When an id was given but no longer exists, a new invoice fills the form so that there is
        // something to display; gone_ then keeps it from being saved.
        invoice_ = stored ? *stored : service_.newInvoice(ioType_, CurrentSession().OperatorName);
        // Deleted at another workstation since the list was read: nothing
        // to save, and never saved as a new invoice.
        gone_ = !id.isEmpty() && !stored;
        tbSave->setEnabled(!gone_);
        if (gone_)
            Notice(StaleBillMessage(BillTable::Invoice), 2);
        // Runs before the lists and the controls are filled, so whatever it sets in invoice_
        // reaches the form.
        if (issuing())
            service_.prepareForIssue(invoice_);
        // The lists have to be filled before display(), which selects entries by searching for
        // their text.
        FillDictionaryList(cbKind, db_, QStringLiteral("发票种类"), invoice_.invoiceType);
        FillDictionaryList(cbRelType, db_, QStringLiteral("业务类型"), invoice_.relType);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    display();
    // Issuing a blank invoice takes the kind's suggestions at once.
    if (issuing())
        kindChanged();
    // Must stay last. Filling the lists and applying the kind's suggestions can both set edited_,
    // and neither is an unsaved change by the user.
    edited_ = false;
}

void InvoiceEditor::display()
{
    // From here to the reset at the end, markEdited(), kindChanged() and amountOrRateChanged()
    // take no action, so a stored tax amount is shown as saved and not recalculated.
    loading_ = true;
    // findText() returns -1 for a text that is not in the list, which leaves the box without a
    // selection.
    cbKind->setCurrentIndex(cbKind->findText(invoice_.invoiceType));
    edtWord->setText(invoice_.invoiceWord);
    edtNo->setText(invoice_.invoiceNo);
    edtClient->setText(invoice_.clientName);
    SetDateOrBlank(dtSetDate, invoice_.setDate);
    edtTaxNo->setText(invoice_.taxno);
    cbRelType->setCurrentIndex(cbRelType->findText(invoice_.relType));
    // Zero amounts are shown as an empty field; the rate and the tax follow the same rule.
    if (invoice_.billMoney.isZero())
        edtBillMoney->clear();
    else
        edtBillMoney->setMoney(invoice_.billMoney);
    edtTaxRate->setText(invoice_.taxRate.isZero() ? QString() : invoice_.taxRate.toString());
    if (invoice_.taxMoney.isZero())
        edtTaxMoney->clear();
    else
        edtTaxMoney->setMoney(invoice_.taxMoney);
    edtSummary->setText(invoice_.summary);
    edtNote->setText(invoice_.note);
    edtRegisterUser->setText(invoice_.registerUser);
    edtRegisterDate->setText(invoice_.registerDate.date().toString(QStringLiteral("yyyy-MM-dd")));
    lblState->setText(Invoice::StateWord(invoice_.state));
    loading_ = false;
}

void InvoiceEditor::gather()
{
    invoice_.invoiceType = cbKind->currentText();
    invoice_.invoiceWord = edtWord->text();
    invoice_.invoiceNo = edtNo->text();
    invoice_.note = edtNote->text();
    // Outside Issue mode the remaining members keep their loaded values. The partner's id is not
    // gathered in any mode, because no control holds it; BtnClientClick() writes it directly.
    if (mode_ != Mode::Issue)
        return;
    invoice_.clientName = edtClient->text();
    invoice_.setDate = DateOrBlank(dtSetDate);
    invoice_.taxno = edtTaxNo->text();
    invoice_.relType = cbRelType->currentText();
    invoice_.billMoney = edtBillMoney->money();
    // Blank or unparsable text becomes a default TaxRate, so saving does not stop at this
    // conversion.
    invoice_.taxRate = TaxRate::parse(edtTaxRate->text()).value_or(TaxRate());
    invoice_.taxMoney = edtTaxMoney->money();
    invoice_.summary = edtSummary->text();
}

void InvoiceEditor::markEdited()
{
    if (!loading_)
        edited_ = true;
}

void InvoiceEditor::kindChanged()
{
    markEdited();
    if (loading_ || !issuing())
        return;
    TaxRate rate = TaxRate::parse(edtTaxRate->text()).value_or(TaxRate());
    const TaxRate before = rate;
    // ApplyKindDefaults() may change rate through the reference. Its result has three cases: true
    // shows the tax number, false hides it, and an empty optional leaves its visibility alone.
    if (const std::optional<bool> show = InvoiceService::ApplyKindDefaults(cbKind->currentText(), rate))
        setTaxNoShown(*show);
    // Example: the rate is blank, the amount is 1000.00 and the kind suggests 0.17. The rates
    // differ, so the field is filled and the tax becomes 170.00. If they are equal, a tax typed by
    // hand survives the change of kind.
    if (rate != before) {
        edtTaxRate->setText(rate.toString());
        amountOrRateChanged();
    }
}

void InvoiceEditor::amountOrRateChanged()
{
    markEdited();
    if (loading_ || !issuing())
        return;
    // The tax follows the amount and the rate alike.
    const TaxRate rate = TaxRate::parse(edtTaxRate->text()).value_or(TaxRate());
    // An amount of 200.00 at 0.17 gives 34.00. The result replaces whatever the tax field held, so
    // a manual correction lasts until the amount or the rate is edited again.
    const Money tax = rate.taxOn(edtBillMoney->money());
    if (tax.isZero())
        edtTaxMoney->clear();
    else
        edtTaxMoney->setMoney(tax);
}

void InvoiceEditor::refillDictionary(QComboBox *box, const QString &domain)
{
    // editDictionary() does not report whether anything changed, so the list is read again each
    // time.
    editDictionary(domain);
    try {
        FillDictionaryList(box, db_, domain, QString());
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

// Returns true only when the invoice was stored. The opening check repeats what the hidden or
// disabled button already enforces, because this public method can also be called directly.
bool InvoiceEditor::BtnSaveClick()
{
    if (viewOnly_ || gone_)
        return false;
    // Kept so that the handler for a database error can restore the state in invoice_ if save()
    // changed it before failing.
    const QString loadedState = invoice_.state;
    gather();
    InvoiceService::Result r;
    try {
        r = service_.save(invoice_, mode_);
    } catch (const DbError &) {
        invoice_.state = loadedState;
        Notice(QStringLiteral("保存发票数据失败！"), 0);
        return false;
    }
    if (!r.ok()) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), r.message);
        if (r.stale()) {
            // The reload replaces what the user typed with the stored invoice, or marks it gone if
            // it was deleted. Other refusals keep the input and put the focus on the field
            // concerned.
            load(invoice_.id); // as the other workstation left it
            return false;
        }
        switch (r.input) {
        case InvoiceService::Input::Kind: cbKind->setFocus(); break;
        case InvoiceService::Input::Word: edtWord->setFocus(); break;
        case InvoiceService::Input::Number: edtNo->setFocus(); break;
        case InvoiceService::Input::Client: edtClient->setFocus(); break;
        case InvoiceService::Input::BillMoney: edtBillMoney->setFocus(); break;
        case InvoiceService::Input::SetDate: dtSetDate->setFocus(); break;
        default: break;
        }
        return false;
    }
    lblState->setText(Invoice::StateWord(invoice_.state));
    edited_ = false;
    Notice(QStringLiteral("发票保存成功！"), 1);
    return true;
}

void InvoiceEditor::BtnNewClick()
{
    if (ioType_ != Invoice::kPurchase || viewOnly_)
        return;
    // Loading a blank invoice overwrites invoice_ and the controls, so unsaved changes must be
    // dealt with first.
    if (edited_) {
        Notice(QStringLiteral("当前发票还没有保存，请保存当前汇票后再新增发票！"), 1);
        return;
    }
    load(QString());
}

void InvoiceEditor::BtnClientClick()
{
    if (viewOnly_ || mode_ != Mode::Issue)
        return;
    if (const std::optional<PartnerChoice> c = pickPartner()) {
        // The id goes straight into invoice_, while the name passes through the control and
        // gather(). Setting the name also marks the invoice as edited.
        invoice_.clientId = c->id;
        edtClient->setText(c->name);
    }
}

void InvoiceEditor::print(const QString &how)
{
    // Mode "3", the template manager, needs no record and is called with an empty table. The
    // others need a stored invoice, because the data is fetched by id and not taken from the
    // controls.
    if (how != u"3" && invoice_.id.isEmpty()) {
        Notice(QStringLiteral("当前发票还没有保存，无法打印！"), 1);
        return;
    }
    try {
        printer(how, invoice_.id.isEmpty() ? PrintTable() : service_.printRecord(invoice_.id));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}
