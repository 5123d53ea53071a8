#include "DepartmentEditor.h"

#include "staff/StaffService.h"

#include "framework/ui/Notice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DepartmentEditor::DepartmentEditor(Database &db, QWidget *parent)
    : DialogBase(parent), edtName(new QLineEdit(this)), cbParent(new QComboBox(this)), edtTag(new QLineEdit(this)),
      cbType(new QComboBox(this)), edtNote(new QLineEdit(this)), chkContinue(new QCheckBox(QStringLiteral("连续新增"), this)),
      btnSave(new QPushButton(QStringLiteral("保存(&S)"), this)), db_(db)
{
    setWindowTitle(QStringLiteral("部门信息"));
    btnSave->setDefault(true); // Enter on the last input saves
    edtName->setMaxLength(100);
    edtTag->setValidator(new QIntValidator(0, 999999, edtTag));
    cbType->addItem(QString(), QString());
    const char *types[] = {"销售部门", "行政部门", "终端门店", "其他"};
    for (int i = 0; i < 4; ++i)
        cbType->addItem(QString::fromUtf8(types[i]), QString::number(i + 1));
    auto *btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    connect(btnSave, &QPushButton::clicked, this, &DepartmentEditor::BtnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *heading = new QLabel(QStringLiteral("部门基本信息"), this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("部门名称："), edtName);
    form->addRow(QStringLiteral("上级部门："), cbParent);
    form->addRow(QStringLiteral("部门顺序："), edtTag);
    form->addRow(QStringLiteral("部门类型："), cbType);
    form->addRow(QStringLiteral("备注："), edtNote);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkContinue);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(heading);
    box->addLayout(form);
    box->addLayout(buttons);
    resize(380, height());
}

void DepartmentEditor::fillParents()
{
    cbParent->clear();
    cbParent->addItem(QString(), QStringLiteral("0"));
    for (const StaffService::DeptChoice &c : StaffService(db_).departmentChoices())
        cbParent->addItem(c.name, c.id);
}

void DepartmentEditor::display(const Department &d)
{
    loaded_ = d;
    fillParents();
    edtName->setText(d.name);
    cbParent->setCurrentIndex(std::max(0, cbParent->findData(d.parentId)));
    edtTag->setText(d.tag.isNull() || !d.tag.isValid() ? QString() : QString::number(d.tag.toInt()));
    cbType->setCurrentIndex(std::max(0, cbType->findData(d.type)));
    edtNote->setText(d.note);
    loaded_ = collect(); // what the inputs show is the unchanged state
    edtName->setFocus();
}

void DepartmentEditor::openNew(const QString &parentId, const QString &type)
{
    setWindowTitle(QStringLiteral("新增部门"));
    chkContinue->setVisible(true);
    display(StaffService(db_).newDepartment(parentId, type));
}

bool DepartmentEditor::openEdit(const QString &id)
{
    setWindowTitle(QStringLiteral("修改部门信息"));
    chkContinue->setVisible(false);
    chkContinue->setChecked(false);
    const std::optional<Department> d = StaffService(db_).department(id);
    if (!d)
        return false;
    display(*d);
    return true;
}

Department DepartmentEditor::collect() const
{
    Department d = loaded_;
    d.name = edtName->text();
    d.parentId = cbParent->currentData().toString();
    d.tag = edtTag->text().trimmed().isEmpty() ? QVariant() : QVariant(edtTag->text().toInt());
    d.type = cbType->currentData().toString();
    d.note = edtNote->text();
    return d;
}

bool DepartmentEditor::BtnSaveClick()
{
    Department d = collect();
    if (d == loaded_) {
        Notice(QStringLiteral("您没有修改数据，请修改后再保存数据！"), 2);
        return false;
    }
    StaffService::Result r;
    try {
        r = StaffService(db_).saveDepartment(d);
    } catch (const DbError &) {
        Notice(QStringLiteral("保存数据失败，请与系统管理员联系！"), 0);
        return false;
    }
    if (!r.ok()) {
        Notice(r.message, 2);
        (r.field == u"dept_name" ? static_cast<QWidget *>(edtName) : cbParent)->setFocus();
        return false;
    }
    savedId_ = d.id;
    Notice(QStringLiteral("保存部门信息成功！"));
    if (!chkContinue->isHidden() && chkContinue->isChecked()) {
        display(StaffService(db_).newDepartment(d.parentId, d.type));
        return true;
    }
    accept();
    return true;
}
