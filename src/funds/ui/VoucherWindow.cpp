/*
 * Shows one voucher at a time for entry, change or viewing, and moves on to others without
 * closing. open() is the entry for each of them: it stores the parameters, lays the window out,
 * fills the lists, then loads a stored voucher or starts a new one with presets. voucher_ holds
 * the last loaded or saved state plus the ids behind the picker boxes; collect() overlays what is
 * typed, and saveRow() hands that to the service. While the counter loading_ is above zero, the
 * change handlers do not treat filled-in values as the operator's edits.
 */
#include "VoucherWindow.h"

#include "AttachmentDialog.h"
#include "audit/ChangeLogAccess.h"
#include "audit/ui/RecordHistoryDialog.h"
#include "SubjectDialog.h"
#include "data/FormNames.h"
#include "data/Lookups.h"
#include "data/Numbering.h"
#include "data/Options.h"
#include "data/Session.h"
#include "framework/ui/DictionaryEditor.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"
#include "framework/ui/TreePicker.h"
#include "funds/AccountService.h"
#include "funds/AttachmentService.h"
#include "funds/VoucherPrint.h"
#include "partners/ui/PartnerPicker.h"
#include "print/ui/TemplateManagerDialog.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("提示信息");
const QString kDateFormat = QStringLiteral("yyyy/MM/dd HH:mm");
const QString kDisabledTint = QStringLiteral("background-color: #e8e8e8;");

// Rich text keeps the captions' inner spacing only as non-breaking spaces.
QString starred(QString caption, bool required)
{
    // Only runs of four spaces are replaced. The caption 摘    要 gets four non-breaking spaces,
    // while the single spaces in 凭 证 字 stay, since rich text keeps a single one.
    caption.replace(QStringLiteral("    "), QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
    return required ? caption + QStringLiteral("<span style='color:red'>*</span>") : caption;
}

// Anything other than "1" or "2", an empty value included, reads as balanced.
QString directionText(const QString &ioType)
{
    if (ioType == u"1")
        return QStringLiteral("借");
    if (ioType == u"2")
        return QStringLiteral("贷");
    return QStringLiteral("平");
}

// The sign of a balance gives the type that directionText() expects: 100 gives "1" and 借, -5 gives
// "2" and 贷, 0 gives "0" and 平.
QString ioTypeOf(Money m)
{
    return m > Money() ? QStringLiteral("1") : m < Money() ? QStringLiteral("2") : QStringLiteral("0");
}

// A text missing from the list is placed in the edit field, so a voucher keeps showing a word or
// summary that has since left the dictionary.
void setComboText(QComboBox *cb, const QString &text)
{
    const int i = cb->findText(text);
    if (i >= 0)
        cb->setCurrentIndex(i);
    else
        cb->setEditText(text);
}
} // namespace

// Looked at when a window is constructed, so it has to be set before that for the settle command
// to appear without setSettleHook().
VoucherWindow::DefaultSettleHook VoucherWindow::defaultSettleHook;

// The order matters. settle_ and historyShown_ are set before open(), because applyLayout()
// decides from them which commands are visible, and buildWindow() must have created the widgets
// that open() fills.
VoucherWindow::VoucherWindow(Database &db, const VoucherWindowParams &params, QWidget *parent)
    : DialogBase(parent), db_(db), service_(db)
{
    if (defaultSettleHook)
        settle_ = [this](QWidget *p, const Voucher &v, const QString &handler, const QString &dept) {
            return defaultSettleHook(p, db_, v, handler, dept);
        };
    openAttachments = [this](QWidget *p, const QString &id, bool readOnly) {
        AttachmentDialog w(db_, id, QStringLiteral("1"), readOnly, p);
        w.exec();
    };
    historyShown_ = MaySeeChangeLog(db_, CurrentSession().OperatorId);
    openHistory = [this](QWidget *p, const QString &id) { ShowRecordHistory(p, db_, QStringLiteral("charge_inout"), id); };
    buildWindow();
    open(params);
}

