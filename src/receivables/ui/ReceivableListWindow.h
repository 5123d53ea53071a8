#pragma once

#include "ReceivablePayableListWindow.h"

// "应收款管理".
class ReceivableListWindow : public ReceivablePayableListWindow {
    Q_OBJECT
public:
    explicit ReceivableListWindow(Database &db, QWidget *parent = nullptr);
};
