#pragma once

#include "InvoiceListWindowBase.h"
#include "data/FormNames.h"

// "进项发票管理": invoices received from suppliers, entered one by one.
class PurchaseInvoiceListWindow : public InvoiceListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::PurchaseInvoiceList;
    explicit PurchaseInvoiceListWindow(Database &db, QWidget *parent = nullptr);

    void BtnAddClick() override;
    void BtnEditClick() override;
};
