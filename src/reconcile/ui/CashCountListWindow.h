#pragma once

#include "data/FormNames.h"
#include "framework/ui/ListWindowBase.h"

#include <functional>

class QComboBox;
class QDateEdit;
class CashCountEditor;

// "现金点验簿": the cash counts of a date range, those that disagree with the
// journal in red.
class CashCountListWindow : public ListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::CashCountList;
    explicit CashCountListWindow(Database &db, QWidget *parent = nullptr);

    // Runs a count window modally; tests replace it to drive the window.
    std::function<int(CashCountEditor &)> runDialog;

    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QComboBox *cbBank;

    void BtnQueryClick();
    void BtnAddClick();
    void BtnEditClick();
    void BtnDelClick();
    void BtnViewClick();

private:
    void runQuery(const QString &locateId);
};
