#pragma once

#include "framework/uFrmQueryBase.h"

#include <functional>

class QComboBox;
class QDateEdit;
class TFrm_CheckCash;

// "现金点验簿": the cash counts of a date range, those that disagree with the
// journal in red.
class TFrm_CheckList_Cash : public TFrmQueryBase {
    Q_OBJECT
public:
    explicit TFrm_CheckList_Cash(Database &db, QWidget *parent = nullptr);

    // Runs a count window modally; tests replace it to drive the window.
    std::function<int(TFrm_CheckCash &)> runDialog;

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
