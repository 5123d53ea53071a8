#pragma once

#include "ChequeService.h"
#include "framework/uFrmQueryBase.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QDialog;
class QLineEdit;
class QPushButton;
class TFrm_ChequeInfo;

// "支票管理": the cheques registered in a date range, coloured by state,
// with registration, editing, receiving, write-off, voiding and deletion.
class TFrm_ChequeList : public TFrmQueryBase {
    Q_OBJECT
public:
    explicit TFrm_ChequeList(Database &db, QWidget *parent = nullptr);

    // Runs a dialog modally; tests replace it to drive the dialogs.
    std::function<int(QDialog &)> runDialog;
    // The list print path (mode "1" prints, "2" previews, "3" the template
    // manager); tests replace it.
    std::function<void(const QString &mode, const PrintTable &rows, const PrintTable &params)> printer;

    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QLineEdit *edtAccount;
    QLineEdit *edtChequeNo;
    QLineEdit *edtGetuser;
    QComboBox *cbState;
    QPushButton *btnQuery;
    QAction *tbReceive;
    QAction *tbWriteOff;
    QAction *tbVoid;

    ChequeFilter filter() const;
    void BtnQueryClick();
    void BtnAddClick();
    void BtnEditClick();
    void BtnDelClick();
    void BtnReceiveClick();
    void BtnWriteOffClick();
    void BtnVoidClick();
    void BtnViewClick();
    void BtnGetuserPick();
    void print(const QString &mode);
    // The print parameter record: the filter texts.
    PrintTable printParams() const;

private:
    void runQuery(const QString &locateId);
    QString currentState() const;
    // A refusal for the current row, shown; true when the command may go on.
    bool allowed(ChequeService::Command command);
    void openInfo(ChequeService::Mode mode);
    void showResult(const ChequeService::Result &r, const QString &locateId);
    QString step(int delta);
};
