/*
 * Builds the advanced voucher search window and turns its fields into an SQL condition. The
 * constructor fills the boxes from the database and copes with failed reads, so the window opens
 * even when a lookup cannot be loaded. The picker methods keep the chosen ids in members beside
 * the captions on screen. On 查询, input() gathers the fields and ids, BuildVoucherCondition turns
 * them into condition_, and the dialog is accepted. The reference date and period end day are
 * fixed at construction, so the period shown is worked out from the same values as the query.
 */
#include "QueryConditionDialog.h"

#include "DateBox.h"
#include "PickerField.h"
#include "StaffPicker.h"
#include "TreePicker.h"

#include "data/Lookups.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// First entry of the choice boxes made here. Except for the account and flow boxes, input() passes
// this text on as it stands.
const QString kAll = QStringLiteral("全部");

// Makes a combo box from one dictionary list. If the lookup throws, nothing has been added yet, so
// the box ends up with 全部 as its one entry and stays usable.
QComboBox *dictionaryBox(QWidget *parent, Database &db, const QString &domain, bool editable)
{
    auto *cb = new QComboBox(parent);
    cb->setEditable(editable);
    try {
        cb->addItems(FillRefcodeList(db, domain, true));
    } catch (const DbError &) {
        cb->addItem(kAll);
    }
    return cb;
}
} // namespace

