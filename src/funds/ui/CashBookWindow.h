#pragma once

#include "BookWindowBase.h"
#include "data/FormNames.h"

// "现金账簿": the book of the cash accounts.
class CashBookWindow : public BookWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::CashBook;
    explicit CashBookWindow(Database &db, QWidget *parent = nullptr);
};
