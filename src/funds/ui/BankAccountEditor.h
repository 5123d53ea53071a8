/*
 * A fund account dialog that adds only a constructor to its base.
 */
#pragma once

#include "FundAccountEditor.h"

// "银行账户信息".
class BankAccountEditor : public FundAccountEditor {
    Q_OBJECT
public:
    explicit BankAccountEditor(Database &db, QWidget *parent = nullptr);
};
