#pragma once

#include "BookWindowBase.h"

// "现金账簿": the book of the cash accounts.
class CashBookWindow : public BookWindowBase {
    Q_OBJECT
public:
    explicit CashBookWindow(Database &db, QWidget *parent = nullptr);
};
