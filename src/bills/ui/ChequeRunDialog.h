/*
 * Declares the inputs of a cheque run and registerRun, the override that turns them into one
 * service call.
 */
#pragma once

#include "BillRunDialogBase.h"
#include "bills/ChequeService.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// "登记支票": a run of numbered blank cheques of one bank account.
class ChequeRunDialog : public BillRunDialogBase {
    Q_OBJECT
public:
    explicit ChequeRunDialog(Database &db, QWidget *parent = nullptr);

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
    // Refreshes lblBankInfo from the database when cbBank changes; clears it when no bank is
    // selected.
    void bankChanged();
};
