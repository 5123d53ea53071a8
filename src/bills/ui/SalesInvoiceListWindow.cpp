/*
 * Extends the shared invoice list for sales: an issue action, a filter on the year and month of
 * receipt, and three leading columns. The combo boxes feed filter(), which the base turns into the
 * list's query. Adding registers a whole run through InvoiceRunDialog, while editing and issuing
 * work on the current row.
 */
#include "SalesInvoiceListWindow.h"

#include "InvoiceRunDialog.h"
#include "framework/ui/ListGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>

SalesInvoiceListWindow::SalesInvoiceListWindow(Database &db, QWidget *parent)
    : InvoiceListWindowBase(db, Invoice::kSales, kFormName, parent)
{
    setWindowTitle(QStringLiteral("销项发票管理"));
    tbAdd->setText(QStringLiteral("新购发票登记"));
    tbIssue = new QAction(QStringLiteral("开具发票"), this);
    // insertAction places the new action in front of tbVoid, so issuing comes before voiding on
    // the toolbar as in the menu below.
    toolBar()->insertAction(tbVoid, tbIssue);
    connect(tbIssue, &QAction::triggered, this, &SalesInvoiceListWindow::BtnIssueClick);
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
    // The blank entry carries 0, which filter() passes on when no year is chosen; the month list
    // does the same.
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

    // Comes last because it runs the list, which reads filter() and so needs both combo boxes in
    // place.
    setColumns({
        ListColumn::text(QStringLiteral("state_name"), QStringLiteral("发票状态"), 60, Qt::AlignHCenter),
        ListColumn::of(ColumnKind::Integer, QStringLiteral("get_year"), QStringLiteral("领取年份"), 60, Qt::AlignHCenter),
        ListColumn::of(ColumnKind::Integer, QStringLiteral("get_month"), QStringLiteral("领取月份"), 60, Qt::AlignHCenter),
    });
}

InvoiceFilter SalesInvoiceListWindow::filter() const
{
    // Starts from the shared filters, so a filter added to the base also works here.
    InvoiceFilter f = InvoiceListWindowBase::filter();
    f.getYear = cbYear ? cbYear->currentData().toInt() : 0;
    f.getMonth = cbMonth ? cbMonth->currentData().toInt() : 0;
    return f;
}

void SalesInvoiceListWindow::BtnAddClick()
{
    InvoiceRunDialog dlg(database(), this);
    // After an accepted run the list is read again at the first new invoice. value(0) gives an
    // empty id if the dialog reports none.
    if (runDialog(dlg) == QDialog::Accepted)
        runQuery(dlg.registeredIds().value(0));
}

void SalesInvoiceListWindow::BtnEditClick()
{
    const QString id = grid()->currentKey();
    // With no current row there is nothing to edit; an empty id must not reach openInfo, which
    // takes it as no row.
    if (!id.isEmpty())
        openInfo(id, InvoiceService::Mode::Register, false);
}

void SalesInvoiceListWindow::BtnIssueClick()
{
    issueCurrent();
}
