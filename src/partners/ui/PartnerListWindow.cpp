/*
 * Builds the partner list window and carries out its commands. The constructor wires toolbar,
 * menus, grid and filter panel to the methods below, then loads the list unfiltered. Commands on
 * an existing partner take the grid's current key and return at once when there is none. Changes
 * go through PartnerEditor or PartnerService, after which runAll() or runFiltered() reloads the
 * model and locate() sets the current row. The panel is read by filter(), where the ids left by
 * the two pickers count only while their boxes hold text.
 */
#include "PartnerListWindow.h"

#include "PartnerEditor.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"
#include "framework/ui/TreePicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The order matters: the toolbar actions have to exist before the connections and the context menu
// use them, and the first rows load last, when the grid and the filter panel are in place.
PartnerListWindow::PartnerListWindow(Database &db, QWidget *parent) : ListWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("往来单位管理"));
    // Gives runEditor a target before a command can call it, since calling an empty std::function
    // throws. The methods here ignore the int it returns.
    runEditor = [](PartnerEditor &editor) { return editor.exec(); };

    tbAdd->setText(QStringLiteral("增加客户"));
    tbAddOther = new QAction(QStringLiteral("增加其他单位"), this);
    toolBar()->insertAction(tbEdit, tbAddOther);
    tbSave->setVisible(false);
    tbView->setText(QStringLiteral("  查看详情  "));
    // removeAction() takes the action off the bar without deleting it, so the same object can go
    // back in just before tbDel.
    toolBar()->removeAction(tbView);
    toolBar()->insertAction(tbDel, tbView);
    auto *more = new QMenu(this);
    actSetValid = more->addAction(QStringLiteral("设置为有效"));
    actSetInvalid = more->addAction(QStringLiteral("设置为无效"));
    more->addSeparator();
    actSetCustomer = more->addAction(QStringLiteral("设置为客户"));
    actSetOther = more->addAction(QStringLiteral("设置为其他单位"));
    QAction *tbMore = new QAction(QStringLiteral("更多操作"), this);
    tbMore->setMenu(more);
    toolBar()->insertAction(tbQuery, tbMore);
    // The tool button exists only once the action is on the bar, so this follows insertAction().
    // tbMore has no slot of its own; InstantPopup makes a plain click on the button open the menu.
    if (auto *b = qobject_cast<QToolButton *>(toolBar()->widgetForAction(tbMore)))
        b->setPopupMode(QToolButton::InstantPopup);
    tbImport = new QAction(QStringLiteral("导入资料"), this);
    toolBar()->insertAction(tbExport, tbImport);

    // The lambdas fix the type the shared methods receive. "Other" partners and suppliers are one
    // type here: both captions lead to Partner::kSupplier.
    connect(tbAdd, &QAction::triggered, this, [this] { addPartner(Partner::kCustomer); });
    connect(tbAddOther, &QAction::triggered, this, [this] { addPartner(Partner::kSupplier); });
    connect(tbEdit, &QAction::triggered, this, &PartnerListWindow::BtnEditClick);
    connect(tbView, &QAction::triggered, this, &PartnerListWindow::BtnViewClick);
    connect(tbDel, &QAction::triggered, this, &PartnerListWindow::BtnDelClick);
    connect(actSetValid, &QAction::triggered, this, [this] { setValid(true); });
    connect(actSetInvalid, &QAction::triggered, this, [this] { setValid(false); });
    connect(actSetCustomer, &QAction::triggered, this, [this] { setType(Partner::kCustomer); });
    connect(actSetOther, &QAction::triggered, this, [this] { setType(Partner::kSupplier); });
    connect(tbQuery, &QAction::triggered, this, &PartnerListWindow::BtnQueryClick);
    connect(tbPrintDirect, &QAction::triggered, this, [this] { print(ListPrintAction::Print); });
    connect(tbPrintPreview, &QAction::triggered, this, [this] { print(ListPrintAction::Preview); });
    connect(tbPrintDesign, &QAction::triggered, this, [this] { print(ListPrintAction::Design); });
    connect(tbImport, &QAction::triggered, this, &PartnerListWindow::BtnImportClick);
    connect(grid(), &ListGrid::rowActivated, this, &PartnerListWindow::BtnViewClick);

    // The context menu offers the same under its own captions.
    grid()->setContextMenu({{QStringLiteral("增加客户"), tbAdd},
                            {QStringLiteral("增加供应商"), tbAddOther},
                            {QStringLiteral("修改资料"), tbEdit},
                            {QStringLiteral("查看详情"), tbView},
                            {QStringLiteral("删除资料"), tbDel},
                            {},
                            {actSetValid},
                            {actSetInvalid},
                            {actSetCustomer},
                            {actSetOther},
                            {},
                            {QStringLiteral("导出到Excel"), tbExport}});

    auto *panel = new QWidget(this);
    cbType = new QComboBox(panel);
    // The order of the entries is part of the filter: filter() sends the index as the type. Index
    // 0 means no type filter, 1 gives "1" and 2 gives "2", so a new or moved entry changes what is
    // queried.
    cbType->addItems({QStringLiteral("全部"), QStringLiteral("供应商及其他"), QStringLiteral("客户")});
    edtName = new QLineEdit(panel);
    KeepOwnEnter(edtName); // Enter runs the query, as the default button would
    edtBusiuser = new QLineEdit(panel);
    // Read-only, so the text changes only together with the id its picker stores. The region box
    // below follows the same rule.
    edtBusiuser->setReadOnly(true);
    edtRegion = new QLineEdit(panel);
    edtRegion->setReadOnly(true);
    btnBusiuser = new QPushButton(QStringLiteral("..."), panel);
    btnBusiuser->setToolTip(QStringLiteral("选择业务员"));
    btnRegion = new QPushButton(QStringLiteral("..."), panel);
    btnRegion->setToolTip(QStringLiteral("选择地区"));
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), panel);
    for (QPushButton *b : {btnBusiuser, btnRegion})
        b->setFixedWidth(28);
    auto *h = new QHBoxLayout(panel);
    h->addWidget(new QLabel(QStringLiteral("类型"), panel));
    h->addWidget(cbType);
    h->addWidget(new QLabel(QStringLiteral("名称/拼音码"), panel));
    h->addWidget(edtName, 1);
    h->addWidget(new QLabel(QStringLiteral("业务员"), panel));
    h->addWidget(edtBusiuser);
    h->addWidget(btnBusiuser);
    h->addWidget(new QLabel(QStringLiteral("地区"), panel));
    h->addWidget(edtRegion);
    h->addWidget(btnRegion);
    h->addWidget(btnQuery);
    // Index 1 puts the panel second in the window's layout. The static_cast is unchecked, so the
    // base window's layout has to be a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);
    connect(btnQuery, &QPushButton::clicked, this, &PartnerListWindow::BtnQueryClick);
    connect(edtName, &QLineEdit::returnPressed, this, &PartnerListWindow::BtnQueryClick);
    connect(btnBusiuser, &QPushButton::clicked, this, &PartnerListWindow::BtnBusiuserClick);
    connect(btnRegion, &QPushButton::clicked, this, &PartnerListWindow::BtnRegionClick);
    // The read-only boxes lead to the same handlers as their "..." buttons, so the id and the text
    // are set in one place.
    OpenPickerOnRequest(edtBusiuser, [this] { BtnBusiuserClick(); });
    OpenPickerOnRequest(edtRegion, [this] { BtnRegionClick(); });

    // The first argument of a column is the field it shows. The commands also read "type" by name
    // through currentValue(), so the query has to supply that field although only type_name is
    // displayed.
    QList<ListColumn> columns = {
        ListColumn::recNo(),
        ListColumn::text(QStringLiteral("type_name"), QStringLiteral("类型"), 90, Qt::AlignHCenter),
        ListColumn::text(QStringLiteral("client_name"), QStringLiteral("往来单位名称"), 200),
        ListColumn::text(QStringLiteral("client_pym"), QStringLiteral("拼音码"), 80),
        ListColumn::text(QStringLiteral("user_name"), QStringLiteral("所属业务员"), 80),
        ListColumn::text(QStringLiteral("region_name"), QStringLiteral("所在地区"), 90),
        ListColumn::text(QStringLiteral("linkman"), QStringLiteral("联系人"), 80),
        ListColumn::text(QStringLiteral("telephone"), QStringLiteral("联系电话"), 110),
        ListColumn::text(QStringLiteral("mobilephone"), QStringLiteral("手机"), 110),
        ListColumn::text(QStringLiteral("fax"), QStringLiteral("传真"), 90),
        ListColumn::text(QStringLiteral("address"), QStringLiteral("地址"), 200),
        ListColumn::money(QStringLiteral("receive_money"), QStringLiteral("期初应收款"), 100),
        ListColumn::money(QStringLiteral("pay_money"), QStringLiteral("期初应付款"), 100),
        ListColumn::of(ColumnKind::Integer, QStringLiteral("pay_day"), QStringLiteral("结算期限"), 70, Qt::AlignHCenter),
        ListColumn::text(QStringLiteral("valid_name"), QStringLiteral("状态"), 50, Qt::AlignHCenter),
    };
    // Counted from 0: recNo is 0, type_name 1 and client_name 2. A column inserted before
    // client_name would move this footer text to another column unless the index moves too.
    columns[2].footerText = QStringLiteral("合计：");
    setList(columns, PartnerService::ListQueryOf({}), kFormName);
    // An empty id names no partner, so the first row becomes current.
    locate(QString());
}