// Creates the widgets first and connects their signals at the end, so that setting them up runs
// none of the change handlers. Visibility and read-only state are left to applyLayout(), which
// runs again for each voucher opened.
void VoucherWindow::buildWindow()
{
    // These small buttons take no focus, so Tab goes from input to input and a click leaves the
    // cursor where it was. Those marked as maintenance are collected so that applyLayout() can
    // hide them together in view mode.
    auto dots = [this](const QString &hint, bool maintenance) {
        auto *b = new QPushButton(QStringLiteral("..."), this);
        b->setToolTip(hint);
        b->setFixedWidth(28);
        b->setFocusPolicy(Qt::NoFocus);
        if (maintenance)
            maintenanceButtons << b;
        return b;
    };
    // The operator may type a text that is not in the list. NoInsert keeps that text out of the
    // drop-down, which is filled from the dictionary alone.
    auto dictCombo = [this](int maxLength) {
        auto *cb = new QComboBox(this);
        cb->setEditable(true);
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->lineEdit()->setMaxLength(maxLength);
        return cb;
    };
    auto readOnlyEdit = [this]() {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        return e;
    };

    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbPrior = toolBar->addAction(QStringLiteral("  上一凭证  "), this, &VoucherWindow::BtnPriorClick);
    tbPrior->setToolTip(QStringLiteral("查看上一个凭证"));
    tbNext = toolBar->addAction(QStringLiteral("下一凭证"), this, &VoucherWindow::BtnNextClick);
    tbNext->setToolTip(QStringLiteral("查看下一个凭证"));
    tbAddNew = toolBar->addAction(QStringLiteral("继续新增(&A)"), this, &VoucherWindow::BtnAddNewClick);
    tbSave = toolBar->addAction(QStringLiteral("保存凭证(&S)"), this, &VoucherWindow::BtnSaveClick);

    auto *transferMenu = new QMenu(this);
    // The inner lambda takes the entry by value, because it runs when the menu is used, long after
    // the locals of this function are gone.
    auto entry = [&](const char *text, TransferEntry e) {
        return transferMenu->addAction(QString::fromUtf8(text), this, [this, e] { transfer(e); });
    };
    actCashToBankIn = entry("保存凭证并记转入银行凭证(存款)", TransferEntry::CashToBankIn);
    actCashToBankOut = entry("保存凭证并记转出银行凭证(取款)", TransferEntry::CashToBankOut);
    actBankToCashWithdrawal = entry("保存凭证并记现金账(取款)", TransferEntry::BankToCashWithdrawal);
    actBankToCashDeposit = entry("保存凭证并记现金账(存款)", TransferEntry::BankToCashDeposit);
    actBankToOtherBank = entry("保存凭证并记其他银行账(银行转账)", TransferEntry::BankToOtherBank);
    btnTransfer_ = new QToolButton(this);
    btnTransfer_->setText(QStringLiteral("保存并转记"));
    btnTransfer_->setToolTip(QStringLiteral("保存凭证并转记其他凭证"));
    btnTransfer_->setMenu(transferMenu);
    btnTransfer_->setPopupMode(QToolButton::InstantPopup);
    tbTransfer = toolBar->addWidget(btnTransfer_);

    tbAttachments = toolBar->addAction(QStringLiteral("管理凭证附件"), this, &VoucherWindow::BtnAttachmentsClick);
    tbAttachments->setToolTip(QStringLiteral("可扫描单据或导入电子文件"));

    auto *printMenu = new QMenu(this);
    actPrint = printMenu->addAction(QStringLiteral("打印(&P)"), this, [this] { print(QStringLiteral("1")); });
    actPreview = printMenu->addAction(QStringLiteral("打印预览"), this, [this] { print(QStringLiteral("2")); });
    printMenu->addSeparator();
    actTemplates = printMenu->addAction(QStringLiteral("打印模板定义"), this, &VoucherWindow::BtnTemplatesClick);
    auto *btnPrint = new QToolButton(this);
    btnPrint->setText(QStringLiteral("打印(&P)"));
    btnPrint->setToolTip(QStringLiteral("打印凭证"));
    btnPrint->setMenu(printMenu);
    btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    // A click on the button itself opens the preview; printing directly is a choice in the menu
    // behind its arrow.
    connect(btnPrint, &QToolButton::clicked, this, [this] { print(QStringLiteral("2")); });
    tbPrint = toolBar->addWidget(btnPrint);

    tbSettle = toolBar->addAction(QStringLiteral("核销应收应付"), this, &VoucherWindow::BtnSettleClick);
    tbSettle->setToolTip(QStringLiteral("核销对应单位的应收款或应付款"));
    tbHistory = toolBar->addAction(QStringLiteral("修改记录(&L)"), this, &VoucherWindow::BtnHistoryClick);
    tbHistory->setToolTip(QStringLiteral("查看该凭证的每一次修改：谁、何时、改了什么"));
    tbClose = toolBar->addAction(QStringLiteral("关闭(&C)"), this, &VoucherWindow::reject);

    cbVoucherWord = dictCombo(300);
    auto *btnWord = dots(QStringLiteral("维护凭证字"), true);
    edtVoucherNo = new QLineEdit(this);
    edtVoucherNo->setMaxLength(50);
    edtVoucherNo->setToolTip(QStringLiteral("系统自动生成一般不需要修改"));
    // The validator restricts typing to digits. An empty number still passes it, so completeness
    // is left to the checks on saving.
    edtVoucherNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtVoucherNo));
    edtBillNo = readOnlyEdit();
    edtBillNo->setToolTip(QStringLiteral("凭证流水号，不允许修改"));
    btnRestampBillNo = dots(QStringLiteral("根据发生日期调整流水号中的日期"), false);
    cbAccount = new QComboBox(this);
    cbAccount->setToolTip(QStringLiteral("初次使用请到资金账户管理中增加"));
    btnHowToAdd = dots(QStringLiteral("如何增加账户？"), false);
    btnHowToAdd->setText(QStringLiteral("?"));
    dtInoutDate = new QDateTimeEdit(this);
    dtInoutDate->setDisplayFormat(kDateFormat);
    dtInoutDate->setCalendarPopup(true);
    dtInoutDate->setToolTip(QStringLiteral("收支发生日期，一般不需要修改，补录时请修改"));
    cbSummary = dictCombo(400);
    cbSummary->setMaxVisibleItems(20);
    auto *btnSummary = dots(QStringLiteral("维护常用摘要"), true);
    edtSubject = readOnlyEdit();
    btnSubject = dots(QStringLiteral("选择对方科目"), false);
    edtInMoney = new MoneyEdit(this);
    edtOutMoney = new MoneyEdit(this);
    lblMoneyIcon = new QLabel(this);
    edtEndMoney = readOnlyEdit();
    edtEndMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtDirection = readOnlyEdit();
    cbPayType = dictCombo(255);
    auto *btnPayType = dots(QStringLiteral("维护结算方式"), true);
    edtInvoiceNo = new QLineEdit(this);
    edtInvoiceNo->setMaxLength(50);
    edtClient = readOnlyEdit();
    btnClient = dots(QStringLiteral("选择往来单位"), false);
    edtHandler = readOnlyEdit();
    btnHandler = dots(QStringLiteral("选择经手人"), false);
    edtDept = readOnlyEdit();
    btnDept = dots(QStringLiteral("选择核算部门"), false);
    cbProject = dictCombo(400);
    auto *btnProject = dots(QStringLiteral("维护核算项目"), true);
    edtNote = new QPlainTextEdit(this);
    edtNote->setFixedHeight(54);
    lblAttachments = new QLabel(this);
    lblAttachments->setCursor(Qt::PointingHandCursor);
    lblAttachments->setStyleSheet(QStringLiteral("color: blue;"));
    // A label has no click signal, so eventFilter() makes it behave like a link.
    lblAttachments->installEventFilter(this);
    edtMaker = readOnlyEdit();
    edtMakeDate = readOnlyEdit();

    // Pickers stay shut while only looking at the voucher.
    OpenPickerOnRequest(edtSubject, [this](const QString &typed) { if (!viewOnly()) chooseSubject(typed); });
    OpenPickerOnRequest(edtClient, [this](const QString &typed) { if (!viewOnly()) chooseClient(typed); });
    OpenPickerOnRequest(edtHandler, [this](const QString &typed) { if (!viewOnly()) chooseHandler(typed); });
    OpenPickerOnRequest(edtDept, [this] { if (!viewOnly()) chooseDept(); });

    auto *g = new QGridLayout;
    int r = 0;
    // Adds one grid row and moves r on, so the order of the calls below is the order on screen.
    // The label is returned because applyLayout() later shows, hides or recaptions some of them.
    auto row = [&](QLabel *label, QWidget *input, QWidget *button = nullptr) {
        label->setTextFormat(Qt::RichText);
        g->addWidget(label, r, 0, Qt::AlignRight);
        if (button) {
            auto *h = new QHBoxLayout;
            h->setSpacing(2);
            h->addWidget(input, 1);
            h->addWidget(button);
            g->addLayout(h, r, 1);
        } else {
            g->addWidget(input, r, 1);
        }
        ++r;
        return label;
    };
    auto label = [this](const QString &caption, bool required) { return new QLabel(starred(caption, required), this); };
    row(label(QStringLiteral("凭 证 字："), true), cbVoucherWord, btnWord);
    row(label(QStringLiteral("凭 证 号："), true), edtVoucherNo);
    row(label(QStringLiteral("流水号："), false), edtBillNo, btnRestampBillNo);
    row(label(QStringLiteral("账户名称："), true), cbAccount, btnHowToAdd);
    row(label(QStringLiteral("发生日期："), true), dtInoutDate);
    row(label(QStringLiteral("摘    要："), true), cbSummary, btnSummary);
    row(label(QStringLiteral("对方(收支)科目："), true), edtSubject, btnSubject);
    row(label(QStringLiteral("借方金额(收入)："), false), edtInMoney, lblMoneyIcon);
    row(label(QStringLiteral("贷方金额(支出)："), false), edtOutMoney);
    row(label(QStringLiteral("余    额："), false), edtEndMoney);
    lblDirection = row(label(QStringLiteral("方向："), false), edtDirection);
    lblPayType = row(label(QStringLiteral("结算方式："), true), cbPayType, btnPayType);
    lblInvoiceNo = row(label(QStringLiteral("结 算 号："), false), edtInvoiceNo);
    row(label(QStringLiteral("对方单位："), false), edtClient, btnClient);
    row(label(QStringLiteral("经 手 人："), true), edtHandler, btnHandler);
    row(label(QStringLiteral("部    门："), false), edtDept, btnDept);
    row(label(QStringLiteral("核算项目："), false), cbProject, btnProject);
    row(label(QStringLiteral("备    注："), false), edtNote);
    row(label(QStringLiteral("附件："), false), lblAttachments);
    auto *maker = new QHBoxLayout;
    maker->addWidget(edtMaker);
    maker->addWidget(new QLabel(QStringLiteral("制单日期："), this));
    maker->addWidget(edtMakeDate);
    g->addWidget(new QLabel(QStringLiteral("制 单 人："), this), r, 0, Qt::AlignRight);
    g->addLayout(maker, r++, 1);

    // The auxiliary fields sit in a panel of their own, so one option can show or hide them
    // together.
    pnlAuxiliary = new QWidget(this);
    edtDerateMoney = new MoneyEdit(pnlAuxiliary);
    for (MoneyEdit *e : {edtInMoney, edtOutMoney, edtDerateMoney})
        e->setDecimals(2);
    edtOughtMoney = new QLineEdit(pnlAuxiliary);
    edtOughtMoney->setReadOnly(true);
    edtOughtMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbAuxSubject = new QComboBox(pnlAuxiliary);
    cbAuxSubject->setEditable(true);
    cbAuxSubject->lineEdit()->setMaxLength(255);
    auto *btnAux = dots(QStringLiteral("新增辅助科目"), true);
    btnAux->setParent(pnlAuxiliary);
    auto *ga = new QGridLayout(pnlAuxiliary);
    ga->setContentsMargins(0, 0, 0, 0);
    ga->addWidget(new QLabel(QStringLiteral("科目金额："), pnlAuxiliary), 0, 0, Qt::AlignRight);
    ga->addWidget(edtDerateMoney, 0, 1);
    ga->addWidget(new QLabel(QStringLiteral("结算金额："), pnlAuxiliary), 0, 2, Qt::AlignRight);
    ga->addWidget(edtOughtMoney, 0, 3);
    ga->addWidget(new QLabel(QStringLiteral("辅助科目："), pnlAuxiliary), 1, 0, Qt::AlignRight);
    auto *ha = new QHBoxLayout;
    ha->addWidget(cbAuxSubject, 1);
    ha->addWidget(btnAux);
    ga->addLayout(ha, 1, 1, 1, 3);

    auto *v = new QVBoxLayout(this);
    v->setMenuBar(toolBar);
    v->addLayout(g);
    v->addWidget(pnlAuxiliary);

    // Dictionary maintenance, then the drop-down is filled again.
    const std::pair<QPushButton *, std::pair<QComboBox *, const char *>> dicts[] = {
        {btnWord, {cbVoucherWord, "凭证字"}},  {btnSummary, {cbSummary, "常用摘要"}},
        {btnPayType, {cbPayType, "结算方式"}}, {btnProject, {cbProject, "核算项目"}},
        {btnAux, {cbAuxSubject, "辅助科目"}}};
    for (const auto &[button, target] : dicts) {
        // The combo box and the domain are copied into locals for the lambda to capture by value,
        // since the dicts array ends with this function.
        QComboBox *cb = target.first;
        const QString domain = QString::fromUtf8(target.second);
        connect(button, &QPushButton::clicked, this, [this, cb, domain] {
            const QString text = cb->currentText();
            OpenRefcodeDialog(this, db_, domain);
            // Clearing and refilling the list changes the text twice. With loading_ raised this
            // neither marks the voucher as edited nor, for the voucher word, lets wordChanged()
            // zero an amount before the old text is back.
            ++loading_;
            cb->clear();
            cb->addItems(FillRefcodeList(db_, domain, false));
            setComboText(cb, text);
            --loading_;
        });
    }
    connect(btnRestampBillNo, &QPushButton::clicked, this, &VoucherWindow::BtnRestampClick);
    connect(btnHowToAdd, &QPushButton::clicked, this, &VoucherWindow::BtnHowToAddClick);
    // The choosers take an optional search text, so lambdas call them without one instead of
    // passing on the checked flag that clicked() carries.
    connect(btnSubject, &QPushButton::clicked, this, [this] { chooseSubject(); });
    connect(btnClient, &QPushButton::clicked, this, [this] { chooseClient(); });
    connect(btnHandler, &QPushButton::clicked, this, [this] { chooseHandler(); });
    connect(btnDept, &QPushButton::clicked, this, &VoucherWindow::chooseDept);

    connect(cbAccount, &QComboBox::currentIndexChanged, this, &VoucherWindow::accountChanged);
    connect(edtInMoney, &QLineEdit::textChanged, this, [this] { moneyChanged(true); });
    connect(edtOutMoney, &QLineEdit::textChanged, this, [this] { moneyChanged(false); });
    connect(edtDerateMoney, &QLineEdit::textChanged, this, &VoucherWindow::derateChanged);
    connect(cbVoucherWord, &QComboBox::currentTextChanged, this, &VoucherWindow::wordChanged);
    for (QComboBox *cb : {cbSummary, cbPayType, cbProject, cbAuxSubject})
        connect(cb, &QComboBox::currentTextChanged, this, &VoucherWindow::markDirty);
    for (QLineEdit *e : {edtVoucherNo, edtInvoiceNo})
        connect(e, &QLineEdit::textChanged, this, &VoucherWindow::markDirty);
    connect(edtNote, &QPlainTextEdit::textChanged, this, &VoucherWindow::markDirty);
    connect(dtInoutDate, &QDateTimeEdit::dateTimeChanged, this, [this] {
        markDirty();
        if (!loading_)
            refreshBalance(); // a new moment has a new balance before it; the number stays
    });
}

