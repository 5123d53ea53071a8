/*
 * Shows one partner in a two-page dialog and carries it from the database to the inputs and back.
 * prepare() has to run before each use: it fills partner_, has display() copy it into the inputs,
 * and sets captions and locks for the type and mode. Saving goes the other way, as gather() lays
 * the inputs over a copy of partner_ and PartnerService::save() checks and writes the result. The
 * salesperson and region boxes show only names; their ids live in partner_ and are set by the two
 * pickers. loading_ keeps the filling of inputs from counting as a change in dirty_.
 */
#include "PartnerEditor.h"

#include "data/Lookups.h"
#include "data/Session.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"
#include "framework/ui/TreePicker.h"
#include "partners/PartnerService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The position in this list is the stored credit level: "三级" sits at index 3 and is saved as "3",
// and the blank at index 0 stands for no level. Reordering or inserting entries would change the
// meaning of saved partners.
const QStringList kLevels = {QString(), QStringLiteral("一级"), QStringLiteral("二级"), QStringLiteral("三级"),
                             QStringLiteral("四级"), QStringLiteral("五级")};

// The length limit holds for setText() as well as for typing.
QLineEdit *lineEdit(QWidget *parent, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    return e;
}
} // namespace

// Builds widgets and connections only; the partner and the dictionary entries arrive with
// prepare(). The change signals are connected last, after the level list is filled.
PartnerEditor::PartnerEditor(Database &db, QWidget *parent)
    : DialogBase(parent), pages(new QTabWidget(this)), lblTitle(new QLabel(this)), db_(db), deptModel_(new ListModel(db, this))
{
    setWindowTitle(QStringLiteral("客户资料"));
    auto *basic = new QWidget(pages);
    auto *extra = new QWidget(pages);
    pages->addTab(basic, QStringLiteral(" 基本信息 "));
    pages->addTab(extra, QStringLiteral(" 附加信息 "));

    lblName = new QLabel(QStringLiteral("*客户名称"), basic);
    edtName = lineEdit(basic, 300);
    // Uses the same limit as PinyinCode(), so a generated code fits the box without being cut
    // again.
    edtPym = lineEdit(basic, PartnerService::kPymLength);
    edtBusiuser = lineEdit(basic, 100);
    // Read-only because the box holds a name while the record needs the staff id, which only the
    // picker supplies.
    edtBusiuser->setReadOnly(true);
    btnSelectUser = new QPushButton(QStringLiteral("..."), basic);
    btnSelectUser->setToolTip(QStringLiteral("选择所属业务员"));
    dtLinkDate = new QDateEdit(basic);
    dtLinkDate->setCalendarPopup(true);
    dtLinkDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtAddress = lineEdit(basic, 500);
    cbLevel = new QComboBox(basic);
    cbLevel->addItems(kLevels);
    edtFax = lineEdit(basic, 50);
    spPayDay = new QSpinBox(basic);
    // setValue() clamps to this range, so a term below 0 shows as 0.
    spPayDay->setRange(0, 36500);
    edtTelephone = lineEdit(basic, 100);
    edtMobile = lineEdit(basic, 200);
    edtRegion = lineEdit(basic, 255);
    edtRegion->setReadOnly(true);
    btnSelectRegion = new QPushButton(QStringLiteral("..."), basic);
    btnSelectRegion->setToolTip(QStringLiteral("选择所属地区"));
    edtLinkman = lineEdit(basic, 200);
    lblOpening = new QLabel(QStringLiteral("期初应收款"), basic);
    edtOpening = new MoneyEdit(basic);
    lblOpeningTip = new QLabel(basic);
    edtNote = new QPlainTextEdit(basic);
    chkInvalid = new QCheckBox(QStringLiteral("无效（不再有业务往来时，可设置为无效）"), basic);

    auto *g = new QGridLayout(basic);
    // Running row number: a line can be inserted on this page without renumbering those below it.
    int r = 0;
    g->addWidget(lblName, r, 0);
    g->addWidget(edtName, r, 1, 1, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("拼音码"), basic), r, 0);
    g->addWidget(edtPym, r, 1);
    g->addWidget(new QLabel(QStringLiteral("所属业务员"), basic), r, 2);
    g->addLayout(WithPickerButton(edtBusiuser, btnSelectUser), r, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("开展业务时间"), basic), r, 0);
    g->addWidget(dtLinkDate, r, 1);
    g->addWidget(new QLabel(QStringLiteral("会员等级"), basic), r, 2);
    g->addWidget(cbLevel, r, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("地址"), basic), r, 0);
    g->addWidget(edtAddress, r, 1, 1, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("传真"), basic), r, 0);
    g->addWidget(edtFax, r, 1);
    g->addWidget(new QLabel(QStringLiteral("结算期限"), basic), r, 2);
    auto *payDay = new QHBoxLayout;
    payDay->addWidget(spPayDay);
    payDay->addWidget(new QLabel(QStringLiteral("天（可实现超期提醒）"), basic), 1);
    g->addLayout(payDay, r, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("联系电话"), basic), r, 0);
    g->addWidget(edtTelephone, r, 1);
    g->addWidget(new QLabel(QStringLiteral("手机"), basic), r, 2);
    g->addWidget(edtMobile, r, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("所在地区"), basic), r, 0);
    g->addLayout(WithPickerButton(edtRegion, btnSelectRegion), r, 1);
    g->addWidget(new QLabel(QStringLiteral("联系人"), basic), r, 2);
    g->addWidget(edtLinkman, r, 3);
    ++r;
    g->addWidget(lblOpening, r, 0);
    g->addWidget(edtOpening, r, 1);
    g->addWidget(lblOpeningTip, r, 2, 1, 2);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("备注"), basic), r, 0, Qt::AlignTop);
    g->addWidget(edtNote, r, 1, 1, 3);
    ++r;
    g->addWidget(chkInvalid, r, 1, 1, 3);

    edtArtificial = lineEdit(extra, 20);
    edtAccountNo = lineEdit(extra, 50);
    edtRegisterMoney = lineEdit(extra, 20);
    // The amount is in units of 万元, with at most four decimals. The validator is a child of the
    // box and is deleted with it.
    edtRegisterMoney->setValidator(new QDoubleValidator(0, 1e12, 4, edtRegisterMoney));
    edtBank = lineEdit(extra, 200);
    cbEconomy = new QComboBox(extra);
    // Editable, so a value outside the dictionary can be typed; the record stores the text itself,
    // not a dictionary id.
    cbEconomy->setEditable(true);
    cbEconomy->lineEdit()->setMaxLength(50);
    cbSendType = new QComboBox(extra);
    cbSendType->setEditable(true);
    cbSendType->lineEdit()->setMaxLength(30);
    lblDeptOpening = new QLabel(QStringLiteral("期初应收详细情况：（如需要按分支机构或部门结算，需要期初建帐时录入）  期初应款："), extra);
    lblDeptOpeningValue = new QLabel(extra);
    gridDept = new ListGrid(extra);
    // The columns are fixed here once; prepare() changes just the query for each partner.
    deptModel_->setColumns({ListColumn::text(QStringLiteral("dept_name"), QStringLiteral("部门名称"), 200),
                            ListColumn::money(QStringLiteral("receive_money"), QStringLiteral("应收款"), 120)});

    auto *x = new QGridLayout(extra);
    x->addWidget(new QLabel(QStringLiteral("法人代表"), extra), 0, 0);
    x->addWidget(edtArtificial, 0, 1);
    x->addWidget(new QLabel(QStringLiteral("帐号"), extra), 0, 2);
    x->addWidget(edtAccountNo, 0, 3);
    x->addWidget(new QLabel(QStringLiteral("注册资金"), extra), 1, 0);
    auto *capital = new QHBoxLayout;
    capital->addWidget(edtRegisterMoney, 1);
    capital->addWidget(new QLabel(QStringLiteral("万元"), extra));
    x->addLayout(capital, 1, 1);
    x->addWidget(new QLabel(QStringLiteral("开户银行"), extra), 1, 2);
    x->addWidget(edtBank, 1, 3);
    x->addWidget(new QLabel(QStringLiteral("经济类型"), extra), 2, 0);
    x->addWidget(cbEconomy, 2, 1);
    x->addWidget(new QLabel(QStringLiteral("发货方式"), extra), 2, 2);
    x->addWidget(cbSendType, 2, 3);
    auto *deptLine = new QHBoxLayout;
    deptLine->addWidget(lblDeptOpening);
    deptLine->addWidget(lblDeptOpeningValue, 1);
    x->addLayout(deptLine, 3, 0, 1, 4);
    x->addWidget(gridDept, 4, 0, 1, 4);

    chkContinue = new QCheckBox(QStringLiteral("保存后继续新增"), this);
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setDefault(true); // Enter on the last input saves
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkContinue);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lblTitle->setFont(big);
    auto *box = new QVBoxLayout(this);
    box->addWidget(lblTitle);
    box->addWidget(pages, 1);
    box->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &PartnerEditor::BtnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSelectUser, &QPushButton::clicked, this, &PartnerEditor::BtnSelectUserClick);
    connect(btnSelectRegion, &QPushButton::clicked, this, &PartnerEditor::BtnSelectRegionClick);
    edtName->installEventFilter(this); // leaving the name fills in its pinyin code
    OpenPickerOnRequest(edtBusiuser, [this] { BtnSelectUserClick(); });
    OpenPickerOnRequest(edtRegion, [this] { BtnSelectRegionClick(); });

    // The salesperson and region boxes are left out on purpose: their text changes through the
    // pickers, which call markDirty() themselves.
    for (QLineEdit *e : {edtName, edtPym, edtAddress, edtFax, edtTelephone, edtMobile, edtLinkman,
                         static_cast<QLineEdit *>(edtOpening), edtArtificial, edtAccountNo, edtRegisterMoney, edtBank})
        connect(e, &QLineEdit::textChanged, this, &PartnerEditor::markDirty);
    connect(edtNote, &QPlainTextEdit::textChanged, this, &PartnerEditor::markDirty);
    connect(dtLinkDate, &QDateEdit::dateChanged, this, &PartnerEditor::markDirty);
    connect(spPayDay, &QSpinBox::valueChanged, this, &PartnerEditor::markDirty);
    connect(chkInvalid, &QCheckBox::toggled, this, &PartnerEditor::markDirty);
    for (QComboBox *c : {cbLevel, cbEconomy, cbSendType})
        connect(c, &QComboBox::currentTextChanged, this, &PartnerEditor::markDirty);
    setFixedSize(640, 520); // the editor is not resized
}

