/*
 * Lists the purchase invoices and lets them be entered one at a time. The base class supplies the
 * filters, grid and dialogs; this window sets the purchase kind, the captions and the columns.
 * Adding and editing both lead to the issuing form, adding without an invoice id and editing with
 * the current row.
 */
#include "uFrm_InvoiceList2.h"

#include "framework/uiListGrid.h"


TFrm_InvoiceList2::TFrm_InvoiceList2(Database &db, QWidget *parent)
    : TFrmInvoiceListBase(db, Invoice::kPurchase, QStringLiteral("TFrm_InvoiceList2"), parent)
{
    setWindowTitle(QStringLiteral("进项发票管理"));
    tbAdd->setText(QStringLiteral("登记新发票"));
    connect(tbAdd, &QAction::triggered, this, &TFrm_InvoiceList2::BtnAddClick);
    connect(tbEdit, &QAction::triggered, this, &TFrm_InvoiceList2::BtnEditClick);
    grid()->setContextMenu({{QStringLiteral("登记发票"), tbAdd},
                            {QStringLiteral("修改发票"), tbEdit},
                            {QStringLiteral("删除发票"), tbDel},
                            {QStringLiteral("查看发票详情"), tbView},
                            {QStringLiteral("作废发票"), tbVoid}});

    auto text = [](const char *field, const char *title, int width, Qt::Alignment align = Qt::AlignLeft) {
        return ListColumn::text(QString::fromLatin1(field), QString::fromUtf8(title), width, align);
    };
    QList<ListColumn> columns = {
        ListColumn::recNo(),
        text("invoice_type", "发票种类", 110),
        text("invoice_word", "发票代码(字轨)", 110),
        text("invoice_no", "发票号码", 90),
        ListColumn::of(ColumnKind::Date, QStringLiteral("set_date"), QStringLiteral("开票日期"), 85, Qt::AlignHCenter),
        text("client_name", "开票单位", 180),
        text("taxno", "税号", 120),
        text("rel_type", "业务单据类型", 90),
        ListColumn::money(QStringLiteral("bill_money"), QStringLiteral("金额"), 90),
        text("tax_rate", "税率", 50, Qt::AlignRight),
        ListColumn::money(QStringLiteral("tax_money"), QStringLiteral("税额"), 90),
        text("summary", "业务摘要", 160),
    };
    // Position 1 is the invoice kind here, because this list has no state column in front.
    columns[1].footerText = QStringLiteral("合计：");
    setColumns(columns);
}

void TFrm_InvoiceList2::BtnAddClick()
{
    // The empty id stands for a new invoice. It starts in Issue mode because a purchase invoice is
    // not registered as a blank first.
    openInfo(QString(), InvoiceService::Mode::Issue, false);
}

void TFrm_InvoiceList2::BtnEditClick()
{
    // Entering a purchase invoice again would make a void one used.
    issueCurrent();
}