// Used by the constructor, by transfer() and by the previous and next commands, so it must reset
// whatever the voucher before it left behind. loading_ is a counter rather than a flag: the fill
// functions raise and lower it themselves, and with a flag the first of them to finish would let
// the handlers run again too early.
void VoucherWindow::open(const VoucherWindowParams &params)
{
    params_ = params;
    dirty_ = false;
    hasRow_ = false;
    ++loading_;
    // The lists come before the voucher, because showVoucher() looks up its account and texts in
    // them.
    applyLayout();
    fillAccounts();
    fillDictionaries();
    if (!params_.VoucherId.isEmpty()) {
        if (std::optional<Voucher> v = service_.load(params_.VoucherId)) {
            voucher_ = *v;
            hasRow_ = true;
            showVoucher(voucher_);
            setWindowTitle(QStringLiteral("凭证信息（凭证字号：%1-%2）").arg(voucher_.voucherWord, voucher_.voucherNo));
        } else {
            // hasRow_ stays false here, which makes saving, printing, transferring and the
            // attachment command turn the request down.
            voucher_ = Voucher();
            setWindowTitle(QStringLiteral("凭证信息"));
            Notice(QStringLiteral("凭证不存在，可能已被删除！"), 0);
        }
        // Called while loading_ is still raised, so it sets which amount can be typed without
        // zeroing a stored one or marking the voucher as edited.
        wordChanged();
        --loading_;
        refreshAttachmentLabel();
        refreshHistoryCommand();
        return;
    }
    // From here on the voucher is new. A preset for partner, department or handler has to reach
    // both voucher_ and its box: the boxes show names, while collect() takes the ids from
    // voucher_. The subject, pay type, word and note are read back from their widgets, so filling
    // the widget is enough.
    startNew();
    const VoucherWindowParams &p = params_;
    if (p.PresetDate.isValid()) {
        voucher_.inoutDate = p.PresetDate;
        dtInoutDate->setDateTime(p.PresetDate);
    }
    if (!p.PresetClientId.isEmpty() || !p.PresetClientName.isEmpty()) {
        voucher_.clientId = p.PresetClientId;
        voucher_.clientName = p.PresetClientName;
        edtClient->setText(p.PresetClientName);
    }
    if (!p.PresetSummary.isEmpty())
        setComboText(cbSummary, p.PresetSummary);
    if (!p.PresetDeptId.isEmpty()) {
        voucher_.deptId = p.PresetDeptId;
        edtDept->setText(p.PresetDeptName);
    }
    if (!p.PresetHandlerId.isEmpty()) {
        voucher_.busiuserId = p.PresetHandlerId;
        edtHandler->setText(p.PresetHandlerName);
    }
    if (!p.PresetSubject.isEmpty())
        edtSubject->setText(p.PresetSubject);
    if (!p.PresetPayType.isEmpty())
        setComboText(cbPayType, p.PresetPayType);
    if (!p.PresetVoucherWord.isEmpty())
        setComboText(cbVoucherWord, p.PresetVoucherWord);
    if (!p.PresetNote.isEmpty())
        edtNote->setPlainText(p.PresetNote);
    // From here the handlers are live. Setting a preset amount runs moneyChanged(), which updates
    // the total and the income or expense mark.
    --loading_;
    wordChanged();
    if (!p.PresetInMoney.isZero())
        edtInMoney->setMoney(p.PresetInMoney);
    if (!p.PresetOutMoney.isZero())
        edtOutMoney->setMoney(p.PresetOutMoney);
    setWindowTitle(p.Caption.isEmpty() ? QStringLiteral("凭证信息") : p.Caption);
    // The account comes after the date and the amounts, because selecting it asks for the next
    // voucher number at that date and previews the balance with the amounts already in place.
    if (!p.PresetAccountId.isEmpty())
        setAccount(p.PresetAccountId);
    // Must follow applyLayout(), which enables the date again and sets the account box by view
    // mode. The lock therefore lasts until the next open().
    if (p.LockAccountAndDate) {
        cbAccount->setEnabled(false);
        dtInoutDate->setEnabled(false);
    }
    refreshAttachmentLabel();
    refreshHistoryCommand();
    cbVoucherWord->setFocus();
}

