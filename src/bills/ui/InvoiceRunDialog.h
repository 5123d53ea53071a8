#pragma once

#include "BillRunDialogBase.h"
#include "bills/InvoiceService.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// "登记发票": a run of numbered blank sales invoices bought from the tax office.
class InvoiceRunDialog : public BillRunDialogBase {
    Q_OBJECT
public:
    explicit InvoiceRunDialog(Database &db, QWidget *parent = nullptr);

    // The dictionary window; tests replace it.
    std::function<void(const QString &domain)> editDictionary;

    QDateEdit *dtRegister;
    QComboBox *cbYear;
    QComboBox *cbMonth;
    QComboBox *cbKind;
    QPushButton *btnKinds;
    QLineEdit *edtWord;
    QLineEdit *edtStart;
    QLineEdit *edtCount;
    QComboBox *cbAmount;

    void BtnKindsClick();

protected:
    RunOutcome registerRun(QStringList &ids) override;
};
