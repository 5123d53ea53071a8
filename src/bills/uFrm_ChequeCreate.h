/*
 * Adds the inputs of a cheque run to the shared registration dialog: the base class handles the
 * confirming click and calls registerRun, which gathers these inputs into one request for the
 * service.
 */
#pragma once

#include "ChequeService.h"
#include "uFrm_BillRunBase.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// "登记支票": a run of numbered blank cheques of one bank account.
class TFrm_ChequeCreate : public TFrmBillRunBase {
    Q_OBJECT
public:
    explicit TFrm_ChequeCreate(Database &db, QWidget *parent = nullptr);

    QComboBox *cbBank;
    QLabel *lblBankInfo;
    QComboBox *cbType;
    QDateEdit *dtRegister;
    QLineEdit *edtPrefix;
    QLineEdit *edtStart;
    QLineEdit *edtCount;
    QLineEdit *edtValidity;

protected:
    RunOutcome registerRun(QStringList &ids) override;

private:
    void bankChanged();
};
