#pragma once

#include "data/SqlCondition.h"
#include "framework/QueryConditionBuilder.h"

#include <optional>

class Database;
class QWidget;

// "高级查询" over vouchers with the program's own pickers (subject, partner):
// the composed condition (alias ci), or nothing when cancelled. The range
// the dialog chose goes to *range when given.
std::optional<SqlCondition> AskVoucherCondition(QWidget *parent, Database &db, DateRange *range = nullptr);