QueryConditionDialog::QueryConditionDialog(Database &db, QWidget *parent, QDate today) : DialogBase(parent), db_(db), today_(today)
{
    setWindowTitle(QStringLiteral("高级查询"));
    // A failed option read falls back to 0, and that value then serves both the period caption and
    // the final query.
    try {
        periodEndDay_ = PeriodEndDayOption(db_);
    } catch (const DbError &) {
        periodEndDay_ = 0;
    }

    // Date choice
    rbMonth = new QRadioButton(QStringLiteral("按年月"), this);
    rbRange = new QRadioButton(QStringLiteral("按时间段"), this);
    // The period is worked out here just for the caption; BuildVoucherCondition gets today_ and
    // periodEndDay_ again later, so neither may change in between.
    const Period p = CurrentQueryPeriod(today_, periodEndDay_);
    rbPeriod = new QRadioButton(QStringLiteral("本期      %1 ~ %2")
                                    .arg(Database::toDbText(p.first), Database::toDbText(p.last)),
                                this);
    rbYear = new QRadioButton(QStringLiteral("本年"), this);
    // Checked before the toggled signals are connected, so the slot does not run for it; the call
    // at the end of the constructor sets the first enabled state.
    rbMonth->setChecked(true);
    cbYear = new QComboBox(this);
    for (int y = 2000; y <= 2050; ++y)
        cbYear->addItem(QString::number(y), y);
    // findData gives -1 for a year outside 2000 to 2050, and qMax turns that into index 0: a clock
    // set to 2051 starts the box at 2000.
    cbYear->setCurrentIndex(qMax(0, cbYear->findData(today_.year())));
    cbMonth = new QComboBox(this);
    for (int m = 1; m <= 12; ++m)
        cbMonth->addItem(QString::number(m), m);
    // Indexes count from 0, so July, month 7, is index 6.
    cbMonth->setCurrentIndex(today_.month() - 1);
    dtFrom = NewDateBox(QDate(today_.year(), today_.month(), 1), this);
    // Last day of the current month, found by stepping to the first of the next month and back one
    // day: 2024-02-01 becomes 2024-03-01, then 2024-02-29.
    dtTo = NewDateBox(QDate(today_.year(), today_.month(), 1).addMonths(1).addDays(-1), this);
    // The four buttons share one parent, which makes them exclusive. One switch toggles two of
    // them, so the slot runs twice; it just reads the button states, so that does no harm.
    for (QRadioButton *rb : {rbMonth, rbRange, rbPeriod, rbYear})
        connect(rb, &QRadioButton::toggled, this, &QueryConditionDialog::dateChoiceChanged);

    // Conditions
    cbAccount = new QComboBox(this);
    // The account is passed on by id, and the empty id stands for all accounts.
    cbAccount->addItem(kAll, QString());
    try {
        for (const auto &[id, name] : QueryAccountChoices(db_))
            cbAccount->addItem(name, id);
    } catch (const DbError &) {
    }
    cbWord = dictionaryBox(this, db_, QStringLiteral("凭证字"), false);
    cbSummary = dictionaryBox(this, db_, QStringLiteral("常用摘要"), true);
    cbFlow = new QComboBox(this);
    // input() reads this box by position, so the order must stay: 0 all, 1 in, 2 out.
    cbFlow->addItems({kAll, QStringLiteral("借(收入)"), QStringLiteral("贷(支出)")});
    cbPayType = dictionaryBox(this, db_, QStringLiteral("结算方式"), false);
    cbProject = dictionaryBox(this, db_, QStringLiteral("核算项目"), true);
    cbSubject = dictionaryBox(this, db_, QStringLiteral("辅助科目"), true);
    edtChargeType = new QLineEdit(this);
    edtHandler = new QLineEdit(this);
    edtDept = new QLineEdit(this);
    edtClient = new QLineEdit(this);
    // These three boxes stand for an id held in a member, so free typing would part the text from
    // the id. The subject box stays editable because its text is itself the value.
    for (QLineEdit *e : {edtHandler, edtDept, edtClient})
        e->setReadOnly(true);
    OpenPickerOnRequest(edtHandler, [this] { chooseHandler(); });
    OpenPickerOnRequest(edtDept, [this] { chooseDept(); });
    OpenPickerOnRequest(edtClient, [this] { chooseClient(); });

    // Puts an edit box and its "…" button in one row. The button calls the same method as a double
    // click or key on the box, so both ways give the same result.
    auto picker = [this](QLineEdit *edit, const QString &hint, void (QueryConditionDialog::*slot)()) {
        auto *row = new QHBoxLayout;
        auto *btn = new QToolButton(this);
        btn->setText(QStringLiteral("…"));
        btn->setToolTip(hint);
        connect(btn, &QToolButton::clicked, this, slot);
        row->addWidget(edit, 1);
        row->addWidget(btn);
        return row;
    };

    auto *dates = new QGridLayout;
    dates->addWidget(rbMonth, 0, 0);
    dates->addWidget(cbYear, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("年"), this), 0, 2);
    dates->addWidget(cbMonth, 0, 3);
    dates->addWidget(new QLabel(QStringLiteral("月"), this), 0, 4);
    dates->addWidget(rbRange, 1, 0);
    dates->addWidget(dtFrom, 1, 1);
    dates->addWidget(new QLabel(QStringLiteral("至"), this), 1, 2);
    dates->addWidget(dtTo, 1, 3, 1, 2);
    dates->addWidget(rbPeriod, 2, 0, 1, 5);
    dates->addWidget(rbYear, 3, 0, 1, 5);

    auto *group = new QGroupBox(QStringLiteral(" 查询条件 "), this);
    auto *form = new QGridLayout(group);
    int r = 0;
    // Adds a caption and its field on row r and moves r on. The field may be a widget or a layout
    // such as picker() returns; the choice is made at compile time because each add call accepts
    // just one of the two kinds.
    auto add = [&](const QString &caption, auto *what) {
        form->addWidget(new QLabel(caption, group), r, 0);
        if constexpr (std::is_base_of_v<QLayout, std::remove_pointer_t<decltype(what)>>)
            form->addLayout(what, r, 1);
        else
            form->addWidget(what, r, 1);
        ++r;
    };
    add(QStringLiteral("账户名称："), cbAccount);
    // Placed by hand since the caption must sit at the top of the four-row date block. Caption and
    // block share r, which goes up only after the second use.
    form->addWidget(new QLabel(QStringLiteral("发生日期："), group), r, 0, Qt::AlignTop);
    form->addLayout(dates, r++, 1);
    add(QStringLiteral("凭 证 字："), cbWord);
    add(QStringLiteral("摘    要："), cbSummary);
    add(QStringLiteral("对方科目："), picker(edtChargeType, QStringLiteral("选择收支科目"), &QueryConditionDialog::chooseChargeType));
    add(QStringLiteral("流    向："), cbFlow);
    add(QStringLiteral("结算方式："), cbPayType);
    add(QStringLiteral("核算项目："), cbProject);
    add(QStringLiteral("辅助科目："), cbSubject);
    add(QStringLiteral("经 手 人："), picker(edtHandler, QStringLiteral("选择经手人"), &QueryConditionDialog::chooseHandler));
    add(QStringLiteral("部    门："), picker(edtDept, QStringLiteral("选择部门"), &QueryConditionDialog::chooseDept));
    add(QStringLiteral("对方单位："), picker(edtClient, QStringLiteral("选择对方单位"), &QueryConditionDialog::chooseClient));

    auto *btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), this);
    auto *btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnQuery->setDefault(true);
    connect(btnQuery, &QPushButton::clicked, this, &QueryConditionDialog::BtnQueryClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnQuery);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(group);
    box->addLayout(buttons);
    dateChoiceChanged();
}

