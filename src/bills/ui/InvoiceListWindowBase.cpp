/*
 * Provides what the sales and purchase invoice lists have in common: filter panel, row colours,
 * shared columns and the view, delete, void and issue commands. The constructor builds the
 * controls but queries nothing; setColumns() must follow to install the columns and run the first
 * query. Each query takes its conditions from filter(), where the invoice type decides whether the
 * date range is optional. Editing and viewing go through openInfo(), and the results of deleting
 * and voiding through showResult(), which reloads the list.
 */
#include "InvoiceListWindowBase.h"

#include "InvoiceEditor.h"
#include "data/Lookups.h"
#include "framework/ui/DateBox.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/ListGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Unlike an optional style, this returns a valid colour for every input: blank invoices and
// unknown codes are both black. The legend and the row styler share it and so stay in step.
QColor stateColour(const QString &state)
{
    if (state == Invoice::kUsed)
        return QColor(Qt::blue);
    if (state == Invoice::kVoid)
        return QColor(Qt::red);
    return QColor(Qt::black);
}
} // namespace

InvoiceListWindowBase::InvoiceListWindowBase(Database &db, const QString &ioType, const QString &className, QWidget *parent)
    : BillListWindowBase(db, className, QStringLiteral("发票列表打印模板"), QStringLiteral("state"), parent), ioType_(ioType),
      className_(className)
{
    runDialog = [](QDialog &d) { return d.exec(); };
    const bool sales = ioType_ == Invoice::kSales;

    tbEdit->setText(QStringLiteral("  修改发票  "));
    tbDel->setText(QStringLiteral("删除发票"));
    tbSave->setVisible(false);
    tbVoid = new QAction(QStringLiteral("作废发票"), this);
    // The action is created and connected for both types, so tbVoid is a valid pointer either way,
    // but only the sales list puts it on the toolbar.
    if (sales)
        toolBar()->insertAction(tbView, tbVoid);
    tbClose->setText(QStringLiteral("关 闭"));
    connect(tbVoid, &QAction::triggered, this, &InvoiceListWindowBase::BtnVoidClick);

    const QDate today = database().ServerNow().date();
    auto *panel = new QWidget(this);
    chkSetDate = new QCheckBox(QStringLiteral("开票日期："), panel);
    dtFrom = NewDateBox(today.addMonths(-3), panel);
    dtTo = NewDateBox(today, panel);
    for (QDateEdit *d : {dtFrom, dtTo}) {
        // Sales lists start with the dates disabled and the box unticked, so they are not limited
        // by date at first. Purchase lists hide the box and have the dates enabled from the start.
        d->setEnabled(!sales);
        connect(chkSetDate, &QCheckBox::toggled, d, &QWidget::setEnabled);
    }
    edtClient = new QLineEdit(panel);
    edtClient->setPlaceholderText(QStringLiteral("支持模糊查询"));
    edtClient->setToolTip(edtClient->placeholderText());
    KeepOwnEnter(edtClient);
    connect(edtClient, &QLineEdit::returnPressed, this, &InvoiceListWindowBase::BtnQueryClick);
    cbKind = new QComboBox(panel);
    // Wrapped in attempt() so that a failed lookup leaves the box empty and the rest of the window
    // is still built. filter() copes with an empty box.
    attempt([this] { cbKind->addItems(FillRefcodeList(database(), QStringLiteral("发票种类"), true)); });
    cbState = new QComboBox(panel);
    // The order must match the codes array in filter(), which translates the index into a state
    // code.
    cbState->addItems({QStringLiteral("全部"), QStringLiteral("空白"), QStringLiteral("已使用"), QStringLiteral("已作废")});
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), panel);
    btnQuery->setDefault(true);
    connect(btnQuery, &QPushButton::clicked, this, &InvoiceListWindowBase::BtnQueryClick);

    filters_ = new QGridLayout;
    if (sales)
        filters_->addWidget(chkSetDate, 0, 0);
    else
        filters_->addWidget(new QLabel(QStringLiteral("开票日期："), panel), 0, 0);
    chkSetDate->setVisible(sales);
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), panel));
    dates->addWidget(dtTo);
    filters_->addLayout(dates, 0, 1);
    filters_->addWidget(new QLabel(sales ? QStringLiteral("客户名称：") : QStringLiteral("开票单位："), panel), 0, 2);
    filters_->addWidget(edtClient, 0, 3);
    filters_->addWidget(new QLabel(QStringLiteral("发票种类："), panel), 1, 0);
    filters_->addWidget(cbKind, 1, 1);
    filters_->addWidget(new QLabel(QStringLiteral("状态："), panel), 1, 2);
    filters_->addWidget(cbState, 1, 3);
    filters_->addWidget(btnQuery, 1, 6);
    filters_->setColumnStretch(3, 1);

    auto *legend = new QHBoxLayout;
    const std::pair<const char *, QString> words[] = {{"红色字体：已作废", Invoice::kVoid},
                                                      {"蓝色字体：已使用", Invoice::kUsed},
                                                      {"黑色字体：空白", Invoice::kBlank}};
    for (const auto &[text, state] : words) {
        auto *l = new QLabel(QString::fromUtf8(text), panel);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(stateColour(state).name()));
        legend->addWidget(l);
        legend->addSpacing(12);
    }
    legend->addStretch(1);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(6, 4, 6, 2);
    v->addLayout(filters_);
    v->addLayout(legend);
    // Second place in the layout. As the cast is unchecked, the base class must already have set a
    // QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);

    model()->setRowStyler([](const ListModel &m, int row) -> std::optional<RowStyle> {
        // trimmed() lets a code match even if the database returns it padded with blanks, as
        // fixed-width columns do.
        return RowStyle{stateColour(m.value(row, QStringLiteral("state")).toString().trimmed()), QColor()};
    });
}

