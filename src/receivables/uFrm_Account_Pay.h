/*
 * Declares the payables window, which adds only a constructor to TFrm_Account_Money.
 */
#pragma once

#include "uFrm_Account_Money.h"

// "应付款管理".
class TFrm_Account_Pay : public TFrm_Account_Money {
    Q_OBJECT
public:
    explicit TFrm_Account_Pay(Database &db, QWidget *parent = nullptr);
};
