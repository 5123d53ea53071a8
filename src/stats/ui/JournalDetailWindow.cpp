/*
 * Lists journal lines for a date range and leads from a line to its voucher, its settlement or a
 * printout. Every query button builds a fresh DetailFilter from the panel and passes it to run(),
 * which reloads the model and remembers the filter once the load has succeeded. The model's row
 * key is the voucher id, and viewing, stepping and settlement all depend on that. The same window
 * serves as a stand-alone journal and, inside VoucherDetailDialog, as the income and expense list;
 * the mode is fixed at construction.
 */
#include "JournalDetailWindow.h"

#include "data/Lookups.h"
#include "framework/ui/DateBox.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/PickerField.h"
#include "funds/ui/SubjectDialog.h"
#include "funds/ui/VoucherCondition.h"
#include "print/ui/TemplateManagerDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Empty until the program assigns it. The constructor looks at it to show or hide the action, so
// it has to be set before a window is built; a later assignment does not reveal the action in
// windows already open.
JournalDetailWindow::SettlementViewer JournalDetailWindow::openSettlement;

namespace {
QIcon stateIcon(bool audited)
{
    return QApplication::style()->standardIcon(audited ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon);
}

// The icon and its tip are looked up by the text of the state field: "2" is audited, "1" is not
// yet audited. The caption is left empty because the column is only 24 wide.
ListColumn stateColumn()
{
    ListColumn c = ListColumn::of(ColumnKind::Icon, QStringLiteral("state"), QString(), 24, Qt::AlignHCenter);
    c.icons.insert(QStringLiteral("2"), stateIcon(true));
    c.icons.insert(QStringLiteral("1"), stateIcon(false));
    c.iconTips.insert(QStringLiteral("2"), QStringLiteral("已审核"));
    c.iconTips.insert(QStringLiteral("1"), QStringLiteral("未审核"));
    return c;
}
} // namespace