// Puts the caller's columns between the record number and the shared ones, then loads the list. It
// relies on the filter controls, which listQuery() needs.
void InvoiceListWindowBase::setColumns(const QList<ListColumn> &leading)
{
    const bool sales = ioType_ == Invoice::kSales;
    auto text = [](const char *field, const char *title, int width, Qt::Alignment align = Qt::AlignLeft) {
        return ListColumn::text(QString::fromLatin1(field), QString::fromUtf8(title), width, align);
    };
    QList<ListColumn> columns = {ListColumn::recNo()};
    columns += leading;
    columns += QList<ListColumn>{
        text("invoice_type", "发票种类", 110),
        text("invoice_word", "发票代码(字轨)", 110),
        text("invoice_no", "发票号码", 90),
        ListColumn::of(ColumnKind::Date, QStringLiteral("set_date"), QStringLiteral("开票日期"), 85, Qt::AlignHCenter),
        sales ? text("client_name", "客户名称", 160) : text("client_name", "开票单位", 180),
        text("taxno", "税号", 120),
        text("rel_type", "业务单据类型", 90),
        ListColumn::money(QStringLiteral("bill_money"), QStringLiteral("金额"), 90),
        text("tax_rate", "税率", 50, Qt::AlignRight),
        ListColumn::money(QStringLiteral("tax_money"), QStringLiteral("税额"), 90),
        text("summary", "业务摘要", 160),
    };
    // Index 0 is the record number, so the totals caption goes under the first leading column, or
    // under the invoice kind if leading is empty.
    columns[1].footerText = QStringLiteral("合计：");
    setList(columns, listQuery(), className_);
    runQuery(QString());
}

