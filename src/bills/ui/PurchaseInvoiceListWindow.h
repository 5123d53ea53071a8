#pragma once

#include "InvoiceListWindowBase.h"

// "进项发票管理": invoices received from suppliers, entered one by one.
class PurchaseInvoiceListWindow : public InvoiceListWindowBase {
    Q_OBJECT
public:
    explicit PurchaseInvoiceListWindow(Database &db, QWidget *parent = nullptr);

    void BtnAddClick() override;
    void BtnEditClick() override;
};
