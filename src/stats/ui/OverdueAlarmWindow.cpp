/*
 * Lists overdue receivables on page 0 and overdue payables on page 1, with today's date in place
 * of a chosen period. Page, partner and person make up the filter that summarise() hands to the
 * work, and the same page test picks the column titles, the print template group and the kind
 * given to the item viewer. The statistics run once after opening and again on each page change.
 * Viewing an item goes through the static openItem hook.
 */
#include "OverdueAlarmWindow.h"

#include "StatPickers.h"
#include "framework/ui/ListGrid.h"
#include "stats/OverdueList.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

// One hook serves all windows of this class and starts out empty. The constructor reads it once
// for the button's visibility, so it has to be set before a window is created for the button to
// show.
OverdueAlarmWindow::ItemViewer OverdueAlarmWindow::openItem;

OverdueAlarmWindow::OverdueAlarmWindow(Database &db, QWidget *parent) : SummaryWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("超期应收应付款"));
    setPages({QStringLiteral("超期应收款"), QStringLiteral("超期应付款")});
    // Overdue is as of today: no period to choose.
    QWidget *panel = dtFrom->parentWidget();
    // This runs before the window's own filters are added, so it hides only what the base class
    // put in the row. Spacers and stretches have no widget, hence the null test.
    for (int i = 0; i < filterRow()->count(); ++i)
        if (QWidget *w = filterRow()->itemAt(i)->widget())
            w->hide();
    lblClient = new QLabel(QStringLiteral("客户名称："), panel);
    edtClient = new StatPickBox(db, StatPickBox::Kind::Customer, panel);
    // Both partner pickers exist from the start and only one is visible, so each keeps its own
    // choice while the user moves between pages.
    edtSupplier = new StatPickBox(db, StatPickBox::Kind::Supplier, panel);
    edtSupplier->hide();
    auto *btnClient = new QPushButton(QStringLiteral("选择客户"), panel);
    // The picker is chosen at the moment of the click, which lets one button serve both pages.
    connect(btnClient, &QPushButton::clicked, this, [this] { (receivablePage() ? edtClient : edtSupplier)->pick(); });
    edtPerson = new StatPickBox(db, StatPickBox::Kind::Staff, panel);
    auto *btnPerson = new QPushButton(QStringLiteral("..."), panel);
    btnPerson->setMaximumWidth(28);
    connect(btnPerson, &QPushButton::clicked, edtPerson, &StatPickBox::pick);
    filterRow()->addWidget(lblClient);
    filterRow()->addWidget(edtClient);
    filterRow()->addWidget(edtSupplier);
    filterRow()->addWidget(btnClient);
    filterRow()->addSpacing(8);
    filterRow()->addWidget(new QLabel(QStringLiteral("业务员/经手人："), panel));
    filterRow()->addWidget(edtPerson);
    filterRow()->addWidget(btnPerson);
    filterRow()->addStretch(1);

    tbView->setText(QStringLiteral(" 查看详情 "));
    tbView->setVisible(bool(openItem));
    connect(tbView, &QAction::triggered, this, &OverdueAlarmWindow::BtnViewClick);
    connect(grid(), &ListGrid::rowActivated, this, &OverdueAlarmWindow::BtnViewClick);
    clearResult();
    // A zero timer fires from the event loop, so the first run starts after the constructor has
    // returned. With this as context object, the call is dropped if the window is destroyed before
    // then.
    QTimer::singleShot(0, this, [this] { BtnSumClick(); });
}

void OverdueAlarmWindow::pageChanged()
{
    lblClient->setText(receivablePage() ? QStringLiteral("客户名称：") : QStringLiteral("往来单位："));
    edtClient->setVisible(receivablePage());
    edtSupplier->setVisible(!receivablePage());
    SummaryWindowBase::pageChanged();
    // Runs after the base class has handled the page change, and with the new page's picker
    // already in place.
    BtnSumClick();
}

SummaryWindowBase::SummaryWork OverdueAlarmWindow::summarise()
{
    OverdueFilter f;
    // Page 0 gives type "1" with the customer picker's id; page 1 gives "2" with the supplier
    // picker's id.
    f.ioType = receivablePage() ? QStringLiteral("1") : QStringLiteral("2");
    f.clientId = (receivablePage() ? edtClient : edtSupplier)->id();
    f.busiuserId = edtPerson->id();
    // The server date is fetched here through the window's own database, when the lambda is built;
    // the work itself uses only the connection passed to it.
    return [f, today = database().ServerNow().date()](Database &db) { return OverdueTable(OverdueItems(db, today, f)); };
}

QList<ListColumn> OverdueAlarmWindow::pageColumns() const
{
    // Both pages share the same field names, so one table layout serves them and only the titles
    // differ.
    const bool r = receivablePage();
    ListColumn client = ListColumn::text(QStringLiteral("client_name"), r ? QStringLiteral("客户名称") : QStringLiteral("往来单位名称"), 160);
    client.footerText = QStringLiteral("合计：");
    return {ListColumn::recNo(),
            ListColumn::of(ColumnKind::Date, QStringLiteral("inout_date"), QStringLiteral("发生日期"), 90, Qt::AlignHCenter),
            client,
            ListColumn::text(QStringLiteral("busiuser_name"), r ? QStringLiteral("业务员") : QStringLiteral("经手人"), 70),
            ListColumn::text(QStringLiteral("bill_type"), r ? QStringLiteral("应收类型") : QStringLiteral("应付类型"), 100),
            ListColumn::text(QStringLiteral("bill_no"), QStringLiteral("相关单据编号"), 110),
            ListColumn::text(QStringLiteral("summary"), QStringLiteral("摘要"), 140),
            ListColumn::money(QStringLiteral("inout_money"), r ? QStringLiteral("应收金额") : QStringLiteral("应付金额"), 100),
            ListColumn::money(QStringLiteral("haved_money"), r ? QStringLiteral("已结销金额") : QStringLiteral("已付金额"), 100),
            ListColumn::of(ColumnKind::Integer, QStringLiteral("pay_day"), QStringLiteral("结算期限(天)"), 80, Qt::AlignRight),
            ListColumn::of(ColumnKind::Integer, QStringLiteral("alarm_day"), QStringLiteral("超期天数"), 70, Qt::AlignRight),
            ListColumn::text(QStringLiteral("state"), QStringLiteral("状态"), 70, Qt::AlignHCenter)};
}

QString OverdueAlarmWindow::templateGroup() const
{
    // Each page has a template group of its own: the form name followed by 1 for receivables or 2
    // for payables.
    return kFormName + (receivablePage() ? u'1' : u'2');
}

QString OverdueAlarmWindow::newTemplateName() const
{
    return receivablePage() ? QStringLiteral("超期应收款打印") : QStringLiteral("超期应付款打印");
}

void OverdueAlarmWindow::BtnViewClick()
{
    // Activating a row also leads here, even while the button is hidden, so the hook is tested
    // again along with the row.
    const int row = grid()->currentRow();
    if (row < 0 || !openItem)
        return;
    openItem(this, database(), model()->value(row, QStringLiteral("id")).toString(),
             receivablePage() ? QStringLiteral("1") : QStringLiteral("2"));
}
