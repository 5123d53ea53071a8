#pragma once

#include "InvoiceService.h"
#include "framework/uFrmQueryBase.h"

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
class TFrmInvoiceListBase : public TFrmQueryBase {
    Q_OBJECT
public:
    TFrmInvoiceListBase(Database &db, const QString &ioType, const QString &className, QWidget *parent = nullptr);

    // Runs a dialog modally; tests replace it to drive the dialogs.
    std::function<int(QDialog &)> runDialog;
    // The list print path (mode "1" prints, "2" previews, "3" the template
    // manager); tests replace it.
    std::function<void(const QString &mode, const PrintTable &rows, const PrintTable &params)> printer;

    QCheckBox *chkSetDate; // sales only: the dates apply when ticked
    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QLineEdit *edtClient;
    QComboBox *cbKind;
    QComboBox *cbState;
    QPushButton *btnQuery;
    QAction *tbVoid;

    virtual InvoiceFilter filter() const;
    // "登记…" and "修改发票", each list its own way.
    virtual void BtnAddClick() = 0;
    virtual void BtnEditClick() = 0;
    void BtnQueryClick();
    void BtnDelClick();
    void BtnVoidClick();
    void BtnViewClick();
    void print(const QString &mode);
    PrintTable printParams() const;

protected:
    // The filter panel's grid, for a list's own filters.
    QGridLayout *filterGrid() const { return filters_; }
    void runQuery(const QString &locateId);
    QString currentState() const;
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
    QString step(int delta);
    QGridLayout *filters_;
};
