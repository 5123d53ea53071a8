#pragma once

#include "data/FormNames.h"
#include "framework/ui/ListPrint.h"
#include "framework/ui/ListWindowBase.h"
#include "funds/AccountService.h"

#include <functional>

class QRadioButton;
class FundAccountEditor;

// "资金账户管理": the cash and bank accounts.
class FundAccountListWindow : public ListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::FundAccountList;
    explicit FundAccountListWindow(Database &db, QWidget *parent = nullptr);

    // Runs an account dialog modally; tests replace it to drive the dialog.
    std::function<int(FundAccountEditor &)> runDialog;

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
