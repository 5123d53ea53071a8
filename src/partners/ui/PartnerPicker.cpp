/*
 * Shows a searchable list of partners in a modal dialog and hands the chosen one back to the
 * caller. The Select functions at the end each create a dialog, and pick() runs setup() before
 * exec(), so the first rows are loaded when it opens. Each change of the search text runs a new
 * query through run(). BtnSelectClick() copies the row into choice_ and mobile_ and accepts, after
 * which the Select functions pass on the fields they promise.
 */
#include "PartnerPicker.h"

#include "PartnerEditor.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/ListGrid.h"
#include "partners/Partner.h"
#include "partners/PartnerService.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

PartnerPicker::PartnerPicker(Database &db, QWidget *parent)
    : DialogBase(parent), lblPrompt(new QLabel(QStringLiteral("请输入供应商名称或拼音码："), this)), edtSearch(new QLineEdit(this)),
      grid(new ListGrid(this)), model(new ListModel(db, this)), btnSelect(new QPushButton(QStringLiteral("选择(&S)"), this)),
      btnCancel(new QPushButton(QStringLiteral("取消(&C)"), this)), btnAdd(new QPushButton(QStringLiteral("新增(&A)"), this)),
      db_(db)
{
    // These supplier texts are the defaults. setup() replaces them for an empty type or for
    // customers and leaves them standing for any other type.
    setWindowTitle(QStringLiteral("选择供应商（生产厂家）"));
    edtSearch->setToolTip(QStringLiteral("不需要输全，支持模糊查询"));
    btnSelect->setDefault(true);
    auto *addMenu = new QMenu(this);
    actAddCustomer = addMenu->addAction(QStringLiteral("新增客户"));
    actAddSupplier = addMenu->addAction(QStringLiteral("新增供应商"));
    btnAdd->setMenu(addMenu);
    connect(actAddCustomer, &QAction::triggered, this, [this] { addPartner(Partner::kCustomer); });
    connect(actAddSupplier, &QAction::triggered, this, [this] { addPartner(Partner::kSupplier); });
    connect(btnSelect, &QPushButton::clicked, this, &PartnerPicker::BtnSelectClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &ListGrid::rowActivated, this, &PartnerPicker::BtnSelectClick);
    // Queries on every change of the text, with the type and salesperson setup() stored.
    // textChanged also fires when code sets the text, so setup() and addPartner() block the
    // signals around their own changes.
    connect(edtSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        run(PartnerService::PickerQuery(type_, busiuserId_, text));
    });
    grid->linkSearchBox(edtSearch);
    // Enter in the search box takes the current row (the default button).
    KeepOwnEnter(edtSearch);

    model->setColumns({ListColumn::recNo(), ListColumn::text(QStringLiteral("client_name"), QStringLiteral("供应商名称"), 200),
                       ListColumn::text(QStringLiteral("busiuser"), QStringLiteral("所属业务员"), 80),
                       ListColumn::text(QStringLiteral("linkman"), QStringLiteral("联系人"), 80),
                       ListColumn::text(QStringLiteral("telephone"), QStringLiteral("联系电话"), 110),
                       ListColumn::text(QStringLiteral("address"), QStringLiteral("地址"), 200)});
    // Odd record numbers light yellow, even ones white.
    model->setRowStyler([](const ListModel &, int row) -> std::optional<RowStyle> {
        // row counts from 0: row 0 is record 1 and gets yellow, row 1 is record 2 and gets white.
        return RowStyle{QColor(Qt::black), row % 2 == 0 ? QColor(255, 255, 172) : QColor(Qt::white)};
    });
    // A selected row takes its text colour from the palette's HighlightedText, so black is set
    // there too, to match the other rows.
    QPalette pal = grid->view()->palette();
    pal.setColor(QPalette::HighlightedText, Qt::black);
    grid->view()->setPalette(pal);

    auto *top = new QHBoxLayout;
    top->addWidget(lblPrompt);
    top->addWidget(edtSearch, 1);
    top->addWidget(btnSelect);
    top->addWidget(btnAdd);
    top->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(grid, 1);
    box->addWidget(new QLabel(QStringLiteral("双击记录或点击选择按钮，确认选择。查询条件支持模糊查询和拼音头查询。按 ↑ ↓箭头选择记录"), this));
    resize(760, 460);
}

void PartnerPicker::setup(const QString &type, const QString &busiuserId, bool allowAdding, const QString &search)
{
    // Stored before the first query because each later search reads them again.
    type_ = type;
    busiuserId_ = busiuserId;
    btnAdd->setEnabled(allowAdding);
    QString nameTitle = QStringLiteral("供应商名称");
    if (type.isEmpty()) {
        setWindowTitle(QStringLiteral("请选择往来单位"));
        lblPrompt->setText(QStringLiteral("请输入单位名称或拼音码:"));
        nameTitle = QStringLiteral("往来单位名称");
    } else if (type == Partner::kCustomer) {
        setWindowTitle(QStringLiteral("请选择客户"));
        lblPrompt->setText(QStringLiteral("请输入客户名称或拼音码:"));
        nameTitle = QStringLiteral("客户名称");
    }
    // Column 1 is client_name, after the record number at 0. The constructor has already set the
    // columns, so only the title changes with the type.
    model->setHeaderData(1, Qt::Horizontal, nameTitle);
    // The grid holds the model before the first rows arrive, so the first
    // partner is the current row and 选择 or Enter takes it at once.
    grid->setModel(model, kFormName);
    // Blocked so that setText() does not start a query of its own. The explicit run() below loads
    // the list once, also when search is empty and the text does not change.
    edtSearch->blockSignals(true);
    edtSearch->setText(search);
    edtSearch->blockSignals(false);
    run(PartnerService::PickerQuery(type_, busiuserId_, search));
    edtSearch->setFocus();
}