// Setting inputs from code emits the same signals as typing, so changes made while loading_ is set
// are ignored.
void PartnerEditor::markDirty()
{
    if (!loading_)
        dirty_ = true;
}

// Can run many times on one dialog, as "保存后继续新增" does, so every input, caption and lock that
// depends on type or mode is set again in both directions. savedId_ is left alone, to keep the
// last saved partner known.
void PartnerEditor::prepare(const QString &caption, const QString &type, Mode mode, const QString &id)
{
    // Must come before the combo boxes are cleared, since that already emits change signals.
    loading_ = true;
    caption_ = caption;
    // Anything other than "1" counts as a customer, an empty type included.
    type_ = type == Partner::kSupplier ? Partner::kSupplier : Partner::kCustomer;
    mode_ = mode;
    if (!caption.isEmpty())
        setWindowTitle(caption);
    PartnerService s(db_);
    // Emptied first, or a second call would list every dictionary entry twice.
    for (QComboBox *c : {cbEconomy, cbSendType})
        c->clear();
    try {
        cbEconomy->addItems(FillRefcodeList(db_, QStringLiteral("经济类型"), false));
        cbSendType->addItems(FillRefcodeList(db_, QStringLiteral("发货方式"), false));
        if (mode == Mode::New) {
            partner_ = s.newPartner(type_);
        } else {
            const std::optional<Partner> p = s.load(id);
            partner_ = p ? *p : s.newPartner(type_);
            // The stored type wins over the caller's: a partner saved as "1" but opened with "2"
            // gets the supplier captions. A blank stored type leaves the caller's, which gather()
            // later writes into the record.
            if (p && !p->type.isEmpty())
                type_ = p->type;
        }
        deptModel_->setQuery(PartnerService::DeptOpeningsQuery(partner_.id));
        // The grid takes the model on the first call; later calls only exchange the query.
        if (gridDept->model() != deptModel_)
            gridDept->setModel(deptModel_, kFormName);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    display(partner_);

    const bool supplier = type_ == Partner::kSupplier;
    lblTitle->setText(supplier ? QStringLiteral("供应商及联系人信息") : QStringLiteral("客户及联系人信息"));
    lblName->setText(supplier ? QStringLiteral("*供应商名称") : QStringLiteral("*客户名称"));
    lblOpening->setText(supplier ? QStringLiteral("期初应付款") : QStringLiteral("期初应收款"));
    lblOpeningTip->setText(supplier ? QStringLiteral("期初应付款，仅新增供应商时可录入，支持负数即预付")
                                    : QStringLiteral("期初应收款，仅新增客户时可录入，支持负数即预收款"));
    // The department list holds receivables only, so it has no place for a supplier.
    for (QWidget *w : {static_cast<QWidget *>(lblDeptOpening), static_cast<QWidget *>(lblDeptOpeningValue),
                       static_cast<QWidget *>(gridDept)})
        w->setVisible(!supplier);

    const bool view = mode == Mode::View;
    const bool isNew = mode == Mode::New;
    // Opening items are written only when a partner is first saved; an existing one keeps its
    // stored amounts, so the box is locked.
    edtOpening->setEnabled(isNew);
    // Locked amounts show on the info background.
    edtOpening->setStyleSheet(isNew ? QString() : QStringLiteral("QLineEdit { background: palette(tool-tip-base); }"));
    chkContinue->setEnabled(isNew);
    // Clears a tick left from an earlier use in New mode, as the box is disabled now.
    if (!isNew)
        chkContinue->setChecked(false);
    btnSave->setEnabled(!view);
    chkInvalid->setEnabled(!view);
    btnSelectUser->setVisible(!view);
    btnSelectRegion->setVisible(!view);
    // Read-only rather than disabled, so the text can still be selected and copied while viewing.
    for (QLineEdit *e : {edtName, edtPym, edtAddress, edtFax, edtTelephone, edtMobile, edtLinkman, edtArtificial,
                         edtAccountNo, edtRegisterMoney, edtBank})
        e->setReadOnly(view);
    edtNote->setReadOnly(view);
    // A combo box has no read-only state, so these inputs are disabled as a whole.
    for (QWidget *w : {static_cast<QWidget *>(dtLinkDate), static_cast<QWidget *>(cbLevel), static_cast<QWidget *>(spPayDay),
                       static_cast<QWidget *>(cbEconomy), static_cast<QWidget *>(cbSendType)})
        w->setEnabled(!view);

    pages->setCurrentIndex(0);
    edtName->setFocus();
    // Both flags are reset at the very end, so the freshly shown partner counts as unchanged.
    loading_ = false;
    dirty_ = false;
}

// Fills the inputs from p. It relies on the caller having set loading_, or the dialog would at
// once report unsaved changes.
void PartnerEditor::display(const Partner &p)
{
    edtName->setText(p.clientName);
    edtPym->setText(p.clientPym);
    edtBusiuser->setText(p.busiuserId.isEmpty() ? QString() : UserNameOf(db_, p.busiuserId));
    // QDateEdit ignores an invalid date and would go on showing the previous partner's, so a
    // missing date becomes today, which the next save then stores.
    dtLinkDate->setDate(p.linkDate.isValid() ? p.linkDate : QDate::currentDate());
    edtAddress->setText(p.address);
    // toInt() gives 0 for blank or non-numeric text. "3" selects "三级"; "7" is out of range and
    // selects the blank entry.
    const int level = p.creditLevel.toInt();
    cbLevel->setCurrentIndex(level >= 1 && level <= 5 ? level : 0);
    edtFax->setText(p.fax);
    spPayDay->setValue(p.payDay);
    edtTelephone->setText(p.telephone);
    edtMobile->setText(p.mobilephone);
    edtRegion->setText(p.region.isEmpty() ? QString() : RefcodeMeaning(db_, p.region));
    edtLinkman->setText(p.linkman);
    // One box serves both amounts: the payable for a supplier, otherwise the receivable.
    edtOpening->setMoney(p.type == Partner::kSupplier ? p.payMoney : p.receiveMoney);
    edtNote->setPlainText(p.note);
    chkInvalid->setChecked(p.isInvalid());
    edtArtificial->setText(p.artificialPerson);
    edtAccountNo->setText(p.accountNo);
    // Zero shows as blank, and gather() reads blank back as 0.
    edtRegisterMoney->setText(p.registerMoney == 0 ? QString() : QString::number(p.registerMoney));
    edtBank->setText(p.bank);
    // On an editable box this shows the stored text even when the dictionary no longer lists it.
    cbEconomy->setCurrentText(p.economyType);
    cbSendType->setCurrentText(p.sendType);
    lblDeptOpeningValue->setText(p.receiveMoney.toGroupedString());
}

// Starts from a copy of partner_ so that values without an editable input survive: the id, the
// salesperson and region ids, and the stored opening amounts. partner_ itself stays untouched
// until the save succeeds.
Partner PartnerEditor::gather() const
{
    Partner p = partner_;
    if (p.type.trimmed().isEmpty())
        p.type = type_;
    p.clientName = edtName->text();
    p.clientPym = edtPym->text().trimmed();
    p.linkDate = dtLinkDate->date();
    p.address = edtAddress->text();
    // The reverse of display(): index 4 becomes "4", index 0 an empty level.
    p.creditLevel = cbLevel->currentIndex() > 0 ? QString::number(cbLevel->currentIndex()) : QString();
    p.fax = edtFax->text();
    p.payDay = spPayDay->value();
    p.telephone = edtTelephone->text();
    p.mobilephone = edtMobile->text();
    p.linkman = edtLinkman->text();
    // The box is read for a new partner only, and into one of the two amounts; otherwise those
    // copied from partner_ stand.
    if (mode_ == Mode::New) {
        if (type_ == Partner::kSupplier)
            p.payMoney = edtOpening->money();
        else
            p.receiveMoney = edtOpening->money();
    }
    p.note = edtNote->toPlainText();
    p.ifValid = chkInvalid->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    p.artificialPerson = edtArtificial->text();
    p.accountNo = edtAccountNo->text();
    p.registerMoney = edtRegisterMoney->text().trimmed().toDouble();
    p.bank = edtBank->text();
    p.economyType = cbEconomy->currentText();
    p.sendType = cbSendType->currentText();
    return p;
}

// Fills the pinyin code only while it is blank, so a code typed by hand is kept, and renaming a
// partner leaves its code as it was.
void PartnerEditor::nameLeft()
{
    if (mode_ == Mode::View || edtName->text().trimmed().isEmpty() || !edtPym->text().trimmed().isEmpty())
        return;
    edtPym->setText(PartnerService::PinyinCode(edtName->text()));
}

// Returns true only when the partner was written. After a refusal or a database error the dialog
// stays open with the inputs and dirty_ as they were, so the operator can correct and retry.
bool PartnerEditor::BtnSaveClick()
{
    if (mode_ == Mode::View)
        return false;
    // Enter in the name box triggers the default button without moving the focus, so the focus-out
    // that normally fills the code has not happened yet.
    nameLeft();
    Partner p = gather();
    PartnerService s(db_);
    try {
        const PartnerService::Result r = s.save(p, mode_ == Mode::New, CurrentSession().OperatorId);
        if (!r.ok()) {
            Notice(r.message, 1);
            // The name is the only input a Result can point to; its page must be in front before
            // it can take the focus.
            pages->setCurrentIndex(0);
            edtName->setFocus();
            return false;
        }
    } catch (const DbError &) {
        Notice(QStringLiteral("保存数据失败！请检查数据填写是否完整！"), 0);
        return false;
    }
    // Takes over p as save() left it, since save() receives it by reference and may change it.
    partner_ = p;
    dirty_ = false;
    Notice(QStringLiteral("保存数据成功！"), 1);
    // Noted before prepare() replaces partner_; partnerId() falls back on it while the fresh
    // partner has no id.
    savedId_ = p.id;
    if (chkContinue->isChecked() && mode_ == Mode::New) {
        // Passes the dialog's own caption_ and type_, so the next partner starts with the same
        // title and type. The tick stays set, and the dialog stays open for a whole series of
        // entries.
        prepare(caption_, type_, Mode::New);
        return true;
    }
    accept();
    return true;
}

void PartnerEditor::BtnSelectUserClick()
{
    // Needed although the button is hidden in View mode: the box itself can also request the
    // picker.
    if (mode_ == Mode::View)
        return;
    const StaffChoice c = SelectStaff(this, db_, QStringLiteral("业务员"));
    // Nothing chosen keeps the present salesperson and leaves dirty_ alone.
    if (c.isEmpty())
        return;
    // Stored directly in partner_, because the box has only the name; gather() picks the id up
    // from there.
    partner_.busiuserId = c.id;
    edtBusiuser->setText(c.userName);
    markDirty();
}

void PartnerEditor::BtnSelectRegionClick()
{
    if (mode_ == Mode::View)
        return;
    const TreeChoice c = SelectFromTree(this, db_, QStringLiteral("请选择所在地区"), QStringLiteral("0"),
                                        QStringLiteral("meaning"), QStringLiteral("id"), QStringLiteral("parent_id"),
                                        PartnerService::kRegionTreeSql, QString());
    if (c.isEmpty())
        return;
    // The record keeps the key, and display() looks the caption up again from it the next time.
    partner_.region = c.key;
    edtRegion->setText(c.caption);
    markDirty();
}

// The event is always passed on, so the name box still does its own focus handling. Focus can also
// leave when another window is activated; that does no harm, as nameLeft() fills only a blank
// code.
bool PartnerEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtName && event->type() == QEvent::FocusOut)
        nameLeft();
    return DialogBase::eventFilter(watched, event);
}