// Turns the panel into query conditions. A control left blank, or the type at index 0, leaves its
// field of PartnerFilter at the default; the name text is passed on as typed, even when empty.
PartnerFilter PartnerListWindow::filter() const
{
    PartnerFilter f;
    if (cbType->currentIndex() > 0)
        f.type = QString::number(cbType->currentIndex());
    f.text = edtName->text();
    // The box decides, not the stored id: busiuserId_ may still hold an earlier choice, and it is
    // used only while a name is shown. The region works the same way, and passes its displayed
    // name along with the id.
    if (!edtBusiuser->text().trimmed().isEmpty())
        f.busiuserId = busiuserId_;
    if (!edtRegion->text().trimmed().isEmpty()) {
        f.regionId = regionId_;
        f.regionName = edtRegion->text();
    }
    return f;
}

// Reloads without conditions, so that a partner just added or changed is not hidden by the filter.
// The panel keeps its contents, and the next query applies them again. On a database error the
// message is shown and the current row is not touched.
void PartnerListWindow::runAll(const QString &locateId)
{
    try {
        model()->setQuery(PartnerService::ListQueryOf({}));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    locate(locateId);
}

// Reloads under the panel's present conditions, read afresh at each call. A partner that no longer
// meets them drops out, and locate() then falls back to the first row.
void PartnerListWindow::runFiltered(const QString &locateId)
{
    try {
        model()->setQuery(PartnerService::ListQueryOf(filter()));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    locate(locateId);
}

// selectKey() is tried first and its result decides. The row count is checked before keyAt(0), so
// an empty list leaves nothing selected.
void PartnerListWindow::locate(const QString &id)
{
    if (!grid()->selectKey(id) && model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
}

void PartnerListWindow::BtnQueryClick()
{
    runFiltered(QString());
}

// Reads a field of the current row by name. Without a current row it returns an empty string, the
// same as for an empty field, so callers check currentKey() first.
QString PartnerListWindow::currentValue(const QString &field) const
{
    const int row = grid()->currentRow();
    return row < 0 ? QString() : model()->value(row, field).toString();
}

// Any type other than kSupplier gets the customer title. The list reloads however the editor was
// closed, and without the filter, so the id from partnerId() can be found whatever the panel says.
void PartnerListWindow::addPartner(const QString &type)
{
    PartnerEditor editor(database(), this);
    editor.prepare(type == Partner::kSupplier ? QStringLiteral("新增其他往来单位资料") : QStringLiteral("新增客户资料"), type,
                   PartnerEditor::Mode::New);
    runEditor(editor);
    runAll(editor.partnerId());
}

void PartnerListWindow::BtnEditClick()
{
    // The id is taken before the editor opens and used again for the reload, so the same partner
    // becomes current afterwards if it still meets the filter.
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    PartnerEditor editor(database(), this);
    editor.prepare(QStringLiteral("编辑往来单位资料"), currentValue(QStringLiteral("type")), PartnerEditor::Mode::Edit, id);
    runEditor(editor);
    runFiltered(id);
}

// Also runs when a grid row is activated. View mode is followed by no reload, so the list and its
// current row stay as they are.
void PartnerListWindow::BtnViewClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    PartnerEditor editor(database(), this);
    editor.prepare(QStringLiteral("查看往来单位资料"), currentValue(QStringLiteral("type")), PartnerEditor::Mode::View, id);
    runEditor(editor);
}

// Deletes in three steps: a check for use, the user's confirmation, then the removal. Checking
// first spares the user a question whose answer could not be carried out. One try block covers
// both service calls, so a failure in either ends here without a reload.
void PartnerListWindow::BtnDelClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    PartnerService s(database());
    try {
        if (s.inUse(id)) {
            QMessageBox::warning(this, QStringLiteral("提示信息"), PartnerService::InUseMessage());
            return;
        }
        // Cancel is the default button, so pressing Enter at once does not delete. Closing the box
        // also counts as no.
        if (QMessageBox::warning(this, QStringLiteral("确认删除？"), QStringLiteral("您真的要删除当前往来单位资料吗？"),
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
            != QMessageBox::Ok)
            return;
        // An empty string means the partner was removed; any other text is the reason to show, and
        // the list is then left alone.
        const QString refusal = s.remove(id); // checked again: another workstation may have used it meanwhile
        if (!refusal.isEmpty()) {
            QMessageBox::warning(this, QStringLiteral("提示信息"), refusal);
            return;
        }
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // The deleted id can't be found again, so an empty one is passed and the first remaining row
    // becomes current.
    runFiltered(QString());
}

// Marks the current partner valid or invalid after a confirmation that defaults to No. The name is
// read from the row before the reload replaces the model's contents.
void PartnerListWindow::setValid(bool valid)
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    const QString name = currentValue(QStringLiteral("client_name"));
    const QString text = valid ? QStringLiteral("请确认是否将【%1】设置为有效？").arg(name)
                               : QStringLiteral("请确认是否将【%1】设置为无效（建议你确认是否以后不会与该客户发生业务往来。"
                                                "与删除不同，设置为无效后，不影响以前的单据）？").arg(name);
    if (QMessageBox::warning(this, valid ? QStringLiteral("设置为有效？") : QStringLiteral("设置为无效？"), text,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        PartnerService(database()).setValid(id, valid);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // Unfiltered, so the partner stays in view with its new state.
    runAll(id);
}

void PartnerListWindow::setType(const QString &type)
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    // Compares the row's present type with the wanted one before asking. A non-empty text means
    // there is nothing to change, and neither the question nor the update follows.
    const QString same = PartnerService::SameTypeNotice(currentValue(QStringLiteral("type")), type);
    if (!same.isEmpty()) {
        Notice(same, 1);
        return;
    }
    const bool customer = type == Partner::kCustomer;
    // Both values go into one arg() call, which fills the places in a single pass. A partner named
    // "A%2" therefore keeps its name; with two chained calls the second would replace the "%2"
    // inside it.
    const QString text = QStringLiteral("请确认是否将【%1】的类型设置为%2？")
                             .arg(currentValue(QStringLiteral("client_name")),
                                  customer ? QStringLiteral("客户") : QStringLiteral("供应商"));
    if (QMessageBox::warning(this, customer ? QStringLiteral("设置为客户？") : QStringLiteral("设置为供应商？"), text,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        PartnerService(database()).setType(id, type);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // Unfiltered, because a type filter in the panel could now exclude this partner: with index 2
    // chosen, one just changed to supplier would vanish.
    runAll(id);
}

// The three print commands differ only in action. No query runs here: the request carries the
// model as last loaded.
void PartnerListWindow::print(ListPrintAction action)
{
    ListPrintRequest r;
    r.action = action;
    r.group = kFormName;
    r.newTemplateName = QStringLiteral("客户资料打印");
    r.model = model();
    PrintList(this, database(), r);
}

void PartnerListWindow::BtnImportClick()
{
    // importHandler is static, so one assignment serves every window of this class. Until it is
    // set, the user gets a notice instead of a call on an empty function.
    if (!importHandler) {
        Notice(QStringLiteral("该功能暂未开放！"), 1);
        return;
    }
    importHandler(this, database());
    // The handler's bool is ignored and the list is reloaded either way. The key is read after the
    // handler returns but before the reload, so the current partner is kept.
    runFiltered(grid()->currentKey());
}

void PartnerListWindow::BtnBusiuserClick()
{
    // Id and text are replaced together from one result. A result without a name leaves the box
    // blank, which switches this condition off in filter(). The list itself waits for the next
    // query.
    const StaffChoice c = SelectStaff(this, database(), QStringLiteral("业务员"));
    busiuserId_ = c.id;
    edtBusiuser->setText(c.userName);
}

void PartnerListWindow::BtnRegionClick()
{
    const TreeChoice c = SelectFromTree(this, database(), QStringLiteral("请选择所在地区"), QStringLiteral("0"),
                                        QStringLiteral("meaning"), QStringLiteral("id"), QStringLiteral("parent_id"),
                                        PartnerService::kRegionTreeSql, QString());
    // As with the salesperson, key and caption have to come from the same choice, since filter()
    // passes both.
    regionId_ = c.key;
    edtRegion->setText(c.caption);
}