InvoiceFilter InvoiceListWindowBase::filter() const
{
    static const QString codes[] = {QString(), Invoice::kBlank, Invoice::kUsed, Invoice::kVoid};
    InvoiceFilter f;
    f.ioType = ioType_;
    // Purchase invoices are filtered by issue date in every case; for sales the check box decides.
    f.byIssueDate = ioType_ == Invoice::kPurchase || chkSetDate->isChecked();
    f.from = dtFrom->date();
    f.to = dtTo->date();
    f.clientName = edtClient->text();
    // Entry 0 stands for all kinds, and an empty box reports -1. Both leave the kind without a
    // value.
    f.invoiceType = cbKind->currentIndex() > 0 ? cbKind->currentText() : QString();
    // Index 2 gives kUsed. With no selection the index is -1, which qBound() raises to 0, so the
    // array is not read out of range.
    f.state = codes[qBound(0, cbState->currentIndex(), 3)];
    return f;
}

// An editing dialog is followed by a reload even if it was cancelled. The id is taken from the
// dialog first, because it may have moved on to another invoice since it opened.
void InvoiceListWindowBase::openInfo(const QString &id, InvoiceService::Mode mode, bool viewOnly)
{
    InvoiceEditor dlg(database(), ioType_, id, mode, viewOnly, this);
    if (viewOnly) {
        // The QPointer turns null if the list window is destroyed while the dialog is open;
        // stepping then returns an empty string and does not touch the dead window.
        QPointer<InvoiceListWindowBase> self(this);
        dlg.stepList = [self](int delta) { return self ? self->grid()->moveCurrentRow(delta) : QString(); };
    }
    runDialog(dlg);
    if (!viewOnly)
        runQuery(dlg.invoice().id.isEmpty() ? id : dlg.invoice().id);
}

void InvoiceListWindowBase::issueCurrent()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    // Judged by the state shown in the list, before any dialog opens.
    const QString refusal = InvoiceService::IssueRefusal(currentState());
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), refusal);
        return;
    }
    openInfo(id, InvoiceService::Mode::Issue, false);
}

void InvoiceListWindowBase::BtnViewClick()
{
    const QString id = grid()->currentKey();
    if (!id.isEmpty())
        openInfo(id, InvoiceService::Mode::Issue, true);
}

void InvoiceListWindowBase::BtnDelClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    if (!confirmed(QStringLiteral("删除记录？"), QStringLiteral("您真的要删除当前发票吗？删除后将无法恢复，请慎重操作。")))
        return;
    attempt([&] {
        // The shown state goes along with the id, so the service knows what the user was looking
        // at. After a successful removal there is no row left to locate; after a refusal the same
        // row is sought again.
        const InvoiceService::Result r = InvoiceService(database()).remove(id, currentState());
        showResult(r, r.ok() ? QString() : id);
    });
}

void InvoiceListWindowBase::BtnVoidClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    // A voided invoice is not removed by this command, so its id is passed on whatever the result.
    // If voidInvoice() throws, showResult() is not reached and the list is not reloaded.
    if (confirmed(QStringLiteral("删除记录？"), QStringLiteral("您真的要作废当前发票吗？作废后将无法恢复，请慎重操作。")))
        attempt([&] { showResult(InvoiceService(database()).voidInvoice(id, currentState()), id); });
}

void InvoiceListWindowBase::showResult(const InvoiceService::Result &r, const QString &locateId)
{
    if (!r.ok())
        QMessageBox::warning(this, QStringLiteral("提示信息"), r.message);
    // Reloads after a refusal as well, since the message may mean that the list no longer matches
    // the database.
    runQuery(locateId);
}

PrintTable InvoiceListWindowBase::printParams() const
{
    PrintTable p;
    p.single = true;
    p.set(QStringLiteral("beginDate"), dtFrom->date().toString(QStringLiteral("yyyy-MM-dd")));
    p.set(QStringLiteral("endDate"), dtTo->date().toString(QStringLiteral("yyyy-MM-dd")));
    // Passes the displayed word, where filter() uses the state code, because this text is meant
    // for the printed page.
    p.set(QStringLiteral("state"), cbState->currentText());
    return p;
}