// Derives the window's whole appearance from the parameters. Since the same window is reused, each
// setting is written for both outcomes instead of being switched on alone.
void VoucherWindow::applyLayout()
{
    const bool view = viewOnly();
    // The settlement type and number are for bank vouchers and preset entries, and the balance
    // direction takes their place otherwise. A preset entry outside the bank layout shows the
    // settlement type without the red star, which is tied to bankLayout().
    const bool settlementShown = bankLayout() || presetMode();
    for (QWidget *w : {static_cast<QWidget *>(lblPayType), static_cast<QWidget *>(cbPayType),
                       static_cast<QWidget *>(lblInvoiceNo), static_cast<QWidget *>(edtInvoiceNo)})
        w->setVisible(settlementShown);
    // The button is recognised by its tooltip, so this text and the one given in buildWindow()
    // must stay the same. It follows its field, while the other maintenance buttons depend on view
    // mode alone.
    for (QPushButton *b : maintenanceButtons)
        if (b->toolTip() == QStringLiteral("维护结算方式"))
            b->setVisible(settlementShown && !view);
    lblPayType->setText(starred(settlementShown ? QStringLiteral("<span style='color:blue'>结算方式：</span>")
                                                : QStringLiteral("结算方式："),
                                bankLayout()));
    lblDirection->setVisible(!settlementShown);
    edtDirection->setVisible(!settlementShown);

    // The menu of "保存并转记" follows the kind of the accounts.
    for (QAction *a : {actCashToBankIn, actCashToBankOut})
        a->setVisible(!bankLayout());
    for (QAction *a : {actBankToCashWithdrawal, actBankToCashDeposit, actBankToOtherBank})
        a->setVisible(bankLayout());

    const bool aux = GetOption(db_, QStringLiteral("凭证启用辅助科目")) == u"True";
    pnlAuxiliary->setVisible(aux);
    // The width is kept if it is already larger than 560: 700 stays 700, 400 becomes 560. The
    // height depends on the auxiliary panel.
    resize(width() > 0 ? qMax(width(), 560) : 560, aux ? 521 : 482);

    tbPrior->setVisible(view);
    tbNext->setVisible(view);
    tbAddNew->setVisible(!view && !presetMode());
    tbAddNew->setEnabled(params_.EditExisting != u"1");
    tbSave->setVisible(!view);
    tbTransfer->setVisible(!view && !presetMode());
    tbSettle->setVisible(settle_ && !view && !presetMode());
    tbAttachments->setText(view ? QStringLiteral("查看凭证附件") : QStringLiteral("管理凭证附件"));
    tbAttachments->setToolTip(view ? QStringLiteral("可查看扫描的凭证单据或电子文件")
                                   : QStringLiteral("可扫描单据或导入电子文件"));
    for (QPushButton *b : {btnClient, btnHandler, btnDept, btnRestampBillNo, btnHowToAdd, btnSubject})
        b->setVisible(!view);
    for (QPushButton *b : maintenanceButtons)
        if (b->toolTip() != QStringLiteral("维护结算方式"))
            b->setVisible(!view);

    // Read-only viewing: nothing can be typed.
    for (QComboBox *cb : {cbVoucherWord, cbSummary, cbPayType, cbProject, cbAuxSubject, cbAccount})
        cb->setEnabled(!view);
    // Line edits are made read-only rather than disabled, so their text can still be selected and
    // copied. Combo boxes have no such state and are disabled above.
    for (QLineEdit *e : {edtVoucherNo, edtInvoiceNo, static_cast<QLineEdit *>(edtDerateMoney)})
        e->setReadOnly(view);
    edtInMoney->setReadOnly(view);
    edtOutMoney->setReadOnly(view);
    edtNote->setReadOnly(view);
    dtInoutDate->setReadOnly(view);
    // Undoes the lock that an earlier open() with LockAccountAndDate may have left on this window.
    dtInoutDate->setEnabled(true);
    const QString computed = view ? QString() : QStringLiteral("color: #1f4e9e; background-color: #f4f4f4;");
    edtEndMoney->setStyleSheet(computed);
    edtDirection->setStyleSheet(computed);
    tbHistory->setVisible(historyShown_);
    fitToolBar();
}

