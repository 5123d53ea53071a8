/*
 * Lets the user pick one person from a list narrowed by department, by search text or by the
 * show-disabled box. SelectStaff creates the dialog, calls load() to fill the tree and the first
 * list, and then runs it modally. Every change of filter goes through run(), which remembers the
 * filter in last_ and reloads the model. Confirming copies the current row into choice_, which
 * SelectStaff hands back.
 */
#include "StaffPicker.h"

#include "EnterKey.h"
#include "ListGrid.h"
#include "TreeMaker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

StaffPicker::StaffPicker(Database &db, QWidget *parent)
    : DialogBase(parent), edtSearch(new QLineEdit(this)), tvDept(new QTreeWidget(this)), grid(new ListGrid(this)),
      chkShowDisabled(new QCheckBox(QStringLiteral("显示停用用户"), this)), model(new ListModel(db, this)), db_(db),
      maker_(new TreeMaker(this))
{
    setWindowTitle(QStringLiteral("请选择人员"));
    edtSearch->setToolTip(QStringLiteral("不需要输全，支持模糊查询"));
    auto *btnSelect = new QPushButton(QStringLiteral("选择(&S)"), this);
    auto *btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnSelect->setDefault(true);
    connect(btnSelect, &QPushButton::clicked, this, &StaffPicker::BtnSelectClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    tvDept->setHeaderHidden(true);
    maker_->TreeView = tvDept;
    // Must be set before load() builds the tree. Top-level departments get the folder icon;
    // levelOf() can tell them apart because the items are already in the tree when this runs.
    maker_->AfterAddNode = [this](TreeMaker &, QTreeWidgetItem *item, int) {
        item->setIcon(0, style()->standardIcon(TreeMaker::levelOf(item) == 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    };

    model->setColumns({ListColumn::recNo(), ListColumn::text(QStringLiteral("user_no"), QStringLiteral("人员编号"), 80, Qt::AlignHCenter),
                       ListColumn::text(QStringLiteral("user_name"), QStringLiteral("人员姓名"), 90),
                       ListColumn::text(QStringLiteral("dept_name"), QStringLiteral("所在部门"), 110),
                       ListColumn::text(QStringLiteral("job_role"), QStringLiteral("职务"), 90)});
    // Odd rows light yellow, even rows white.
    model->setRowStyler([](const ListModel &, int row) -> std::optional<RowStyle> {
        // Row indexes count from 0, so index 0, the first row on screen, is yellow and index 1 is
        // white.
        return RowStyle{QColor(Qt::black), row % 2 == 0 ? QColor(255, 255, 172) : QColor(Qt::white)};
    });
    // Keeps the text of the selected row black, like the black set by the row styler.
    QPalette pal = grid->view()->palette();
    pal.setColor(QPalette::HighlightedText, Qt::black);
    grid->view()->setPalette(pal);
    connect(grid, &ListGrid::rowActivated, this, &StaffPicker::BtnSelectClick);
    connect(tvDept, &QTreeWidget::currentItemChanged, this, &StaffPicker::deptChanged);
    connect(edtSearch, &QLineEdit::textChanged, this, &StaffPicker::searchChanged);
    // Starts from last_ so that the department, search text and job role in force survive the
    // switch; only showDisabled changes.
    connect(chkShowDisabled, &QCheckBox::toggled, this, [this](bool on) {
        StaffFilter f = last_;
        f.showDisabled = on;
        run(f);
    });
    grid->linkSearchBox(edtSearch);
    // Enter in the search box takes the current row (the default button).
    KeepOwnEnter(edtSearch);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请输入人员姓名或拼音码："), this));
    top->addWidget(edtSearch, 1);
    top->addWidget(btnSelect);
    top->addWidget(btnCancel);
    auto *split = new QSplitter(this);
    split->addWidget(tvDept);
    split->addWidget(grid);
    split->setStretchFactor(1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral(" 双击记录或点击选择按钮，确认选择。按 ↑ ↓箭头快速选择记录"), this), 1);
    bottom->addWidget(chkShowDisabled);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(split, 1);
    box->addLayout(bottom);
    resize(680, 440);
}

// Call once before exec(). If the departments cannot be read, the user is told and the load goes
// on, so the staff list can still be searched. The job role is put only into this first filter; a
// later search or department choice builds a new one without it.
void StaffPicker::load(const QString &jobRole, const QString &search)
{
    try {
        maker_->Rows = LoadTreeRows(db_, kDeptTreeSql, QStringLiteral("id"), QStringLiteral("parent_deptid"),
                                    QStringLiteral("dept_name"));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    // A change of current item during the build would reach deptChanged() and run a query before
    // the grid has its model.
    tvDept->blockSignals(true);
    maker_->MakeTree(QStringLiteral("0"));
    tvDept->blockSignals(false);
    // The grid holds the model before the first rows arrive, so the first
    // person is the current row and 选择 or Enter takes it at once.
    grid->setModel(model, kFormName);
    StaffFilter f;
    f.jobRole = jobRole;
    if (!search.isEmpty()) {
        // Without the block, setText would set off searchChanged(), which runs a query lacking the
        // job role, and run(f) below would then query a second time.
        edtSearch->blockSignals(true);
        edtSearch->setText(search);
        edtSearch->blockSignals(false);
        f.mode = StaffFilter::Mode::Search;
        f.text = search;
    }
    run(f);
    edtSearch->setFocus();
}

// The filter is remembered before the query, so after a failure the checkbox handler still starts
// from the latest request. On failure the user sees the message and no row is made current.
void StaffPicker::run(const StaffFilter &filter)
{
    last_ = filter;
    try {
        model->setQuery(StaffListQuery(filter));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // Column 0 is the record number, so the current cell goes to column 1, the staff number. An
    // empty list has no row to select.
    if (model->rowCount() > 0)
        grid->view()->setCurrentIndex(model->index(0, 1));
}

// Lists the staff of the chosen node. A top-level node leaves deptId empty, while a deeper one
// gives its key. The text in the search box is neither used nor cleared.
void StaffPicker::deptChanged()
{
    QTreeWidgetItem *item = tvDept->currentItem();
    if (!item)
        return;
    StaffFilter f;
    f.mode = StaffFilter::Mode::Department;
    f.showDisabled = chkShowDisabled->isChecked();
    if (item->parent()) {
        try {
            // keyOf() throws for an item it has no key for; the list then stays as it is.
            f.deptId = maker_->keyOf(item);
        } catch (const TreeError &) {
            return;
        }
    }
    run(f);
}

// Runs on each change of the text and ignores the department selected in the tree. Clearing the
// box also runs a query, in search mode with an empty text.
void StaffPicker::searchChanged()
{
    StaffFilter f;
    f.mode = StaffFilter::Mode::Search;
    f.text = edtSearch->text();
    f.showDisabled = chkShowDisabled->isChecked();
    run(f);
}

// Also called when a grid row is activated. With no rows or no current row the dialog stays open
// and choice_ is untouched.
void StaffPicker::BtnSelectClick()
{
    const int row = grid->currentRow();
    if (model->rowCount() == 0 || row < 0)
        return;
    // The values fill StaffChoice by position, so their order must match its fields: id, name,
    // department id, department name.
    choice_ = {model->keyAt(row), model->value(row, QStringLiteral("user_name")).toString(),
               model->value(row, QStringLiteral("dept_id")).toString(), model->value(row, QStringLiteral("dept_name")).toString()};
    accept();
}

// The dialog lives only for this call, so the choice is returned by value.
StaffChoice SelectStaff(QWidget *parent, Database &db, const QString &jobRole, const QString &search)
{
    StaffPicker dlg(db, parent);
    dlg.load(jobRole, search);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.choice();
}
