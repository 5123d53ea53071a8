#pragma once

#include "uFrm_InvoiceListBase.h"

// "进项发票管理": invoices received from suppliers, entered one by one.
class TFrm_InvoiceList2 : public TFrmInvoiceListBase {
    Q_OBJECT
public:
    explicit TFrm_InvoiceList2(Database &db, QWidget *parent = nullptr);

    void BtnAddClick() override;
    void BtnEditClick() override;
};
