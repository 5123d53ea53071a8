/*
 * Lists the periodic receivables and payables and opens the editor on them. The filter boxes feed
 * filter, whose result runQuery turns into the model's query; adding, editing, deleting and the
 * query button end in runQuery, which also picks the row to select afterwards. Editors are started
 * through runDialog and report back only by their definition id.
 */
#include "PeriodicItemListWindow.h"

#include "PeriodicItemEditor.h"
#include "data/Lookups.h"
#include "framework/ui/ListGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The type picture: a coloured badge with 收 or 付.
QIcon badge(const QColor &colour, const QString &text)
{
    QPixmap p(18, 18);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    // One transparent pixel stays free on each side of the 18 pixel picture, which leaves the
    // badge 16 pixels wide.
    painter.drawRoundedRect(QRectF(1, 1, 16, 16), 4, 4);
    painter.setPen(Qt::white);
    QFont f = painter.font();
    f.setPixelSize(12);
    f.setBold(true);
    painter.setFont(f);
    painter.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, text);
    return QIcon(p);
}
} // namespace

PeriodicItemListWindow::PeriodicItemListWindow(Database &db, QWidget *parent) : ListWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("定期应收应付款"));
    runDialog = [](PeriodicItemEditor &dlg) { return dlg.exec(); };

    tbAdd->setText(QStringLiteral("增加(&A)"));
    tbAdd->setToolTip(QStringLiteral("增加周期性应收款"));
    tbEdit->setToolTip(QStringLiteral("修改应收应付资料"));
    tbDel->setToolTip(QStringLiteral("删除应收应付资料"));
    tbView->setText(QStringLiteral("  查看详情  "));
    tbView->setToolTip(QStringLiteral("查看应收应付款详情"));
    tbSave->setVisible(false);
    tbPrint->setVisible(false);
    tbClose->setText(QStringLiteral("关 闭"));

    connect(tbAdd, &QAction::triggered, this, &PeriodicItemListWindow::BtnAddClick);
    connect(tbEdit, &QAction::triggered, this, &PeriodicItemListWindow::BtnEditClick);
    connect(tbDel, &QAction::triggered, this, &PeriodicItemListWindow::BtnDelClick);
    connect(tbView, &QAction::triggered, this, &PeriodicItemListWindow::BtnViewClick);
    connect(tbQuery, &QAction::triggered, this, &PeriodicItemListWindow::BtnQueryClick);
    // Activating a row opens it for viewing; changing it takes the edit action.
    connect(grid(), &ListGrid::rowActivated, this, &PeriodicItemListWindow::BtnViewClick);

    // The payable entry calls addDefinition itself, because tbAdd starts with a receivable. The
    // user can still switch the kind in the editor.
    grid()->setContextMenu({{QStringLiteral("增加周期性应收款"), tbAdd},
                            {QStringLiteral("增加周期性应付款"), [this] { addDefinition(QStringLiteral("2")); }},
                            {QStringLiteral("修改应收应付资料"), tbEdit},
                            {QStringLiteral("查看应收应付款详情"), tbView},
                            {QStringLiteral("删除应收应付资料"), tbDel}});

    auto *panel = new QWidget(this);
    cbCycle = new QComboBox(panel);
    cbCycle->addItem(QStringLiteral("全部"));
    cbCycle->addItems(PeriodService::Cycles());
    cbKind = new QComboBox(panel);
    // The order is fixed: filter uses the index as the kind, so 应收款 must stay at 1 and 应付款 at 2.
    cbKind->addItems({QStringLiteral("全部"), QStringLiteral("应收款"), QStringLiteral("应付款")});
    cbSummary = new QComboBox(panel);
    cbSummary->setMinimumWidth(140);
    try {
        cbSummary->addItems(FillRefcodeList(database(), QStringLiteral("常用摘要"), true));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), panel);
    auto *h = new QHBoxLayout(panel);
    h->addWidget(new QLabel(QStringLiteral("周期："), panel));
    h->addWidget(cbCycle);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("类型："), panel));
    h->addWidget(cbKind);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("摘要："), panel));
    h->addWidget(cbSummary);
    h->addWidget(btnQuery);
    h->addSpacing(16);
    auto *receive = new QLabel(panel);
    receive->setPixmap(badge(QColor(0x2e, 0x7d, 0x32), QStringLiteral("收")).pixmap(18, 18));
    auto *pay = new QLabel(panel);
    pay->setPixmap(badge(QColor(0xc6, 0x28, 0x28), QStringLiteral("付")).pixmap(18, 18));
    h->addWidget(receive);
    h->addWidget(new QLabel(QStringLiteral("应收款"), panel));
    h->addWidget(pay);
    h->addWidget(new QLabel(QStringLiteral("应付款"), panel));
    h->addStretch(1);
    // Puts the filter panel second in the window's layout. The cast is unchecked and relies on the
    // base class using a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);
    connect(btnQuery, &QPushButton::clicked, this, &PeriodicItemListWindow::BtnQueryClick);

    ListColumn kind = ListColumn::of(ColumnKind::Icon, QStringLiteral("io_type"), QStringLiteral("类型"), 40, Qt::AlignHCenter);
    // The keys are the kind values found in io_type. The pictures match the legend built above, so
    // a change of colour or text belongs in both places.
    kind.icons = {{QStringLiteral("1"), badge(QColor(0x2e, 0x7d, 0x32), QStringLiteral("收"))},
                  {QStringLiteral("2"), badge(QColor(0xc6, 0x28, 0x28), QStringLiteral("付"))}};
    kind.iconTips = {{QStringLiteral("1"), QStringLiteral("应收款")}, {QStringLiteral("2"), QStringLiteral("应付款")}};
    // Receipts and payments side by side: a total would mean nothing.
    const ListColumn amount = ListColumn::money(QStringLiteral("inout_money"), QStringLiteral("收付款金额"), 100, false);
    setList({ListColumn::recNo(), kind,
             ListColumn::text(QStringLiteral("period_type"), QStringLiteral("周期"), 60, Qt::AlignHCenter),
             ListColumn::text(QStringLiteral("client_name"), QStringLiteral("往来单位名称"), 200),
             ListColumn::text(QStringLiteral("summary"), QStringLiteral("摘要"), 160),
             ListColumn::text(QStringLiteral("pay_type"), QStringLiteral("收付款方式"), 90),
             amount,
             ListColumn::text(QStringLiteral("inout_day_text"), QStringLiteral("收付款日期"), 80, Qt::AlignHCenter),
             ListColumn::text(QStringLiteral("dept_name"), QStringLiteral("部 门"), 90),
             ListColumn::text(QStringLiteral("busiuser_name"), QStringLiteral("经手人"), 80),
             ListColumn::text(QStringLiteral("note"), QStringLiteral("备注"), 160)},
            PeriodService::ListQueryOf(filter()), kFormName);
    // There is no earlier row to return to, so the key is empty. This has to follow setList and
    // the creation of the filter boxes, which filter reads.
    runQuery(QString());
}

