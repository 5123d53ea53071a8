#pragma once

#include "data/Balances.h"
#include "print/PrintData.h"

// The overdue items as the alarm window lists them: state as "未结销",
// "部分结销" or "已结销".
PrintTable OverdueTable(const QList<OverdueItem> &items);
