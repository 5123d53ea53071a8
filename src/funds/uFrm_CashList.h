#pragma once

#include "uFrm_JournalBase.h"

// "现金日记账": the journal of the cash accounts.
class TFrm_CashList : public TFrm_JournalBase {
    Q_OBJECT
public:
    explicit TFrm_CashList(Database &db, QWidget *parent = nullptr);
};