// Widens the window when the visible commands need more room and does not shrink it. Call it after
// a command's visibility has changed.
void VoucherWindow::fitToolBar()
{
    // Every command in sight, none folded away behind the tool bar's arrow.
    const QMargins m = layout()->contentsMargins();
    const int commands = toolBar->sizeHint().width() + m.left() + m.right();
    if (width() < commands)
        resize(commands, height());
}

// The first entry is blank with an empty id and stands for no account chosen. A count of 1
// therefore means that no account was found, which is reported unless the voucher is just being
// viewed.
void VoucherWindow::fillAccounts()
{
    ++loading_;
    cbAccount->clear();
    cbAccount->addItem(QString(), QString());
    AccountService accounts(db_);
    for (const FundAccount &a : accounts.forVouchers(params_.AccountKind, params_.EditExisting == u"1"))
        cbAccount->addItem(a.bankName, a.id);
    cbAccount->setCurrentIndex(0);
    --loading_;
    if (cbAccount->count() == 1 && !viewOnly())
        Notice(QStringLiteral("您没有录入资金账户信息（或没有启用），请到“基础资料”->“资金账户管理”中添加！"), 1);
}

// Leaves loading_ to its caller, so call it with the counter raised, as open() does; otherwise the
// changes would reach markDirty().
void VoucherWindow::fillDictionaries()
{
    const std::pair<QComboBox *, const char *> dicts[] = {{cbVoucherWord, "凭证字"}, {cbSummary, "常用摘要"},
                                                          {cbPayType, "结算方式"}, {cbAuxSubject, "辅助科目"},
                                                          {cbProject, "核算项目"}};
    for (const auto &[cb, domain] : dicts) {
        cb->clear();
        cb->addItems(FillRefcodeList(db_, QString::fromUtf8(domain), false));
        // Adding items to an empty combo box selects the first one. Resetting the index and the
        // text keeps that entry from becoming the voucher's value unasked.
        cb->setCurrentIndex(-1);
        cb->setEditText(QString());
    }
}

// Replaces voucher_ with a fresh one from the service. The handler and maker names are written
// after showVoucher(), so that the session's own name can stand in when the user lookup finds
// none.
void VoucherWindow::startNew()
{
    ++loading_;
    voucher_ = service_.newVoucher(CurrentSession().OperatorId);
    hasRow_ = true;
    showVoucher(voucher_);
    const QString me = UserNameOf(db_, CurrentSession().OperatorId);
    edtHandler->setText(me.isEmpty() ? CurrentSession().OperatorName : me);
    edtMaker->setText(me.isEmpty() ? CurrentSession().OperatorName : me);
    --loading_;
    // A missing bill number is reported, but entry goes on.
    if (voucher_.billNo.isEmpty())
        Notice(QStringLiteral("您没有设置单据编号规则，请到单据编号规则设置模块设置！"), 1);
}

// Writes a voucher into the widgets with the handlers held off. Zero amounts appear as empty boxes
// rather than 0, and the balance and direction stay blank as long as there is no account.
void VoucherWindow::showVoucher(const Voucher &v)
{
    ++loading_;
    setComboText(cbVoucherWord, v.voucherWord);
    edtVoucherNo->setText(v.voucherNo);
    edtBillNo->setText(v.billNo);
    const int account = cbAccount->findData(v.bankId);
    // An account that is not in the list falls back to the blank first entry.
    cbAccount->setCurrentIndex(account < 0 ? 0 : account);
    dtInoutDate->setDateTime(v.inoutDate.isValid() ? v.inoutDate : db_.ServerNow());
    setComboText(cbSummary, v.summary);
    edtSubject->setText(v.chargeType);
    edtInMoney->setText(v.inMoney.isZero() ? QString() : v.inMoney.toString());
    edtOutMoney->setText(v.outMoney.isZero() ? QString() : v.outMoney.toString());
    edtEndMoney->setText(v.bankId.isEmpty() ? QString() : v.endMoney.toGroupedString());
    edtDirection->setText(v.bankId.isEmpty() ? QString() : directionText(v.ioType));
    setComboText(cbPayType, v.payType);
    edtInvoiceNo->setText(v.invoiceNo);
    edtClient->setText(v.clientName);
    edtHandler->setText(UserNameOf(db_, v.busiuserId));
    edtDept->setText(DeptNameOf(db_, v.deptId));
    setComboText(cbProject, v.project);
    edtNote->setPlainText(v.note);
    edtMaker->setText(UserNameOf(db_, v.handleuserId));
    edtMakeDate->setText(v.handleDate.toString(kDateFormat));
    edtDerateMoney->setText(v.derateMoney.isZero() ? QString() : v.derateMoney.toString());
    edtOughtMoney->setText(v.oughtMoney.toString());
    setComboText(cbAuxSubject, v.subject);
    lblMoneyIcon->clear();
    --loading_;
}

// Starts from a copy of voucher_, so values without an editable field of their own, such as the
// bill number and the ids of partner, handler and department, are carried along. Nothing in the
// window or in voucher_ changes.
Voucher VoucherWindow::collect() const
{
    Voucher v = voucher_;
    v.voucherWord = cbVoucherWord->currentText().trimmed();
    v.voucherNo = edtVoucherNo->text().trimmed();
    v.bankId = currentAccountId();
    v.inoutDate = dtInoutDate->dateTime();
    v.summary = cbSummary->currentText().trimmed();
    v.chargeType = edtSubject->text().trimmed();
    v.inMoney = edtInMoney->money();
    v.outMoney = edtOutMoney->money();
    // Where the settlement type is hidden, the stored one is kept and the box is not consulted.
    v.payType = (bankLayout() || presetMode()) ? cbPayType->currentText().trimmed() : voucher_.payType;
    v.invoiceNo = edtInvoiceNo->text().trimmed();
    v.project = cbProject->currentText().trimmed();
    v.note = edtNote->toPlainText();
    v.derateMoney = edtDerateMoney->money();
    // The settlement amount is the sum of the three: 100 in, 0 out and 5 in the auxiliary field
    // give 105. derateChanged() shows the same sum while typing, so the two must be changed
    // together.
    v.oughtMoney = v.inMoney + v.outMoney + v.derateMoney;
    v.subject = cbAuxSubject->currentText().trimmed();
    return v;
}

