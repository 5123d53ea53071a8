/*
 * Adds only a form name and a constructor to the shared receivable and payable list window.
 */
#pragma once

#include "ReceivablePayableListWindow.h"
#include "data/FormNames.h"

// "应付款管理".
class PayableListWindow : public ReceivablePayableListWindow {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::PayableList;
    explicit PayableListWindow(Database &db, QWidget *parent = nullptr);
};
