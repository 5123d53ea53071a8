#pragma once

#include "JournalWindowBase.h"
#include "data/FormNames.h"

// "银行日记账": the journal of the bank accounts.
class BankJournalWindow : public JournalWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::BankJournal;
    explicit BankJournalWindow(Database &db, QWidget *parent = nullptr);
};
