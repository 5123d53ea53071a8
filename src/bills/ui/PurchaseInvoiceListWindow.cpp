/*
 * Sets up the purchase side of the shared invoice list: titles, context menu and the two entry
 * actions, with no columns or filters of its own. Adding opens an empty form in Issue mode, and
 * editing goes through the shared issueCurrent().
 */
#include "PurchaseInvoiceListWindow.h"

#include "framework/ui/ListGrid.h"

PurchaseInvoiceListWindow::PurchaseInvoiceListWindow(Database &db, QWidget *parent)
    : InvoiceListWindowBase(db, Invoice::kPurchase, kFormName, parent)
{
    setWindowTitle(QStringLiteral("进项发票管理"));
    tbAdd->setText(QStringLiteral("登记新发票"));
    grid()->setContextMenu({{QStringLiteral("登记发票"), tbAdd},
                            {QStringLiteral("修改发票"), tbEdit},
                            {QStringLiteral("删除发票"), tbDel},
                            {QStringLiteral("查看发票详情"), tbView},
                            {QStringLiteral("作废发票"), tbVoid}});

    setColumns({});
}

void PurchaseInvoiceListWindow::BtnAddClick()
{
    // The empty id stands for a new invoice, and false keeps the form editable.
    openInfo(QString(), InvoiceService::Mode::Issue, false);
}

void PurchaseInvoiceListWindow::BtnEditClick()
{
    // Entering a purchase invoice again would make a void one used.
    issueCurrent();
}
