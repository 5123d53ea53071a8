#pragma once

#include "JournalWindowBase.h"
#include "data/FormNames.h"

// "现金日记账": the journal of the cash accounts.
class CashJournalWindow : public JournalWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::CashJournal;
    explicit CashJournalWindow(Database &db, QWidget *parent = nullptr);
};
