#pragma once

#include "InvoiceService.h"
#include "uFrm_BillRunBase.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// "登记发票": a run of numbered blank sales invoices bought from the tax office.
class TFrm_InvoiceCreate : public TFrmBillRunBase {
    Q_OBJECT
public:
    explicit TFrm_InvoiceCreate(Database &db, QWidget *parent = nullptr);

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
