/*
 * Edits one periodic receivable or payable in a form. The constructor builds the widgets, loads
 * the row and settles the mode; display copies a definition into the widgets, and gather copies
 * them back for PeriodService to save. Ids of partner, handler and department have no widget, so
 * the picker handlers write them into def_ at once. The change handlers meet in markDirty, which
 * loading_ silences while code rather than the user changes the widgets. Saving leaves the window
 * open.
 */
#include "PeriodicItemEditor.h"

#include "data/Lookups.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Any kind but "2", an empty one included, gets the receivable title, the same choice display
// makes for the radio buttons.
QString titleOf(const QString &kind)
{
    return kind == u"2" ? QStringLiteral("定期应付款信息（支出）") : QStringLiteral("定期应收款信息（收入）");
}
} // namespace

// The order matters: widgets, connections, loading under loading_, and the view settings last,
// because the load may change mode_. An empty id loads nothing and shows a default definition.
PeriodicItemEditor::PeriodicItemEditor(Database &db, Mode mode, const QString &id, QWidget *parent)
    : DialogBase(parent), db_(db), mode_(mode)
{
    // The click handlers go through these members on each call, so a replacement set after
    // construction takes effect.
    pickPartner = [this](PartnerChoice &c) { return SelectAnyPartner(this, db_, true, c); };
    pickStaff = [this] { return SelectStaff(this, db_); };
    pickDept = [this] { return SelectDepartment(this, db_); };

    rbReceive = new QRadioButton(QStringLiteral("应收款(收入)"), this);
    rbPay = new QRadioButton(QStringLiteral("应付款(支出)"), this);
    lblKind = new QLabel(this);
    edtClient = new QLineEdit(this);
    edtClient->setReadOnly(true);
    btnClient = new QPushButton(QStringLiteral("..."), this);
    btnClient->setToolTip(QStringLiteral("选择往来单位"));
    cbCycle = new QComboBox(this);
    cbCycle->addItems(PeriodService::Cycles());
    cbDay = new QComboBox(this);
    // The item data, not the text or index, is the stored day: day 15 sits at index 14 with data
    // 15, and the month-end entry comes last at index 31 with data 0.
    for (int d = 1; d <= 31; ++d)
        cbDay->addItem(QString::number(d), d);
    cbDay->addItem(PeriodService::MonthEndText(), 0);
    cbPayType = new QComboBox(this);
    cbPayType->setEditable(true);
    cbPayType->lineEdit()->setMaxLength(255);
    edtMoney = new MoneyEdit(this);
    edtMoney->setDecimals(2);
    edtDept = new QLineEdit(this);
    edtDept->setReadOnly(true);
    btnDept = new QPushButton(QStringLiteral("..."), this);
    btnDept->setToolTip(QStringLiteral("选择部门"));
    edtHandler = new QLineEdit(this);
    edtHandler->setReadOnly(true);
    btnHandler = new QPushButton(QStringLiteral("..."), this);
    btnHandler->setToolTip(QStringLiteral("选择经手人"));
    cbSummary = new QComboBox(this);
    cbSummary->setEditable(true);
    cbSummary->lineEdit()->setMaxLength(400);
    edtNote = new QPlainTextEdit(this);
    edtNote->setMaximumHeight(70);
    btnSave = new QPushButton(QStringLiteral("保存数据"), this);
    btnSave->setDefault(true); // Enter on the last input saves
    btnAddNew = new QPushButton(QStringLiteral("继续增加(&A)"), this);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);

    auto *kinds = new QHBoxLayout;
    kinds->addWidget(rbReceive);
    kinds->addWidget(rbPay);
    kinds->addWidget(lblKind);
    kinds->addStretch(1);
    auto *day = new QHBoxLayout;
    day->addWidget(new QLabel(QStringLiteral("每月"), this));
    day->addWidget(cbDay, 1);
    day->addWidget(new QLabel(QStringLiteral("号"), this));

    auto *g = new QGridLayout;
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("类    型："), this), r, 0);
    g->addLayout(kinds, r, 1, 1, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("往来单位："), this), r, 0);
    g->addLayout(WithPickerButton(edtClient, btnClient), r, 1, 1, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("周    期："), this), r, 0);
    g->addWidget(cbCycle, r, 1);
    g->addWidget(new QLabel(QStringLiteral("收付款日期："), this), r, 2);
    g->addLayout(day, r, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("收付款方式："), this), r, 0);
    g->addWidget(cbPayType, r, 1);
    g->addWidget(new QLabel(QStringLiteral("收付款金额："), this), r, 2);
    g->addWidget(edtMoney, r, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("部    门："), this), r, 0);
    g->addLayout(WithPickerButton(edtDept, btnDept), r, 1);
    g->addWidget(new QLabel(QStringLiteral("经 手 人："), this), r, 2);
    g->addLayout(WithPickerButton(edtHandler, btnHandler), r, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("摘    要："), this), r, 0);
    g->addWidget(cbSummary, r, 1, 1, 3);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("备    注："), this), r, 0, Qt::AlignTop);
    g->addWidget(edtNote, r, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnAddNew);
    buttons->addWidget(btnClose);
    auto *box = new QVBoxLayout(this);
    box->addLayout(g);
    box->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &PeriodicItemEditor::BtnSaveClick);
    connect(btnAddNew, &QPushButton::clicked, this, &PeriodicItemEditor::BtnAddNewClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnClient, &QPushButton::clicked, this, &PeriodicItemEditor::BtnClientClick);
    connect(btnHandler, &QPushButton::clicked, this, &PeriodicItemEditor::BtnHandlerClick);
    connect(btnDept, &QPushButton::clicked, this, &PeriodicItemEditor::BtnDeptClick);
    // The two buttons share a parent and exclude each other, so a switch in either direction
    // toggles rbReceive and one connection is enough.
    connect(rbReceive, &QRadioButton::toggled, this, &PeriodicItemEditor::kindChanged);
    connect(cbCycle, &QComboBox::currentIndexChanged, this, &PeriodicItemEditor::cycleChanged);
    for (QComboBox *c : {cbDay, cbPayType, cbSummary})
        connect(c, &QComboBox::currentTextChanged, this, &PeriodicItemEditor::markDirty);
    connect(edtMoney, &QLineEdit::textChanged, this, &PeriodicItemEditor::markDirty);
    connect(edtNote, &QPlainTextEdit::textChanged, this, &PeriodicItemEditor::markDirty);
    OpenPickerOnRequest(edtClient, [this] { BtnClientClick(); });
    OpenPickerOnRequest(edtDept, [this] { BtnDeptClick(); });
    OpenPickerOnRequest(edtHandler, [this] { BtnHandlerClick(); });

    // Filling the combo boxes fires the change signals connected above, which must not count as
    // user input.
    loading_ = true;
    try {
        cbSummary->addItems(FillRefcodeList(db_, QStringLiteral("常用摘要"), false));
        cbPayType->addItems(FillRefcodeList(db_, QStringLiteral("结算方式"), false));
        if (!id.isEmpty()) {
            if (std::optional<PeriodDefinition> d = PeriodService(db_).load(id)) {
                def_ = *d;
            } else {
                Notice(QStringLiteral("记录不存在，可能已被删除！"), 0);
                mode_ = Mode::View; // nothing to change, and no new row by accident
            }
        }
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    // Read only after the load, since a missing row has just turned the mode into View.
    const bool view = mode_ == Mode::View;
    display(def_);
    btnAddNew->setVisible(mode_ == Mode::New);
    for (QWidget *w : {static_cast<QWidget *>(btnClient), static_cast<QWidget *>(btnHandler),
                       static_cast<QWidget *>(btnDept), static_cast<QWidget *>(btnSave)})
        w->setVisible(!view);
    rbReceive->setVisible(!view);
    rbPay->setVisible(!view);
    lblKind->setVisible(view);
    lblKind->setText(def_.ioType == u"2" ? QStringLiteral("应付款（支出）") : QStringLiteral("应收款（收入）"));
    for (QWidget *w : {static_cast<QWidget *>(cbCycle), static_cast<QWidget *>(cbPayType),
                       static_cast<QWidget *>(cbSummary)})
        w->setEnabled(!view);
    edtMoney->setReadOnly(view);
    edtNote->setReadOnly(view);
    // No else branch: in the other modes cbDay depends on the cycle, and display has already set
    // it through cycleChanged.
    if (view)
        cbDay->setEnabled(false);
    loading_ = false;
    dirty_ = false;
    setMinimumWidth(560);
}

