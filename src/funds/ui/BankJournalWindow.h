#pragma once

#include "JournalWindowBase.h"

// "银行日记账": the journal of the bank accounts.
class BankJournalWindow : public JournalWindowBase {
    Q_OBJECT
public:
    explicit BankJournalWindow(Database &db, QWidget *parent = nullptr);
};
