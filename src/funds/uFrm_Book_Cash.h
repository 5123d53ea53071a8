#pragma once

#include "uFrm_BookBase.h"

// "现金账簿": the book of the cash accounts.
class TFrm_Book_Cash : public TFrm_BookBase {
    Q_OBJECT
public:
    explicit TFrm_Book_Cash(Database &db, QWidget *parent = nullptr);
};