void PeriodicItemEditor::markDirty()
{
    if (!loading_)
        dirty_ = true;
}

// Restores loading_ to its former value instead of clearing it, so the constructor, which has set
// the flag already, stays silent after the call. dirty_ is left to the callers.
void PeriodicItemEditor::display(const PeriodDefinition &d)
{
    const bool was = loading_;
    loading_ = true;
    (d.ioType == u"2" ? rbPay : rbReceive)->setChecked(true);
    setWindowTitle(titleOf(d.ioType));
    edtClient->setText(d.clientName);
    cbCycle->setCurrentIndex(PeriodService::Cycles().indexOf(d.periodType));
    // No stored day differs from a stored 0: nullopt gives index -1 and an empty box, 0 gives the
    // month-end entry at 31, and 15 gives 14.
    const int day = d.inoutDay ? cbDay->findData(*d.inoutDay) : -1;
    cbDay->setCurrentIndex(day);
    cbPayType->setCurrentText(d.payType);
    edtMoney->setMoney(d.inoutMoney);
    edtDept->setText(d.deptId.isEmpty() ? QString() : DeptNameOf(db_, d.deptId));
    edtHandler->setText(d.busiuserId.isEmpty() ? QString() : UserNameOf(db_, d.busiuserId));
    cbSummary->setCurrentText(d.summary);
    edtNote->setPlainText(d.note);
    // Called directly because setCurrentIndex emits nothing when the index stays the same, and
    // cbDay could then keep the wrong enabled state.
    cycleChanged();
    loading_ = was;
}

