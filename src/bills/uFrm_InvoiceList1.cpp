/*
 * Lists the sales invoices, with the year and month they were obtained as extra filters, and
 * offers registering, changing and issuing them. The constructor adds this window's commands,
 * filters and columns to the base list and lets setColumns run it at the end. Adding opens the
 * dialog that registers a run of blanks, while editing and issuing work on the current row through
 * the base class.
 */
#include "uFrm_InvoiceList1.h"

#include "uFrm_InvoiceCreate.h"
#include "framework/uiListGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>

namespace {
// The titles are UTF-8 literals with Chinese characters and need fromUtf8; the field names are
// plain ASCII, for which Latin-1 is enough.
ListColumn money(const char *field, const char *title)
{
    return ListColumn::money(QString::fromLatin1(field), QString::fromUtf8(title), 90);
}
ListColumn text(const char *field, const char *title, int width, Qt::Alignment align = Qt::AlignLeft)
{
    return ListColumn::text(QString::fromLatin1(field), QString::fromUtf8(title), width, align);
}
} // namespace

TFrm_InvoiceList1::TFrm_InvoiceList1(Database &db, QWidget *parent)
    : TFrmInvoiceListBase(db, Invoice::kSales, QStringLiteral("TFrm_InvoiceList1"), parent)
{
    setWindowTitle(QStringLiteral("销项发票管理"));
    tbAdd->setText(QStringLiteral("新购发票登记"));
    tbIssue = new QAction(QStringLiteral("开具发票"), this);
    // Places the command before tbVoid. The context menu below takes the action pointer, so
    // tbIssue must exist by then.
    toolBar()->insertAction(tbVoid, tbIssue);
    connect(tbAdd, &QAction::triggered, this, &TFrm_InvoiceList1::BtnAddClick);
    connect(tbEdit, &QAction::triggered, this, &TFrm_InvoiceList1::BtnEditClick);
    connect(tbIssue, &QAction::triggered, this, &TFrm_InvoiceList1::BtnIssueClick);
    grid()->setContextMenu({{QStringLiteral("登记发票"), tbAdd},
                            {QStringLiteral("修改发票"), tbEdit},
                            {QStringLiteral("删除发票"), tbDel},
                            {},
                            {QStringLiteral("开具发票"), tbIssue},
                            {QStringLiteral("作废发票"), tbVoid},
                            {},
                            {QStringLiteral("查看发票详情"), tbView}});

    const int year = database().ServerNow().date().year();
    cbYear = new QComboBox(this);
    // The blank entry carries 0 and comes first, so it is the initial choice and filter() reports
    // 0 until a year is picked. The month box works the same way.
    cbYear->addItem(QString(), 0);
    for (int y = year - 5; y <= year + 25; ++y)
        cbYear->addItem(QString::number(y), y);
    cbMonth = new QComboBox(this);
    cbMonth->addItem(QString(), 0);
    for (int m = 1; m <= 12; ++m)
        cbMonth->addItem(QString::number(m), m);
    auto *yearMonth = new QHBoxLayout;
    yearMonth->addWidget(cbYear);
    yearMonth->addWidget(new QLabel(QStringLiteral("年"), this));
    yearMonth->addWidget(cbMonth);
    yearMonth->addWidget(new QLabel(QStringLiteral("月"), this));
    filterGrid()->addWidget(new QLabel(QStringLiteral("领取年月："), this), 0, 4);
    filterGrid()->addLayout(yearMonth, 0, 5);

    QList<ListColumn> columns = {
        ListColumn::recNo(),
        text("state_name", "发票状态", 60, Qt::AlignHCenter),
        ListColumn::of(ColumnKind::Integer, QStringLiteral("get_year"), QStringLiteral("领取年份"), 60, Qt::AlignHCenter),
        ListColumn::of(ColumnKind::Integer, QStringLiteral("get_month"), QStringLiteral("领取月份"), 60, Qt::AlignHCenter),
        text("invoice_type", "发票种类", 110),
        text("invoice_word", "发票代码(字轨)", 110),
        text("invoice_no", "发票号码", 90),
        ListColumn::of(ColumnKind::Date, QStringLiteral("set_date"), QStringLiteral("开票日期"), 85, Qt::AlignHCenter),
        text("client_name", "客户名称", 160),
        text("taxno", "税号", 120),
        text("rel_type", "业务单据类型", 90),
        money("bill_money", "金额"),
        text("tax_rate", "税率", 50, Qt::AlignRight),
        money("tax_money", "税额"),
        text("summary", "业务摘要", 160),
    };
    // Position 1 is the state column, right after the record number; a column inserted before it
    // would move the caption to the wrong place.
    columns[1].footerText = QStringLiteral("合计：");
    // This runs the list, so the year and month boxes have to be built before it.
    setColumns(columns);
}

InvoiceFilter TFrm_InvoiceList1::filter() const
{
    InvoiceFilter f = TFrmInvoiceListBase::filter();
    f.getYear = cbYear ? cbYear->currentData().toInt() : 0;
    f.getMonth = cbMonth ? cbMonth->currentData().toInt() : 0;
    return f;
}

void TFrm_InvoiceList1::BtnAddClick()
{
    TFrm_InvoiceCreate dlg(database(), this);
    if (runDialog(dlg) == QDialog::Accepted)
        runQuery(dlg.registeredIds().value(0));
}

void TFrm_InvoiceList1::BtnEditClick()
{
    const QString id = grid()->currentKey();
    if (!id.isEmpty())
        openInfo(id, InvoiceService::Mode::Register, false);
}

void TFrm_InvoiceList1::BtnIssueClick()
{
    issueCurrent();
}