QString VoucherWindow::currentAccountId() const
{
    return cbAccount->currentData().toString();
}

// Selecting the index that is already current sends no signal, so accountChanged() is called
// directly to fetch the number and balance anyway. An id that is not in the list changes nothing.
void VoucherWindow::setAccount(const QString &id)
{
    const int i = cbAccount->findData(id);
    if (i >= 0 && i != cbAccount->currentIndex())
        cbAccount->setCurrentIndex(i);
    else if (i >= 0)
        accountChanged();
}

// A new voucher counts as unsaved even when nothing has been typed. Without a voucher in the
// window there is nothing to save, whatever dirty_ says.
bool VoucherWindow::hasUnsavedChanges() const
{
    return hasRow_ && (dirty_ || isNewRow());
}

void VoucherWindow::markDirty()
{
    if (!loading_)
        dirty_ = true;
}

// Choosing an account replaces the voucher number by the next one for that account and date, even
// a number typed by hand. The loading_ guard keeps a stored voucher from being renumbered while it
// is shown.
void VoucherWindow::accountChanged()
{
    if (loading_ || viewOnly())
        return;
    markDirty();
    const QString id = currentAccountId();
    voucher_.bankId = id;
    if (id.isEmpty()) {
        edtEndMoney->clear();
        edtDirection->clear();
        return;
    }
    try {
        edtVoucherNo->setText(service_.nextVoucherNo(id, dtInoutDate->dateTime()));
    } catch (const DbError &) {
        edtVoucherNo->clear(); // the operator types one, as with no numbering
    }
    refreshBalance();
}

// Works on collect() rather than on voucher_, which does not have the typed amounts and date until
// the save. With no account it leaves the boxes as they are.
void VoucherWindow::refreshBalance()
{
    Voucher v = collect();
    if (v.bankId.isEmpty())
        return;
    const Money end = service_.previewBalance(v);
    edtEndMoney->setText(end.toGroupedString());
    edtDirection->setText(directionText(ioTypeOf(end)));
}

// Keeps one side filled at most. With 30 on the credit side, typing 100 on the debit side sets
// credit to zero; that fires this handler for credit, which finds its own amount zero and leaves
// debit alone, so the two calls do not chase each other.
void VoucherWindow::moneyChanged(bool debit)
{
    if (loading_ || viewOnly())
        return;
    markDirty();
    MoneyEdit *self = debit ? edtInMoney : edtOutMoney;
    MoneyEdit *other = debit ? edtOutMoney : edtInMoney;
    if (!self->money().isZero()) {
        if (!other->money().isZero() || !other->text().isEmpty())
            other->setMoney(Money());
        lblMoneyIcon->setText(debit ? QStringLiteral("<span style='color:#1a7f37'>收入</span>")
                                    : QStringLiteral("<span style='color:#c62828'>支出</span>"));
    }
    // The total depends on both sides, and its own handler listens to the auxiliary amount alone,
    // so it is called from here.
    derateChanged();
    refreshBalance();
}

void VoucherWindow::derateChanged()
{
    if (loading_)
        return;
    markDirty();
    edtOughtMoney->setText((edtInMoney->money() + edtDerateMoney->money() + edtOutMoney->money()).toString());
}

// 收 closes the credit side, 付 closes the debit side, and any other word leaves both open. Typing 付
// over a voucher with 100 on the debit side clears that amount, which in turn refreshes the total
// and balance through moneyChanged().
void VoucherWindow::wordChanged()
{
    markDirty();
    const QString word = cbVoucherWord->currentText().trimmed();
    const bool in = word != u"付";
    const bool out = word != u"收";
    // In view mode only the enabling and tint follow the word.
    if (!loading_ && !viewOnly()) {
        if (!in && !edtInMoney->money().isZero())
            edtInMoney->setMoney(Money());
        if (!out && !edtOutMoney->money().isZero())
            edtOutMoney->setMoney(Money());
    }
    edtInMoney->setEnabled(in);
    edtOutMoney->setEnabled(out);
    edtInMoney->setStyleSheet(in ? QString() : kDisabledTint);
    edtOutMoney->setStyleSheet(out ? QString() : kDisabledTint);
    if (in && out)
        lblMoneyIcon->clear();
}

// Leads to the field that a failed check names. For an amount this is the side the voucher word
// leaves open, since a disabled box cannot take the focus.
void VoucherWindow::focusInput(VoucherInput input)
{
    QWidget *w = nullptr;
    switch (input) {
    case VoucherInput::Account: w = cbAccount; break;
    case VoucherInput::Date: w = dtInoutDate; break;
    case VoucherInput::VoucherWord: w = cbVoucherWord; break;
    case VoucherInput::VoucherNo: w = edtVoucherNo; break;
    case VoucherInput::Summary: w = cbSummary; break;
    case VoucherInput::Subject: w = edtSubject; break;
    case VoucherInput::PayType: w = cbPayType; break;
    case VoucherInput::Handler: w = edtHandler; break;
    case VoucherInput::Amount: w = edtInMoney->isEnabled() ? edtInMoney : edtOutMoney; break;
    case VoucherInput::None: break;
    }
    if (w)
        w->setFocus();
}

// Returns true when the voucher in the window is stored, which includes having nothing to write,
// so transfer() can go on with an unchanged voucher. The work is done on the copy v, and voucher_
// takes it over after success; a failed check or write leaves both voucher_ and the typed values
// as they were.
bool VoucherWindow::saveRow()
{
    if (viewOnly())
        return false;
    if (!hasUnsavedChanges())
        return true;
    Voucher v = collect();
    VoucherCheck c;
    try {
        c = service_.save(v, bankLayout());
    } catch (const DbError &e) {
        // A failed write must not look like a save.
        QMessageBox::critical(this, kTitle, QStringLiteral("保存凭证失败：%1").arg(QString::fromStdString(e.what())));
        return false;
    }
    if (!c.ok()) {
        switch (c.show) {
        case VoucherCheck::Show::ErrorNotice: Notice(c.message, 0); break;
        case VoucherCheck::Show::InfoNotice: Notice(c.message, 1); break;
        case VoucherCheck::Show::WarningBox: QMessageBox::warning(this, c.title, c.message); break;
        // Answering yes drops the typed changes and shows the stored voucher again. This case
        // returns without moving the focus, as no single field is to blame.
        case VoucherCheck::Show::Stale:
            if (QMessageBox::question(this, c.title, c.message + QStringLiteral("\n\n是否重新读取该凭证？（本窗口中的修改将放弃）"))
                == QMessageBox::Yes) {
                if (const auto stored = service_.load(voucher_.id)) {
                    voucher_ = *stored;
                    showVoucher(voucher_);
                    dirty_ = false;
                }
            }
            return false;
        }
        focusInput(c.input);
        return false;
    }
    voucher_ = v;
    dirty_ = false;
    // The boxes are rewritten from v after the service has worked on it. loading_ keeps these
    // writes from marking the voucher as edited right after its save, and from replacing the
    // number.
    ++loading_;
    edtVoucherNo->setText(v.voucherNo);
    edtEndMoney->setText(v.endMoney.toGroupedString());
    edtDirection->setText(directionText(v.ioType));
    edtOughtMoney->setText(v.oughtMoney.toString());
    --loading_;
    // A save that succeeded can still carry a message for the operator.
    if (!c.notice.isEmpty())
        Notice(c.notice, 1);
    refreshAttachmentLabel();
    refreshHistoryCommand();
    return true;
}

