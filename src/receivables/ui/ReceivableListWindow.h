/*
 * Thin receivables variant of the shared list window; it adds just its own form name.
 */
#pragma once

#include "ReceivablePayableListWindow.h"
#include "data/FormNames.h"

// "应收款管理".
class ReceivableListWindow : public ReceivablePayableListWindow {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::ReceivableList;
    explicit ReceivableListWindow(Database &db, QWidget *parent = nullptr);
};
