#pragma once

#include "BookWindowBase.h"

// "银行账簿": the book of the bank accounts.
class BankBookWindow : public BookWindowBase {
    Q_OBJECT
public:
    explicit BankBookWindow(Database &db, QWidget *parent = nullptr);
};
