#pragma once

#include "ReceivablePayableListWindow.h"

// "应付款管理".
class PayableListWindow : public ReceivablePayableListWindow {
    Q_OBJECT
public:
    explicit PayableListWindow(Database &db, QWidget *parent = nullptr);
};
