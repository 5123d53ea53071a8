#pragma once

#include "BookWindowBase.h"
#include "data/FormNames.h"

// "银行账簿": the book of the bank accounts.
class BankBookWindow : public BookWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::BankBook;
    explicit BankBookWindow(Database &db, QWidget *parent = nullptr);
};
