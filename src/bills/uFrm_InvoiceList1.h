#pragma once

#include "uFrm_InvoiceListBase.h"

// "销项发票管理": blank invoices registered in runs, issued, voided.
class TFrm_InvoiceList1 : public TFrmInvoiceListBase {
    Q_OBJECT
public:
    explicit TFrm_InvoiceList1(Database &db, QWidget *parent = nullptr);

    QComboBox *cbYear;  // blank, then the current year - 5 to + 25
    QComboBox *cbMonth; // blank, then 1 to 12
    QAction *tbIssue;

    InvoiceFilter filter() const override;
    void BtnAddClick() override;
    void BtnEditClick() override;
    void BtnIssueClick();
};
