#pragma once

#include "BillListWindowBase.h"
#include "bills/ChequeService.h"
#include "data/FormNames.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QDialog;
class QLineEdit;
class QPushButton;
class ChequeEditor;

// "支票管理": the cheques registered in a date range, coloured by state,
// with registration, editing, receiving, write-off, voiding and deletion.
class ChequeListWindow : public BillListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::ChequeList;
    explicit ChequeListWindow(Database &db, QWidget *parent = nullptr);

    // Runs a dialog modally; tests replace it to drive the dialogs.
    std::function<int(QDialog &)> runDialog;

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
    void BtnAddClick() override;
    void BtnEditClick() override;
    void BtnDelClick() override;
    void BtnReceiveClick();
    void BtnWriteOffClick();
    void BtnVoidClick();
    void BtnViewClick() override;
    void BtnGetuserPick();
    PrintTable printParams() const override;

private:
    ListQuery listQuery() const override { return ChequeService::ListQueryOf(filter()); }
    // A refusal for the current row, shown; true when the command may go on.
    bool allowed(ChequeService::Command command);
    void openInfo(ChequeService::Mode mode);
    void showResult(const ChequeService::Result &r, const QString &locateId);
};
