#pragma once

#include "AccountService.h"
#include "framework/uFrmQueryBase.h"
#include "framework/uiListPrint.h"

#include <functional>

class QRadioButton;
class TFrmBankInfo;

// "资金账户管理": the cash and bank accounts.
class TFrm_Bank_LUM : public TFrmQueryBase {
    Q_OBJECT
public:
    explicit TFrm_Bank_LUM(Database &db, QWidget *parent = nullptr);

    // Runs an account dialog modally; tests replace it to drive the dialog.
    std::function<int(TFrmBankInfo &)> runDialog;

    QRadioButton *rbAll;
    QRadioButton *rbCash;
    QRadioButton *rbBank;
    QAction *tbAddCash;
    QAction *tbAddBank;
    QAction *tbEnable;
    QAction *tbDisable;

    AccountService::Filter filter() const;
    void addAccount(bool bank);
    void BtnEditClick();
    void BtnDelClick();
    void setEnabledState(bool enable);
    void print(ListPrintAction action);

private:
    void runQuery(const QString &locateId = QString());
    void locate(const QString &id); // that row, else the first
};