// hasRow_ has to be tested first. Without a voucher, hasUnsavedChanges() is false and saveRow()
// returns true, so a success notice would appear for nothing.
bool VoucherWindow::BtnSaveClick()
{
    if (!hasRow_) {
        QMessageBox::information(this, kTitle, QStringLiteral("您没有录入凭证数据，请录入后再保存凭证！"));
        return false;
    }
    if (!saveRow())
        return false;
    Notice(QStringLiteral("保存凭证成功！"), 1);
    return true;
}

// Starts the next voucher with the account and word of the one just saved, so a batch can be
// entered quickly. An unsaved voucher has to be saved first.
void VoucherWindow::BtnAddNewClick()
{
    if (!hasRow_ || !tbAddNew->isEnabled())
        return;
    if (isNewRow()) {
        Notice(QStringLiteral("当前凭证还没有保存，请保存当前凭证后再新增凭证！"), 1);
        return;
    }
    // Both values are read before startNew(), which replaces voucher_ and rewrites the word box.
    const QString account = voucher_.bankId;
    const QString word = cbVoucherWord->currentText();
    startNew();
    setAccount(account);
    // The word is put back with the handlers held off, then wordChanged() is run by hand to open
    // or close the amount boxes. Clearing dirty_ removes the marks these steps left; the new
    // voucher still counts as unsaved through isNewRow().
    ++loading_;
    setComboText(cbVoucherWord, word);
    --loading_;
    wordChanged();
    dirty_ = false;
    refreshAttachmentLabel();
    refreshHistoryCommand();
    cbVoucherWord->setFocus();
}

