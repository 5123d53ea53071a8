#pragma once

#include "data/SqlCondition.h"
#include "framework/ListModel.h"

#include <QDate>
#include <optional>

// Filters of the journal detail lists. The advanced condition (alias ci)
// replaces the dates and the two filters when given.
struct DetailFilter {
    QDate from, to; // days included
    QString voucherWord;
    QString chargeType; // the counterpart subject, matched exactly
    std::optional<SqlCondition> advanced;
};

// The lines of charge_inout with account, people and department names and
// the direction as "平", "借" or "贷" (io_name), oldest first.
ListQuery JournalDetailQuery(const DetailFilter &filter);
