#pragma once

#include "uFrm_BookBase.h"

// "银行账簿": the book of the bank accounts.
class TFrm_Book_Bank : public TFrm_BookBase {
    Q_OBJECT
public:
    explicit TFrm_Book_Bank(Database &db, QWidget *parent = nullptr);
};