// Starts from def_ so that the id and the picked partner, handler and department come through;
// only what the widgets hold is overwritten.
PeriodDefinition PeriodicItemEditor::gather() const
{
    PeriodDefinition d = def_;
    d.ioType = rbPay->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    d.periodType = cbCycle->currentText();
    // A day counts only for the monthly cycle, when cbDay is enabled. After a switch from 每月 to
    // another cycle the box may still show 15, but the result has no day.
    if (cbDay->isEnabled() && cbDay->currentIndex() >= 0)
        d.inoutDay = cbDay->currentData().toInt();
    else
        d.inoutDay.reset();
    d.payType = cbPayType->currentText().trimmed();
    d.inoutMoney = edtMoney->money();
    d.summary = cbSummary->currentText().trimmed();
    d.note = edtNote->toPlainText();
    return d;
}

// Meant for the time between construction and exec: it redraws the form from def_, so typed input
// not yet saved would be lost. Edit and View keep the stored kind.
void PeriodicItemEditor::preselectKind(const QString &kind)
{
    if (mode_ != Mode::New)
        return;
    def_.ioType = kind == u"2" ? QStringLiteral("2") : QStringLiteral("1");
    loading_ = true;
    display(def_);
    loading_ = false;
}

// Leaves def_.ioType alone; gather reads the kind from the radio buttons when saving.
void PeriodicItemEditor::kindChanged()
{
    if (mode_ == Mode::View)
        return;
    setWindowTitle(titleOf(rbPay->isChecked() ? QStringLiteral("2") : QStringLiteral("1")));
    markDirty();
}

void PeriodicItemEditor::cycleChanged()
{
    cbDay->setEnabled(mode_ != Mode::View && cbCycle->currentText() == u"每月");
    markDirty();
}

// True only after a successful save. The service gets the gathered copy, so a refused or failed
// attempt leaves def_, dirty_ and the widgets as they were, and the user can correct the input and
// try again.
bool PeriodicItemEditor::BtnSaveClick()
{
    if (mode_ == Mode::View)
        return false;
    PeriodDefinition d = gather();
    try {
        const PeriodService::Result r = PeriodService(db_).save(d);
        if (!r.ok()) {
            Notice(r.message, 0);
            switch (r.input) {
            case PeriodService::Input::Partner: edtClient->setFocus(); break;
            case PeriodService::Input::Summary: cbSummary->setFocus(); break;
            case PeriodService::Input::Cycle: cbCycle->setFocus(); break;
            case PeriodService::Input::None: break;
            }
            return false;
        }
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return false;
    }
    def_ = d;
    savedId_ = d.id;
    dirty_ = false;
    Notice(QStringLiteral("保存单据成功！"), 1);
    return true;
}

// Replacing def_ drops the old id and the picked partner, handler and department, so only the kind
// carries over to the next definition. Unsaved input blocks this, as the redraw would discard it.
void PeriodicItemEditor::BtnAddNewClick()
{
    if (dirty_) {
        Notice(QStringLiteral("当前数据还没有保存，请保存当前数据后再新增！"), 1);
        return;
    }
    PeriodDefinition fresh;
    fresh.ioType = rbPay->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    def_ = fresh;
    loading_ = true;
    display(def_);
    loading_ = false;
    dirty_ = false;
    edtClient->setFocus();
}

// A cancelled picker or a choice without an id changes nothing. Id and name are set together, so
// the form can't show one partner and save another.
void PeriodicItemEditor::BtnClientClick()
{
    if (mode_ == Mode::View)
        return;
    PartnerChoice c;
    if (!pickPartner(c) || c.id.isEmpty())
        return;
    def_.clientId = c.id;
    def_.clientName = c.name;
    edtClient->setText(c.name);
    markDirty();
}

// The handler's own department replaces the one shown, if the handler has one. Otherwise the
// department picked before stays, both in def_ and on the form.
void PeriodicItemEditor::BtnHandlerClick()
{
    if (mode_ == Mode::View)
        return;
    const StaffChoice c = pickStaff();
    if (c.isEmpty())
        return;
    def_.busiuserId = c.id;
    edtHandler->setText(c.userName);
    if (!c.deptId.isEmpty()) {
        def_.deptId = c.deptId;
        edtDept->setText(c.deptName);
    }
    markDirty();
}

// Changes the department alone, so one picked after the handler overrides the handler's own.
void PeriodicItemEditor::BtnDeptClick()
{
    if (mode_ == Mode::View)
        return;
    const TreeChoice c = pickDept();
    if (c.isEmpty())
        return;
    def_.deptId = c.key;
    edtDept->setText(c.caption);
    markDirty();
}