// Builds both variants. The mode decides the captions, which toolbar actions are visible, the
// column set, the form name and whether lines are loaded at once.
JournalDetailWindow::JournalDetailWindow(Database &db, QWidget *parent, Mode mode)
    : ListWindowBase(db, parent), mode_(mode)
{
    const bool journal = mode == Mode::Journal;
    setWindowTitle(journal ? QStringLiteral("日记账明细表") : QStringLiteral("查看收支明细"));
    // Default hooks. They are plain members, so a caller can replace them after construction and
    // before the first click.
    openVoucher = [](QWidget *p, Database &d, const VoucherWindowParams &params, VoucherCursor *cursor, QObject *owner) {
        return OpenVoucherWindow(p, d, params, cursor, owner);
    };
    askCondition = [this](QWidget *p) { return AskVoucherCondition(p, database()); };

    // Vouchers are only looked at from here, so the base window's editing actions are hidden in
    // both modes.
    tbAdd->setVisible(false);
    tbEdit->setVisible(false);
    tbDel->setVisible(false);
    tbSave->setVisible(false);
    tbQuery->setText(journal ? QStringLiteral("查询(&Q)") : QStringLiteral(" 查询(&Q) "));
    tbView->setText(journal ? QStringLiteral(" 查看详情 ") : QStringLiteral("查看凭证"));
    tbAdvanced = new QAction(journal ? QStringLiteral("高级查询") : QStringLiteral(" 高级查询 "), this);
    toolBar()->insertAction(tbView, tbAdvanced);
    tbSettlement = new QAction(QStringLiteral("查看核销"), this);
    toolBar()->insertAction(tbPrint, tbSettlement);
    tbSettlement->setVisible(journal && bool(openSettlement));
    tbExport->setText(QStringLiteral("导出为Excel"));
    tbExport->setVisible(journal);
    tbPrint->setVisible(journal);
    tbClose->setText(journal ? QStringLiteral("关 闭") : QStringLiteral("关 闭(&C)"));

    connect(tbQuery, &QAction::triggered, this, &JournalDetailWindow::BtnQueryClick);
    // Drops every connection from the export action to this window before adding the one below, so
    // that one click exports once and with this window's own caption.
    disconnect(tbExport, &QAction::triggered, this, nullptr);
    connect(tbExport, &QAction::triggered, this, [this] { BtnExportClick(QStringLiteral("导出为Excel文件")); });
    connect(tbAdvanced, &QAction::triggered, this, &JournalDetailWindow::BtnAdvancedClick);
    connect(tbView, &QAction::triggered, this, &JournalDetailWindow::BtnViewClick);
    connect(tbSettlement, &QAction::triggered, this, &JournalDetailWindow::BtnSettlementClick);
    // The print action and its preview entry both pass "0"; only direct printing passes "1".
    connect(tbPrint, &QAction::triggered, this, [this] { BtnPrintClick(QStringLiteral("0")); });
    connect(tbPrintPreview, &QAction::triggered, this, [this] { BtnPrintClick(QStringLiteral("0")); });
    connect(tbPrintDirect, &QAction::triggered, this, [this] { BtnPrintClick(QStringLiteral("1")); });
    connect(tbPrintDesign, &QAction::triggered, this, &JournalDetailWindow::BtnDesignClick);
    // Activating a row does the same as the view action.
    connect(grid(), &ListGrid::rowActivated, this, &JournalDetailWindow::BtnViewClick);

    // The range ends today by the server's clock, so a wrong clock on the workstation does not
    // shift it. addMonths keeps the day where it can and otherwise takes the month's last day: 30
    // April goes back to 28 or 29 February.
    const QDate today = database().ServerNow().date();
    auto *panel = new QWidget(this);
    dtFrom = NewDateBox(today.addMonths(-2), panel);
    dtTo = NewDateBox(today, panel);
    cbWord = new QComboBox(panel);
    cbWord->addItems(FillRefcodeList(database(), QStringLiteral("凭证字"), true));
    edtSubject = new QLineEdit(panel);
    // The subject can only be picked, not typed, so the filter text comes from the dialog or from
    // the code that opened the window.
    edtSubject->setReadOnly(true);
    OpenPickerOnRequest(edtSubject, [this] { chooseSubject(); });
    btnSubject = new QPushButton(QStringLiteral("选择收支科目"), panel);
    connect(btnSubject, &QPushButton::clicked, this, &JournalDetailWindow::chooseSubject);
    auto *btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), panel);
    btnQuery->setDefault(true);
    connect(btnQuery, &QPushButton::clicked, this, &JournalDetailWindow::BtnQueryClick);
    auto *btnAdvanced = new QPushButton(QStringLiteral("高级查询"), panel);
    connect(btnAdvanced, &QPushButton::clicked, this, &JournalDetailWindow::BtnAdvancedClick);

    auto *h = new QHBoxLayout(panel);
    h->addWidget(new QLabel(QStringLiteral("日期："), panel));
    h->addWidget(dtFrom);
    h->addWidget(new QLabel(QStringLiteral("至"), panel));
    h->addWidget(dtTo);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("凭证字："), panel));
    h->addWidget(cbWord);
    h->addSpacing(8);
    h->addWidget(new QLabel(journal ? QStringLiteral("对方科目：") : QStringLiteral("收支科目："), panel));
    h->addWidget(edtSubject);
    h->addWidget(btnSubject);
    h->addWidget(btnQuery);
    h->addWidget(btnAdvanced);
    if (journal) {
        h->addSpacing(12);
        // Uses the same stateIcon as the state column, so the legend cannot drift from the icons
        // in the rows. The income and expense mode has no state column and so needs no legend.
        auto legend = [&](bool audited, const QString &text) {
            auto *icon = new QLabel(panel);
            icon->setPixmap(stateIcon(audited).pixmap(16, 16));
            h->addWidget(icon);
            h->addWidget(new QLabel(text, panel));
        };
        legend(false, QStringLiteral("未审核"));
        legend(true, QStringLiteral("已审核"));
    }
    h->addStretch(1);
    // The cast is unchecked and relies on the base window laying itself out with a QVBoxLayout.
    // Index 1 puts the panel after the layout's first item.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);

    ListColumn bank = ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("账户名称"), 110);
    ListColumn io = ListColumn::text(QStringLiteral("io_name"), QStringLiteral("方向"), 40, Qt::AlignHCenter);
    ListColumn date = ListColumn::of(ColumnKind::Date, QStringLiteral("inout_date"), QStringLiteral("发生日期"), 90,
                                     Qt::AlignHCenter);
    ListColumn summary = ListColumn::text(QStringLiteral("summary"), QStringLiteral("摘要"), 160);
    // The label for the sums sits in the footer of the summary column, which both column sets
    // include.
    summary.footerText = QStringLiteral("合计：");
    QList<ListColumn> columns;
    if (journal) {
        columns = {ListColumn::recNo(), stateColumn(), bank,
                   ListColumn::text(QStringLiteral("voucher_word"), QStringLiteral("凭证字"), 50, Qt::AlignHCenter),
                   ListColumn::text(QStringLiteral("voucher_no"), QStringLiteral("凭证号"), 60, Qt::AlignHCenter),
                   summary, date, io,
                   ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额")),
                   ListColumn::money(QStringLiteral("out_money"), QStringLiteral("贷方金额")),
                   ListColumn::money(QStringLiteral("end_money"), QStringLiteral("余额"), 100, false),
                   ListColumn::text(QStringLiteral("pay_type"), QStringLiteral("结算方式"), 80),
                   ListColumn::text(QStringLiteral("invoice_no"), QStringLiteral("结算号"), 80),
                   ListColumn::text(QStringLiteral("dept_name"), QStringLiteral("部门"), 80),
                   ListColumn::text(QStringLiteral("bill_no"), QStringLiteral("流水号"), 110),
                   ListColumn::text(QStringLiteral("charge_type"), QStringLiteral("对方科目"), 90),
                   ListColumn::text(QStringLiteral("client_name"), QStringLiteral("对方单位"), 120),
                   ListColumn::text(QStringLiteral("project"), QStringLiteral("核算项目"), 90),
                   ListColumn::text(QStringLiteral("subject"), QStringLiteral("辅助科目"), 90),
                   ListColumn::money(QStringLiteral("derate_money"), QStringLiteral("辅助科目金额")),
                   ListColumn::money(QStringLiteral("ought_money"), QStringLiteral("结算金额")),
                   ListColumn::text(QStringLiteral("busiuser_name"), QStringLiteral("经手人"), 70),
                   ListColumn::text(QStringLiteral("handleuser_name"), QStringLiteral("制单人"), 70),
                   ListColumn::text(QStringLiteral("note"), QStringLiteral("备注"), 150)};
    } else {
        columns = {ListColumn::recNo(), bank,
                   ListColumn::text(QStringLiteral("voucher_word"), QStringLiteral("凭证字"), 50, Qt::AlignHCenter),
                   ListColumn::text(QStringLiteral("voucher_no"), QStringLiteral("凭证号"), 60, Qt::AlignHCenter),
                   date, ListColumn::text(QStringLiteral("charge_type"), QStringLiteral("对方科目"), 90), summary, io,
                   ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额")),
                   ListColumn::money(QStringLiteral("out_money"), QStringLiteral("贷方金额")),
                   ListColumn::money(QStringLiteral("end_money"), QStringLiteral("余额"), 100, false),
                   ListColumn::text(QStringLiteral("dept_name"), QStringLiteral("部门"), 80),
                   ListColumn::text(QStringLiteral("client_name"), QStringLiteral("对方单位"), 120),
                   ListColumn::text(QStringLiteral("busiuser_name"), QStringLiteral("经手人"), 70),
                   ListColumn::text(QStringLiteral("handleuser_name"), QStringLiteral("制单人"), 70)};
    }
    // filter_ is set here directly because the first list is loaded through setList and not
    // through run().
    filter_.from = dtFrom->date();
    filter_.to = dtTo->date();
    // The journal detail lists its lines at once; the income and expense
    // detail waits for its opener's dates.
    ListQuery first = JournalDetailQuery(filter_);
    if (!journal)
        first.sql.clear();
    // The form name is chosen as in templateGroup(); keep the two in step.
    setList(columns, first, journal ? JournalDetailWindow::kFormName : VoucherDetailDialog::kFormName);
}

