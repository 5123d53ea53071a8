#pragma once

#include "data/FormNames.h"
#include "framework/ui/ListWindowBase.h"
#include "receivables/PeriodService.h"

#include <functional>

class QComboBox;
class QPushButton;
class PeriodicItemEditor;

// "定期应收应付款": the periodic definitions with their filters.
class PeriodicItemListWindow : public ListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::PeriodicItemList;
    explicit PeriodicItemListWindow(Database &db, QWidget *parent = nullptr);

    // Runs a definition window modally; tests replace it to drive the window.
    std::function<int(PeriodicItemEditor &)> runDialog;

    QComboBox *cbCycle;
    QComboBox *cbKind;
    QComboBox *cbSummary;
    QPushButton *btnQuery;

    PeriodFilter filter() const;
    void BtnQueryClick();
    void BtnAddClick();
    void addDefinition(const QString &kind);
    void BtnEditClick();
    void BtnViewClick();
    void BtnDelClick();

private:
    void runQuery(const QString &locateId);
};
