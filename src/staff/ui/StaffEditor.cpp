/*
 * Shows one StaffMember on a three-page form and writes the form back through StaffService.
 * openNew and openEdit fetch a record and hand it to display, which stores it in current_ and
 * fills the inputs; BtnSaveClick has collect lay the inputs over a copy of current_ and saves
 * that. Values without an input of their own, such as the id and the department id, therefore
 * travel in current_. A failed or refused save leaves the dialog open with its inputs intact.
 */
#include "StaffEditor.h"

#include "staff/StaffService.h"

#include "data/Lookups.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/TreePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// A date input that may stay blank: its lowest date shows as nothing.
const QDate kBlankDate(1900, 1, 1);

QDateEdit *dateEdit(QWidget *parent)
{
    auto *e = new QDateEdit(parent);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    // QDateEdit shows its special text just at the minimum date, so the minimum has to be
    // kBlankDate itself. The text is a space because an empty one switches the feature off.
    e->setMinimumDate(kBlankDate);
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(kBlankDate);
    return e;
}

// An invalid date is stored as kBlankDate, which dateOf turns back into an invalid QDate, so a
// missing date survives loading and saving unchanged.
void setDate(QDateEdit *e, QDate d)
{
    e->setDate(d.isValid() ? d : kBlankDate);
}

QDate dateOf(const QDateEdit *e)
{
    return e->date() == kBlankDate ? QDate() : e->date();
}

QComboBox *pickList(Database &db, const QString &domain, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    // The blank entry at index 0 is the one setText falls back to for text that is not in the
    // list.
    c->addItem(QString());
    try {
        c->addItems(RefcodeValues(db, domain));
    } catch (const DbError &) {
        // An empty list still takes typed text.
    }
    return c;
}

// Keeps a stored value that the list does not offer: with no match the index goes to 0 and the
// text is then put into the edit part, where collect reads it with currentText. The index must be
// set first, since changing it overwrites the edit text.
void setText(QComboBox *c, const QString &text)
{
    c->setCurrentIndex(c->findText(text) >= 0 ? c->findText(text) : 0);
    c->setEditText(text);
}
} // namespace