// Reloads the list for a filter and tries to keep the user on the same voucher. The current key is
// read first, because the reload replaces the rows.
void JournalDetailWindow::run(const DetailFilter &filter)
{
    const QString key = grid()->currentKey();
    try {
        model()->setQuery(JournalDetailQuery(filter));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        // Returning here leaves filter_ unchanged, so filter() goes on describing the last query
        // that succeeded.
        return;
    }
    filter_ = filter;
    // If the earlier voucher is not in the new result, the first row is selected; an empty result
    // selects nothing.
    if (!grid()->selectKey(key) && model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
    setStatusText(QStringLiteral("共 %1 条记录").arg(model()->rowCount()));
}

// Starts from an empty filter, so a condition from an earlier advanced query is not carried over.
void JournalDetailWindow::BtnQueryClick()
{
    DetailFilter f;
    f.from = dtFrom->date();
    f.to = dtTo->date();
    f.voucherWord = cbWord->currentText();
    f.chargeType = edtSubject->text();
    run(f);
}

// Combines the asked condition with the panel's dates only; the voucher word and subject boxes
// play no part. Cancelling leaves the list and its filter as they were, while a returned condition
// runs the query.
void JournalDetailWindow::BtnAdvancedClick()
{
    const std::optional<SqlCondition> c = askCondition(this);
    if (!c)
        return;
    DetailFilter f;
    f.from = dtFrom->date();
    f.to = dtTo->date();
    f.advanced = *c;
    run(f);
}

// The dialog starts from the present subject. When nothing is chosen the box is emptied, which is
// how a subject filter is removed. The list itself changes only at the next query.
void JournalDetailWindow::chooseSubject()
{
    QString subject = edtSubject->text();
    if (SelectSubject(this, database(), QString(), subject))
        edtSubject->setText(subject);
    else
        edtSubject->clear();
}

void JournalDetailWindow::BtnViewClick()
{
    const QString id = grid()->currentKey();
    // No current row, so there is no voucher to open.
    if (id.isEmpty())
        return;
    // The window passes itself as the cursor, so the voucher window can ask it for the
    // neighbouring vouchers, and as the owner object.
    openVoucher(this, database(), ViewVoucherParams(id, QString(), QStringLiteral("Frm_Stat_DetailList")), this, this);
}

// Stepping moves the grid's current row too, so the list follows the voucher being viewed, in the
// order the grid shows.
QString JournalDetailWindow::previousVoucherId()
{
    return grid()->moveCurrentRow(-1);
}

QString JournalDetailWindow::nextVoucherId()
{
    return grid()->moveCurrentRow(1);
}

void JournalDetailWindow::BtnSettlementClick()
{
    const int row = grid()->currentRow();
    // The viewer is tested again because an empty std::function throws when called.
    if (row < 0 || !openSettlement)
        return;
    // Reads a field of the current row by name, so the column order does not matter, but the field
    // names must exist in the query.
    auto text = [&](const char *field) { return model()->value(row, QString::fromLatin1(field)).toString(); };
    SettlementViewRequest r;
    r.voucherId = model()->keyAt(row);
    r.bankName = text("bank_name");
    // Joined without a separator: word "记" and number "12" give "记12".
    r.voucherText = text("voucher_word") + text("voucher_no");
    r.summary = text("summary");
    // The two sides are added so that the viewer gets one amount whichever side the line is on: 0
    // received and 320 paid gives 320.
    r.amount = Money::fromDb(model()->value(row, QStringLiteral("in_money")))
             + Money::fromDb(model()->value(row, QStringLiteral("out_money")));
    r.clientName = text("client_name");
    r.handlerName = text("busiuser_name");
    openSettlement(this, database(), r);
}

QString JournalDetailWindow::templateGroup() const
{
    return mode_ == Mode::Journal ? JournalDetailWindow::kFormName : VoucherDetailDialog::kFormName;
}

// Values for the head of the printout, taken from the panel as it stands when printing starts.
// Templates refer to them by these names, so renaming one breaks the templates that use it.
PrintTable JournalDetailWindow::printParams() const
{
    PrintTable t;
    t.single = true;
    t.set(QStringLiteral("beginDate"), dtFrom->date().toString(QStringLiteral("yyyy-MM-dd")));
    t.set(QStringLiteral("endDate"), dtTo->date().toString(QStringLiteral("yyyy-MM-dd")));
    t.set(QStringLiteral("sParam1"), cbWord->currentText());
    t.set(QStringLiteral("sParam2"), edtSubject->text());
    return t;
}

// Prints the rows already in the model and does not query again.
void JournalDetailWindow::BtnPrintClick(const QString &mode)
{
    PrintByTemplate(database(), templateGroup(), PrintTable::fromList(*model()), mode, printParams(), this);
}

// Hands the designer the same group, parameters and rows as BtnPrintClick, so a layout is designed
// against the data it will print.
void JournalDetailWindow::BtnDesignClick()
{
    ManageTemplates(database(), templateGroup(), QStringLiteral("日记账明细打印"), printParams(),
                    PrintTable::fromList(*model()), this);
}

// Wraps the list in a dialog. The dates and subject must be in the panel before the closing query,
// because BtnQueryClick reads its filter from there.
VoucherDetailDialog::VoucherDetailDialog(Database &db, QDate from, QDate to, const QString &subject, QWidget *parent)
    : DialogBase(parent)
{
    setWindowTitle(QStringLiteral("查看收支明细"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 600);
    list_ = new JournalDetailWindow(db, this, JournalDetailWindow::Mode::IncomeExpense);
    // The dialog owns the list as its child and hands it out through list(), so closing the list
    // must not delete it.
    list_->setAttribute(Qt::WA_DeleteOnClose, false);
    list_->dtFrom->setDate(from);
    list_->dtTo->setDate(to);
    list_->edtSubject->setText(subject);
    // The list's own close action has to end the dialog as well, or an empty frame would remain.
    connect(list_->tbClose, &QAction::triggered, this, &QDialog::reject);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(list_);
    list_->BtnQueryClick();
}
