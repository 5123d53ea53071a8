#pragma once

#include "PeriodService.h"
#include "framework/uFrmQueryBase.h"

#include <functional>

class QComboBox;
class QPushButton;
class TFrm_APeriodInfo;

// "定期应收应付款": the periodic definitions with their filters.
class TFrm_Account_Period : public TFrmQueryBase {
    Q_OBJECT
public:
    explicit TFrm_Account_Period(Database &db, QWidget *parent = nullptr);

    // Runs a definition window modally; tests replace it to drive the window.
    std::function<int(TFrm_APeriodInfo &)> runDialog;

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
