#pragma once

#include "BillListWindowBase.h"
#include "bills/InvoiceService.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QLineEdit;
class QPushButton;
class QGridLayout;

// What the sales and purchase invoice lists share: the filters, the grid
// coloured by state, deletion, voiding, viewing and printing.
class InvoiceListWindowBase : public BillListWindowBase {
    Q_OBJECT
public:
    InvoiceListWindowBase(Database &db, const QString &ioType, const QString &className, QWidget *parent = nullptr);

    // Runs a dialog modally; tests replace it to drive the dialogs.
    std::function<int(QDialog &)> runDialog;

    QCheckBox *chkSetDate; // sales only: the dates apply when ticked
    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QLineEdit *edtClient;
    QComboBox *cbKind;
    QComboBox *cbState;
    QPushButton *btnQuery;
    QAction *tbVoid;

    virtual InvoiceFilter filter() const;
    void BtnDelClick() override;
    void BtnVoidClick();
    void BtnViewClick() override;
    PrintTable printParams() const override;

protected:
    // The filter panel's grid, for a list's own filters.
    QGridLayout *filterGrid() const { return filters_; }
    ListQuery listQuery() const override { return InvoiceService::ListQueryOf(filter()); }
    // Opens the invoice dialog on the current row (or none), re-runs the
    // list and finds the invoice.
    void openInfo(const QString &id, InvoiceService::Mode mode, bool viewOnly);
    // The current invoice in the issuing form, unless its state refuses it.
    void issueCurrent();
    // The grid: the list's own columns after the number, then those every
    // invoice has; runs the list.
    void setColumns(const QList<ListColumn> &leading);

    QString ioType_;
    QString className_;

private:
    // A refusal is shown; the list shows the row as it is now.
    void showResult(const InvoiceService::Result &r, const QString &locateId);
    QGridLayout *filters_;
};
