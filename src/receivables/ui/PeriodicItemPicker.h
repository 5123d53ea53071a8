#pragma once

#include "framework/ui/DialogBase.h"
#include "receivables/PeriodService.h"

#include <functional>
#include <vector>

class QComboBox;
class QPushButton;
class QTableView;
class PeriodChoiceModel;
class PeriodicItemEditor;

// "选择定期应收应付款": ticks the definitions of one kind to generate items from.
class PeriodicItemPicker : public DialogBase {
    Q_OBJECT
public:
    PeriodicItemPicker(Database &db, const QString &kind, QWidget *parent = nullptr);

    // The working list and the ticked definitions, in list order.
    const std::vector<PeriodDefinition> &definitions() const;
    std::vector<PeriodDefinition> chosen() const;
    void setChosen(int row, bool chosen);

    // Runs a definition window modally; tests replace it.
    std::function<int(PeriodicItemEditor &)> runDialog;

    QComboBox *cbCycle;
    QComboBox *cbSummary;
    QTableView *grid;
    QPushButton *btnAdd;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void reload();
    void BtnAddClick();
    void BtnOKClick();

private:
    Database &db_;
    QString kind_;
    PeriodChoiceModel *model_;
};

// "批量新增应收" / "批量新增应付": the picker, then one item per ticked
// definition. True when items were added; the register then says so and
// re-queries. kind 1 receivables, 2 payables.
bool OpenPeriodicBatchAdd(QWidget *parent, Database &db, int kind);

// The picker as OpenPeriodicBatchAdd runs it; tests replace it to tick rows.
extern std::function<int(PeriodicItemPicker &)> RunPeriodPicker;