// Cycle and summary go out as the text shown, 全部 included. The kind is set only for an index above
// 0: index 2 gives "2", payables, while index 0 leaves f.kind at its default.
PeriodFilter PeriodicItemListWindow::filter() const
{
    PeriodFilter f;
    f.cycle = cbCycle->currentText();
    if (cbKind->currentIndex() > 0)
        f.kind = QString::number(cbKind->currentIndex());
    f.summary = cbSummary->currentText();
    return f;
}

// Selects the row with locateId after the query, or the first row when that key isn't found. This
// happens, for example, when an edit moves a definition to another cycle than the one filtered
// for. A database error ends the call before the selection is touched.
void PeriodicItemListWindow::runQuery(const QString &locateId)
{
    try {
        model()->setQuery(PeriodService::ListQueryOf(filter()));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    if (!grid()->selectKey(locateId) && model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
}

void PeriodicItemListWindow::BtnQueryClick()
{
    // The key is read before the query replaces the rows, so the current row stays selected if it
    // still matches.
    runQuery(grid()->currentKey());
}

void PeriodicItemListWindow::BtnAddClick()
{
    addDefinition(QStringLiteral("1"));
}

// The dialog's result is ignored, because saving doesn't close the editor: the user may save
// several definitions and then leave by the close button. The list is therefore queried again in
// any case. The last saved definition is selected, or the former row if nothing was saved.
void PeriodicItemListWindow::addDefinition(const QString &kind)
{
    PeriodicItemEditor dlg(database(), PeriodicItemEditor::Mode::New, QString(), this);
    // Must come before runDialog, which returns only when the editor has closed.
    dlg.preselectKind(kind);
    runDialog(dlg);
    runQuery(dlg.definitionId().isEmpty() ? grid()->currentKey() : dlg.definitionId());
}

void PeriodicItemListWindow::BtnEditClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    PeriodicItemEditor dlg(database(), PeriodicItemEditor::Mode::Edit, id, this);
    runDialog(dlg);
    // Runs even after a cancelled edit, since rows may have been saved before the window was
    // closed.
    runQuery(id);
}

// Viewing changes nothing, so the list isn't queried again.
void PeriodicItemListWindow::BtnViewClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    PeriodicItemEditor dlg(database(), PeriodicItemEditor::Mode::View, id, this);
    runDialog(dlg);
}

void PeriodicItemListWindow::BtnDelClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    // No is the default button, so pressing Enter by habit doesn't delete the row.
    if (QMessageBox::warning(this, QStringLiteral("删除记录？"), QStringLiteral("您真的要删除当前记录吗？"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        PeriodService(database()).remove(id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // The deleted key can't be found any more, so none is passed.
    runQuery(QString());
}