// Only the inputs of the chosen date mode can be edited. With 本期 or 本年 all four are disabled, as
// those ranges follow from the reference date.
void QueryConditionDialog::dateChoiceChanged()
{
    cbYear->setEnabled(rbMonth->isChecked());
    cbMonth->setEnabled(rbMonth->isChecked());
    dtFrom->setEnabled(rbRange->isChecked());
    dtTo->setEnabled(rbRange->isChecked());
}

// Takes a snapshot of every field, including those of date modes not chosen; dateChoice tells
// which of them count. By month is the result when none of the other three buttons is checked.
VoucherQueryInput QueryConditionDialog::input() const
{
    VoucherQueryInput in;
    in.dateChoice = rbRange->isChecked() ? DateChoice::ByRange
        : rbPeriod->isChecked()          ? DateChoice::CurrentPeriod
        : rbYear->isChecked()            ? DateChoice::CurrentYear
                                         : DateChoice::ByMonth;
    in.year = cbYear->currentData().toInt();
    in.month = cbMonth->currentData().toInt();
    in.from = dtFrom->date();
    in.to = dtTo->date();
    in.accountId = cbAccount->currentData().toString();
    in.voucherWord = cbWord->currentText();
    in.summary = cbSummary->currentText();
    in.subject = edtChargeType->text();
    in.payType = cbPayType->currentText();
    in.project = cbProject->currentText();
    in.auxSubject = cbSubject->currentText();
    in.flow = cbFlow->currentIndex() == 1 ? FlowChoice::In : cbFlow->currentIndex() == 2 ? FlowChoice::Out : FlowChoice::All;
    // The ids come from the last pick, not from the text in the boxes.
    in.handlerId = handlerId_;
    in.deptId = deptId_;
    in.clientId = clientId_;
    return in;
}

// The condition must be stored before accept(), since the caller reads condition() once the dialog
// has closed. Cancelling leaves condition_ as it was.
void QueryConditionDialog::BtnQueryClick()
{
    condition_ = BuildVoucherCondition(input(), today_, periodEndDay_);
    accept();
}

// Id and name are replaced together. SelectStaff returns an empty choice when cancelled, so
// cancelling also clears an earlier handler.
void QueryConditionDialog::chooseHandler()
{
    const StaffChoice c = SelectStaff(this, db_);
    handlerId_ = c.id;
    edtHandler->setText(c.userName);
}

void QueryConditionDialog::chooseDept()
{
    const TreeChoice c = SelectDepartment(this, db_);
    deptId_ = c.key;
    edtDept->setText(c.caption);
}

// Does nothing until the owner has set pickPartner. An empty id, the sign of a cancel, clears both
// the stored id and the box, whatever name came with it.
void QueryConditionDialog::chooseClient()
{
    if (!pickPartner)
        return;
    const auto [id, name] = pickPartner(this);
    clientId_ = id;
    edtClient->setText(id.isEmpty() ? QString() : name);
}

// Needs pickSubject to be set. The returned text replaces whatever was typed, and an empty return
// empties the box.
void QueryConditionDialog::chooseChargeType()
{
    if (!pickSubject)
        return;
    edtChargeType->setText(pickSubject(this));
}

