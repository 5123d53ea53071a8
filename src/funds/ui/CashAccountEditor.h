/*
 * A fund account dialog for cash that adds only a constructor.
 */
#pragma once

#include "FundAccountEditor.h"

// "现金账户信息".
class CashAccountEditor : public FundAccountEditor {
    Q_OBJECT
public:
    explicit CashAccountEditor(Database &db, QWidget *parent = nullptr);
};