// Loads the rows and makes the first one current, so each search leaves something to take with
// Enter. An empty result sets no current row; an error shows its message and leaves the selection
// alone.
void PartnerPicker::run(const ListQuery &q)
{
    try {
        model->setQuery(q);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    if (model->rowCount() > 0)
        grid->view()->setCurrentIndex(model->index(0, 1));
}

void PartnerPicker::BtnSelectClick()
{
    const int row = grid->currentRow();
    // With no rows or no current row the dialog simply stays open.
    if (model->rowCount() == 0 || row < 0)
        return;
    auto v = [&](const char *field) { return model->value(row, QString::fromLatin1(field)).toString(); };
    // The values follow the order of PartnerChoice's members: id, name, telephone, address,
    // sendType, busiuserId. Reordering the struct would silently put them in the wrong fields, as
    // all are strings.
    choice_ = {model->keyAt(row), v("client_name"), v("telephone"), v("address"), v("send_type"), v("busiuser_id")};
    // Kept apart because PartnerChoice has no member for it; SelectPartnerWithDetails() joins it
    // to the telephone. Both are stored before accept() ends exec().
    mobile_ = v("mobilephone");
    accept();
}

void PartnerPicker::addPartner(const QString &type)
{
    PartnerEditor editor(db_, this);
    editor.prepare(type == Partner::kSupplier ? QStringLiteral("新增供应商资料") : QStringLiteral("新增客户资料"), type,
                   PartnerEditor::Mode::New);
    // Unchecked first and then disabled, so it can't be ticked while the editor is open.
    editor.chkContinue->setChecked(false);
    editor.chkContinue->setEnabled(false);
    if (editor.exec() != QDialog::Accepted)
        return;
    // Back to the whole list of the picker's type, so the new partner shows.
    edtSearch->blockSignals(true);
    edtSearch->clear();
    edtSearch->blockSignals(false);
    // The salesperson is left out of this one query, so a new partner of another salesperson can
    // appear. busiuserId_ itself is unchanged and limits the list again at the next search.
    run(PartnerService::PickerQuery(type_, QString(), QString()));
    // run() has made the first row current; this moves on to the new partner. With the focus on
    // the select button, it can be confirmed straight away.
    grid->selectKey(editor.partnerId());
    btnSelect->setFocus();
}

namespace {
// True only for an accepted dialog whose choice has an id, so callers can leave their output
// untouched on false.
bool pick(PartnerPicker &dlg, const QString &type, const QString &busiuserId, bool allowAdding,
          const QString &search = QString())
{
    dlg.setup(type, busiuserId, allowAdding, search);
    return dlg.exec() == QDialog::Accepted && !dlg.choice().id.isEmpty();
}
} // namespace

// On success only id, name and telephone are written; the other members of out keep what the
// caller had in them.
bool SelectPartnerOfType(QWidget *parent, Database &db, const QString &type, bool allowAdding, PartnerChoice &out)
{
    PartnerPicker dlg(db, parent);
    if (!pick(dlg, type, QString(), allowAdding))
        return false;
    const PartnerChoice c = dlg.choice();
    out.id = c.id;
    out.name = c.name;
    out.telephone = c.telephone;
    return true;
}

// busiuserId works both ways: it limits the list going in and takes the chosen partner's
// salesperson coming out. After a cancel, both it and out are unchanged.
bool SelectPartnerWithDetails(QWidget *parent, Database &db, const QString &type, QString &busiuserId,
                              bool allowAdding, PartnerChoice &out)
{
    PartnerPicker dlg(db, parent);
    if (!pick(dlg, type, busiuserId, allowAdding))
        return false;
    out = dlg.choice();
    const QString mobile = dlg.mobileOfChoice();
    // Mobile "138" and telephone "555" give "138/555". A mobile that is empty or only spaces
    // leaves the telephone as it was.
    if (!mobile.trimmed().isEmpty())
        out.telephone = mobile + u'/' + out.telephone;
    busiuserId = out.busiuserId;
    return true;
}

// The empty type and salesperson put no limit on the list, and search fills the box beforehand.
// Only id and name are written to out.
bool SelectAnyPartner(QWidget *parent, Database &db, bool allowAdding, PartnerChoice &out, const QString &search)
{
    PartnerPicker dlg(db, parent);
    if (!pick(dlg, QString(), QString(), allowAdding, search))
        return false;
    const PartnerChoice c = dlg.choice();
    out.id = c.id;
    out.name = c.name;
    return true;
}
