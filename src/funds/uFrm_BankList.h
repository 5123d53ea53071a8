#pragma once

#include "uFrm_JournalBase.h"

// "银行日记账": the journal of the bank accounts.
class TFrm_BankList : public TFrm_JournalBase {
    Q_OBJECT
public:
    explicit TFrm_BankList(Database &db, QWidget *parent = nullptr);
};