StaffEditor::StaffEditor(Database &db, QWidget *parent) : DialogBase(parent), db_(db)
{
    setWindowTitle(QStringLiteral("人员基本信息"));
    pages = new QTabWidget(this);

    auto *basic = new QWidget(pages);
    edtUserNo = new QLineEdit(basic);
    edtUserNo->setMaxLength(50);
    edtUserName = new QLineEdit(basic);
    edtUserName->setMaxLength(100);
    cbGender = new QComboBox(basic);
    // display sets the index by number, so this order matters: 0 is 男, 1 is 女.
    cbGender->addItems({QStringLiteral("男"), QStringLiteral("女")});
    dtpBirthday = dateEdit(basic);
    dtpFarmday = dateEdit(basic);
    cbJobRole = pickList(db, QStringLiteral("职务"), basic);
    edtDept = new QLineEdit(basic);
    // The department is kept as an id in current_.deptId and this input shows its name only, so it
    // changes through the picker and not by typing.
    edtDept->setReadOnly(true);
    OpenPickerOnRequest(edtDept, [this] { BtnDeptClick(); });
    btnDept = new QPushButton(QStringLiteral("..."), basic);
    btnDept->setToolTip(QStringLiteral("选择用户所属部门"));
    btnDept->setFixedWidth(28);
    edtAbode = new QLineEdit(basic);
    edtCardNo = new QLineEdit(basic);
    edtCardNo->setMaxLength(18);
    edtOtherPhone = new QLineEdit(basic);
    edtMobilePhone = new QLineEdit(basic);
    chkLeft = new QCheckBox(QStringLiteral("是否离职"), basic);
    edtTag = new QLineEdit(basic);
    edtTag->setValidator(new QIntValidator(0, 999999, edtTag));
    auto *dept = new QHBoxLayout;
    dept->addWidget(edtDept, 1);
    dept->addWidget(btnDept);
    auto *f1 = new QFormLayout(basic);
    f1->addRow(QStringLiteral("人员编号"), edtUserNo);
    f1->addRow(QStringLiteral("姓    名"), edtUserName);
    f1->addRow(QStringLiteral("性    别"), cbGender);
    f1->addRow(QStringLiteral("出生年月"), dtpBirthday);
    f1->addRow(QStringLiteral("农历生日"), dtpFarmday);
    f1->addRow(QStringLiteral("职    务"), cbJobRole);
    f1->addRow(QStringLiteral("所属部门"), dept);
    f1->addRow(QStringLiteral("现 住 址"), edtAbode);
    f1->addRow(QStringLiteral("身份证号"), edtCardNo);
    f1->addRow(QStringLiteral("联系电话"), edtOtherPhone);
    f1->addRow(QStringLiteral("手    机"), edtMobilePhone);
    f1->addRow(QString(), chkLeft);
    f1->addRow(QStringLiteral("排序码"), edtTag);
    pages->addTab(basic, QStringLiteral(" 基本信息 "));

    auto *home = new QWidget(pages);
    edtNationState = new QLineEdit(home);
    edtAddress = new QLineEdit(home);
    edtPostCode = new QLineEdit(home);
    edtPostCode->setMaxLength(6);
    edtHomePhone = new QLineEdit(home);
    auto *f2 = new QFormLayout(home);
    f2->addRow(QStringLiteral("籍    贯"), edtNationState);
    f2->addRow(QStringLiteral("家庭住址"), edtAddress);
    f2->addRow(QStringLiteral("邮政编码"), edtPostCode);
    f2->addRow(QStringLiteral("联系电话"), edtHomePhone);
    pages->addTab(home, QStringLiteral(" 家庭信息 "));

    auto *extra = new QWidget(pages);
    cbPolity = pickList(db, QStringLiteral("政治面貌"), extra);
    dtpComein = dateEdit(extra);
    cbCulture = pickList(db, QStringLiteral("文化程度"), extra);
    cbMarriage = pickList(db, QStringLiteral("婚姻状况"), extra);
    edtFinishSchool = new QLineEdit(extra);
    edtNote = new QLineEdit(extra);
    auto *f3 = new QFormLayout(extra);
    f3->addRow(QStringLiteral("政治面貌"), cbPolity);
    f3->addRow(QStringLiteral("入职时间"), dtpComein);
    f3->addRow(QStringLiteral("文化程度"), cbCulture);
    f3->addRow(QStringLiteral("婚姻状况"), cbMarriage);
    f3->addRow(QStringLiteral("毕业学校"), edtFinishSchool);
    f3->addRow(QStringLiteral("备    注"), edtNote);
    pages->addTab(extra, QStringLiteral(" 附加信息 "));

    chkContinue = new QCheckBox(QStringLiteral("保存后继续新增人员"), this);
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setDefault(true); // Enter on the last input saves
    connect(btnSave, &QPushButton::clicked, this, &StaffEditor::BtnSaveClick);
    connect(btnDept, &QPushButton::clicked, this, &StaffEditor::BtnDeptClick);
    // Fires when the name input loses focus or Enter is pressed in it, which is when UserNameExit
    // may propose a number.
    connect(edtUserName, &QLineEdit::editingFinished, this, &StaffEditor::UserNameExit);

    auto *heading = new QLabel(QStringLiteral("人员信息：包括用户信息、基本情况、联系方式等"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkContinue);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    auto *box = new QVBoxLayout(this);
    box->addWidget(heading);
    box->addWidget(pages, 1);
    box->addLayout(buttons);
    box->setSizeConstraint(QLayout::SetFixedSize); // the dialog cannot be resized
}

// Fills every input from the record, so nothing of a previously shown member remains when the
// dialog goes on to the next new one.
void StaffEditor::display(const StaffMember &m)
{
    // collect starts from this copy, so it must be the record now on show, or a save would carry
    // another member's id.
    current_ = m;
    edtUserNo->setText(m.userNo);
    // The administrator's number is what makes him the administrator.
    edtUserNo->setReadOnly(IsAdminOperator(m.userNo) && !m.id.isEmpty());
    edtUserName->setText(m.userName);
    cbGender->setCurrentIndex(m.gender == u"女" ? 1 : 0);
    setDate(dtpBirthday, m.birthday);
    setDate(dtpFarmday, m.farmday);
    setText(cbJobRole, m.jobRole);
    // If the name cannot be read the input stays blank, but current_.deptId still holds the id and
    // a save keeps the department.
    try {
        edtDept->setText(DeptNameOf(db_, m.deptId));
    } catch (const DbError &) {
        edtDept->clear();
    }
    edtAbode->setText(m.abode);
    edtCardNo->setText(m.cardNo);
    edtOtherPhone->setText(m.otherPhone);
    edtMobilePhone->setText(m.mobilePhone);
    // The box means "has left" while isvalid means the opposite: "0" ticks it, and collect writes
    // "0" for a ticked box.
    chkLeft->setChecked(m.isvalid == u"0");
    // A null sort number shows as blank and not as 0; collect turns blank back into a null
    // QVariant.
    edtTag->setText(m.tag.isValid() && !m.tag.isNull() ? QString::number(m.tag.toInt()) : QString());
    edtNationState->setText(m.nationState);
    edtAddress->setText(m.address);
    edtPostCode->setText(m.postCode);
    edtHomePhone->setText(m.homePhone);
    setText(cbPolity, m.polityThings);
    setDate(dtpComein, m.comeinDate);
    setText(cbCulture, m.culture);
    setText(cbMarriage, m.marriage);
    edtFinishSchool->setText(m.finishSchool);
    edtNote->setText(m.note);
    pages->setCurrentIndex(0);
    edtUserName->setFocus();
}

// Inputs overwrite a copy of current_. The department name is not read back, because deptId is
// already in the copy.
StaffMember StaffEditor::collect() const
{
    StaffMember m = current_;
    m.userNo = edtUserNo->text();
    m.userName = edtUserName->text();
    m.gender = cbGender->currentText();
    m.birthday = dateOf(dtpBirthday);
    m.farmday = dateOf(dtpFarmday);
    m.jobRole = cbJobRole->currentText().trimmed();
    m.abode = edtAbode->text();
    m.cardNo = edtCardNo->text().trimmed();
    m.otherPhone = edtOtherPhone->text();
    m.mobilePhone = edtMobilePhone->text();
    m.isvalid = chkLeft->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    // Blank gives an empty QVariant, "0" gives 0 and "12" gives 12, so "no number" and zero stay
    // apart.
    m.tag = edtTag->text().trimmed().isEmpty() ? QVariant() : QVariant(edtTag->text().toInt());
    m.nationState = edtNationState->text();
    m.address = edtAddress->text();
    m.postCode = edtPostCode->text().trimmed();
    m.homePhone = edtHomePhone->text();
    m.polityThings = cbPolity->currentText().trimmed();
    m.comeinDate = dateOf(dtpComein);
    m.culture = cbCulture->currentText().trimmed();
    m.marriage = cbMarriage->currentText().trimmed();
    m.finishSchool = edtFinishSchool->text();
    m.note = edtNote->text();
    return m;
}

// Leaves the tick of chkContinue as it is, so a run of new members goes on until the user clears
// it.
void StaffEditor::openNew(const QString &deptId, int tag)
{
    chkContinue->setEnabled(true);
    display(StaffService(db_).newStaff(deptId, tag));
}

// Returns false both when the read fails and when no row has this id; the form is not touched in
// either case.
bool StaffEditor::openEdit(const QString &id)
{
    std::optional<StaffMember> m;
    try {
        m = StaffService(db_).staff(id);
    } catch (const DbError &) {
        return false;
    }
    if (!m)
        return false;
    chkContinue->setChecked(false);
    // BtnSaveClick continues with a new member only if the box is enabled and ticked, so an edit
    // ends with its first successful save.
    chkContinue->setEnabled(false);
    display(*m);
    return true;
}

// Fills a blank number only, so one that was typed or loaded is never replaced. The read-only test
// keeps the administrator's locked number out of it.
void StaffEditor::UserNameExit()
{
    if (edtUserNo->text().trimmed().isEmpty() && !edtUserNo->isReadOnly())
        edtUserNo->setText(StaffService::PinyinUserNo(edtUserName->text()));
}

void StaffEditor::BtnDeptClick()
{
    const TreeChoice c = SelectFromTree(this, db_, QStringLiteral("选择所属部门"), QStringLiteral("0"),
                                        QStringLiteral("dept_name"), QStringLiteral("id"), QStringLiteral("parent_deptid"),
                                        QStringLiteral("SELECT * FROM deptinfo ORDER BY tag, id"), QString());
    if (c.isEmpty())
        return;
    // Typed values go into current_ along with the new department. display is not run, so the
    // inputs keep what the user entered.
    current_ = collect();
    current_.deptId = c.key;
    edtDept->setText(c.caption);
}

// Returns true once the record is saved, whether the dialog then closes or moves on to the next
// new member.
bool StaffEditor::BtnSaveClick()
{
    StaffMember m = collect();
    StaffService::Result r;
    try {
        r = StaffService(db_).saveStaff(m);
    } catch (const DbError &) {
        Notice(QStringLiteral("保存人员数据失败！"), 0);
        return false;
    }
    if (!r.ok()) {
        Notice(r.message, 1);
        // The fields a refusal can point to are all on the first page, which must be in front
        // before one takes the focus. "user_name" and "dept_id" have their own input; any other
        // field name leads to the number.
        pages->setCurrentIndex(0);
        (r.field == u"user_name" ? edtUserName : r.field == u"dept_id" ? edtDept : edtUserNo)->setFocus();
        return false;
    }
    // Set before the form may be refilled, so the opener learns of a save even if the user later
    // cancels the next new member.
    savedId_ = m.id;
    Notice(QStringLiteral("保存人员数据成功！"));
    if (chkContinue->isEnabled() && chkContinue->isChecked()) {
        // The next form keeps the department and counts the sort number up: after 7 comes 8, and
        // after a blank one comes 1, as an empty QVariant reads as 0.
        openNew(m.deptId, m.tag.toInt() + 1);
        return true;
    }
    accept();
    return true;
}
