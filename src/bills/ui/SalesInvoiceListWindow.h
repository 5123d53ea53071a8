#pragma once

#include "InvoiceListWindowBase.h"
#include "data/FormNames.h"

// "销项发票管理": blank invoices registered in runs, issued, voided.
class SalesInvoiceListWindow : public InvoiceListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::SalesInvoiceList;
    explicit SalesInvoiceListWindow(Database &db, QWidget *parent = nullptr);

    QComboBox *cbYear;  // blank, then the current year - 5 to + 25
    QComboBox *cbMonth; // blank, then 1 to 12
    QAction *tbIssue;

    InvoiceFilter filter() const override;
    void BtnAddClick() override;
    void BtnEditClick() override;
    void BtnIssueClick();
};
