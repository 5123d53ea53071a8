#pragma once

#include "JournalWindowBase.h"

// "现金日记账": the journal of the cash accounts.
class CashJournalWindow : public JournalWindowBase {
    Q_OBJECT
public:
    explicit CashJournalWindow(Database &db, QWidget *parent = nullptr);
};