// Asks before dropping unsaved input, but just when an account or an amount has been entered, so
// an untouched new voucher closes without a question. Answering yes closes without saving.
void VoucherWindow::reject()
{
    if (!viewOnly() && hasUnsavedChanges()
        && (!cbAccount->currentText().isEmpty() || !edtInMoney->text().isEmpty() || !edtOutMoney->text().isEmpty())
        && QMessageBox::information(this, kTitle, QStringLiteral("您录入的数据没有保存，是否继续关闭窗口？"),
                                    QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    DialogBase::reject();
}

// Saves, asks, then reopens this same window with the counter-entry preset. The save comes before
// the question, so declining leaves the current voucher stored and on screen.
void VoucherWindow::transfer(TransferEntry entry)
{
    if (!hasRow_) {
        QMessageBox::information(this, kTitle, QStringLiteral("您没有录入凭证数据，请录入后再保存凭证并转记！"));
        return;
    }
    if (!saveRow())
        return;
    const TransferQuestion q = AskTransfer(entry, edtInMoney->money(), edtOutMoney->money());
    // There are two ways to a result: with a warning, answering yes takes onYes; without one,
    // confirming the general question takes onConfirm. Any other answer ends here.
    Transfer t = q.onConfirm;
    if (!q.warningTitle.isEmpty()) {
        if (QMessageBox::warning(this, q.warningTitle, q.warningText, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        t = q.onYes;
    } else if (QMessageBox::information(this, QStringLiteral("保存并转记凭单？"),
                                        QStringLiteral("您是否要保存本凭单并转记新的凭单？（点击确定按钮，系统会保存当前凭单，弹出\n\n"
                                                       "新的凭单录入界面并预置数据）"),
                                        QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok) {
        return;
    }
    // The preset is complete before open() begins to replace voucher_. The names are taken from
    // the boxes.
    open(TransferPreset(t, voucher_, edtDept->text(), edtHandler->text()));
}

// The printed row is fetched by the voucher's id, so unsaved input would be missing from it; that
// is why printing asks for a save first. The mode is "1" to print and "2" to preview.
void VoucherWindow::print(const QString &mode)
{
    if (!hasRow_)
        return;
    if (hasUnsavedChanges()) {
        Notice(QStringLiteral("您还没有保存凭证，无法打印！"), 1);
        return;
    }
    const PrintTable params = VoucherPrintParams(
        {cbAccount->currentText(), edtMaker->text(), edtHandler->text(), edtDept->text()}, voucher_);
    PrintByTemplate(db_, kFormName, VoucherPrintRow(db_, voucher_.id), mode, params, this);
}

// Unlike printing, this also works on unsaved input, with the parameters taken from what is typed
// at the moment.
void VoucherWindow::BtnTemplatesClick()
{
    const Voucher v = hasUnsavedChanges() ? collect() : voucher_;
    const PrintTable params =
        VoucherPrintParams({cbAccount->currentText(), edtMaker->text(), edtHandler->text(), edtDept->text()}, v);
    ManageTemplates(db_, kFormName, QStringLiteral("凭证打印"), params,
                    VoucherPrintRow(db_, voucher_.id), this);
}

// Attachments are filed under the voucher's id, so a new voucher must be saved first. The count is
// read again afterwards unless the window was opened read-only.
void VoucherWindow::BtnAttachmentsClick()
{
    if (!hasRow_)
        return;
    if (isNewRow()) {
        Notice(QStringLiteral("当前凭证还没有保存，请保存当前凭证后再扫描和导入凭证附件！"), 1);
        return;
    }
    openAttachments(this, voucher_.id, viewOnly());
    if (!viewOnly())
        refreshAttachmentLabel();
}

void VoucherWindow::refreshAttachmentLabel()
{
    if (!hasRow_ || isNewRow()) {
        lblAttachments->setText(QStringLiteral("扫描或导入附件"));
        lblAttachments->setToolTip(QStringLiteral("点击可扫描单据或导入电子文件"));
        return;
    }
    const int count = AttachmentService::CountOf(db_, voucher_.id);
    lblAttachments->setText(count == 0 ? QStringLiteral("没有凭证附件") : QStringLiteral("共有 %1 附件").arg(count));
    lblAttachments->setToolTip(QStringLiteral("点击可管理和查看凭证附件"));
}

void VoucherWindow::refreshHistoryCommand()
{
    // A voucher not saved yet has no history.
    tbHistory->setEnabled(hasRow_ && !voucher_.id.isEmpty() && !isNewRow());
}

// The toolbar state is tested here too, so a direct call obeys the same rule as the command.
void VoucherWindow::BtnHistoryClick()
{
    if (!tbHistory->isVisible() || !tbHistory->isEnabled())
        return;
    openHistory(this, voucher_.id);
}

// Replaces the hook chosen by the constructor. The visibility test must stay the same as in
// applyLayout(), which evaluates it again at the next open(); an empty hook hides the command.
void VoucherWindow::setSettleHook(SettleHook hook)
{
    settle_ = std::move(hook);
    tbSettle->setVisible(settle_ && !viewOnly() && !presetMode());
    fitToolBar();
}

void VoucherWindow::BtnSettleClick()
{
    if (!settle_ || !hasRow_)
        return;
    // The mark on the voucher just changes the question: settling again is possible, but has to be
    // confirmed as a repeat.
    if (voucher_.paySource.trimmed() == u"已核销") {
        if (QMessageBox::warning(this, QStringLiteral("再次核销应收应付款？"),
                                 QStringLiteral("当前凭单已经核销过应收应付款，是否再次核销？（点击“是”，系统会弹出应收应付款核销界面）"),
                                 QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return;
    } else if (QMessageBox::information(this, QStringLiteral("核销应收应付款？"),
                                        QStringLiteral("您是否要对本次借贷金额进行应收应付款核销？（点击确定按钮，系统会弹出应收应付款核销界面）"),
                                        QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok) {
        return;
    }
    if (isNewRow()) {
        Notice(QStringLiteral("您还没有保存凭证，无法核销应收应付款！"), 1);
        return;
    }
    if (settle_(this, voucher_, edtHandler->text(), edtDept->text())) {
        // Stored by the next save, which runs the checks again.
        voucher_.paySource = QStringLiteral("已核销");
        dirty_ = true;
    }
}

// Both are needed: the previous and next commands do nothing unless cursor_ and cursorOwner_ are
// both set.
void VoucherWindow::setCursor(VoucherCursor *cursor, QObject *owner)
{
    cursor_ = cursor;
    cursorOwner_ = owner;
}

// The caller's list decides the account kind: the cash list gives "0", the bank list "1", the
// detail list none, and any other caller keeps the present kind. The list name is passed on, so
// the following step resolves in the same way. An empty id leaves the current voucher on screen.
void VoucherWindow::showByViewMode(const QString &id)
{
    if (id.isEmpty())
        return;
    const QString kind = params_.CallerList == u"Frm_CashList"          ? QStringLiteral("0")
                         : params_.CallerList == u"Frm_BankList"        ? QStringLiteral("1")
                         : params_.CallerList == u"Frm_Stat_DetailList" ? QString()
                                                                        : params_.AccountKind;
    open(ViewVoucherParams(id, kind, params_.CallerList));
}

void VoucherWindow::BtnPriorClick()
{
    if (cursor_ && cursorOwner_)
        showByViewMode(cursor_->previousVoucherId());
}

void VoucherWindow::BtnNextClick()
{
    if (cursor_ && cursorOwner_)
        showByViewMode(cursor_->nextVoucherId());
}

// The new number goes into voucher_ as well as the box, because collect() does not read the bill
// number from the screen. An empty result leaves the old number in place.
void VoucherWindow::BtnRestampClick()
{
    if (!dtInoutDate->dateTime().isValid() || edtBillNo->text().isEmpty())
        return;
    const QString restamped = RestampBillNo(db_, FormName::VoucherNumbering, edtBillNo->text(), dtInoutDate->date());
    if (restamped.isEmpty())
        return;
    voucher_.billNo = restamped;
    edtBillNo->setText(restamped);
    markDirty();
    Notice(QStringLiteral("已调整流水号中的日期"), 1);
}

void VoucherWindow::BtnHowToAddClick()
{
    QMessageBox::information(this, kTitle,
                             QStringLiteral("初次使用系统时，请到“基础资料”->“资金账户管理”功能中增加账户，并初始化期初金额！"));
}

// Cancelling keeps the present partner. dirty_ is set by hand here and in the other choosers,
// because their boxes are not connected to markDirty().
void VoucherWindow::chooseClient(const QString &search)
{
    PartnerChoice c;
    if (!SelectAnyPartner(this, db_, true, c, search))
        return;
    voucher_.clientId = c.id;
    voucher_.clientName = c.name;
    edtClient->setText(c.name);
    dirty_ = true;
}

// A chosen person brings their department along and replaces the one shown. An empty choice blanks
// the handler but leaves the department.
void VoucherWindow::chooseHandler(const QString &search)
{
    const StaffChoice c = SelectStaff(this, db_, QString(), search);
    voucher_.busiuserId = c.id;
    edtHandler->setText(c.userName);
    if (!c.isEmpty()) {
        voucher_.deptId = c.deptId;
        edtDept->setText(c.deptName);
    }
    dirty_ = true;
}

void VoucherWindow::chooseDept()
{
    // Cancelling clears the department, so the box never hides a stored one.
    const TreeChoice c = SelectDepartment(this, db_);
    voucher_.deptId = c.key;
    edtDept->setText(c.caption);
    dirty_ = true;
}

// Opens the picker on the expense page when the word contains 付, so a longer word such as 银付
// counts here, whereas wordChanged() compares the whole word.
void VoucherWindow::chooseSubject(const QString &search)
{
    QString subject = edtSubject->text();
    const bool expense = cbVoucherWord->currentText().contains(u'付');
    if (!SelectSubject(this, db_, expense ? QStringLiteral("2") : QString(), subject, search))
        return;
    edtSubject->setText(subject);
    dirty_ = true;
}

// Colours the attachment label under the mouse and opens the attachments on release. It returns
// false so that the label still gets its events.
bool VoucherWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblAttachments) {
        if (event->type() == QEvent::Enter)
            lblAttachments->setStyleSheet(QStringLiteral("color: red;"));
        else if (event->type() == QEvent::Leave)
            lblAttachments->setStyleSheet(QStringLiteral("color: blue;"));
        else if (event->type() == QEvent::MouseButtonRelease)
            BtnAttachmentsClick();
        return false;
    }
    return DialogBase::eventFilter(watched, event);
}

// Blocks until the window closes, so the cursor has to stay valid for that long. The returned id
// can differ from the one asked for, since the window may have moved on to another voucher, and
// callers can use it to find their row again.
QString OpenVoucherWindow(QWidget *parent, Database &db, const VoucherWindowParams &params, VoucherCursor *cursor,
                          QObject *cursorOwner)
{
    VoucherWindow w(db, params, parent);
    w.setCursor(cursor, cursorOwner);
    w.exec();
    return w.voucherId();
}
