/*
 * Declares the account dialog that passes false for bank.
 */
#pragma once

#include "uFrm_BankInfo.h"

// "现金账户信息".
class TFrm_BankInfo_Cash : public TFrmBankInfo {
    Q_OBJECT
public:
    explicit TFrm_BankInfo_Cash(Database &db, QWidget *parent = nullptr);
};
