/*
 * Declares the account dialog that passes true for bank.
 */
#pragma once

#include "uFrm_BankInfo.h"

// "银行账户信息".
class TFrm_BankInfo_Bank : public TFrmBankInfo {
    Q_OBJECT
public:
    explicit TFrm_BankInfo_Bank(Database &db, QWidget *parent = nullptr);
};
