#pragma once

#include "Database.h"
#include "core/Money.h"

#include <QDate>

// Opening balances of every fund account plus receipts minus payments of all
// vouchers dated before the moment.
Money TotalBalanceBefore(Database &db, const QDateTime &moment);

struct OverdueTotals {
    int receivableCount = 0;
    Money receivableAmount;
    int payableCount = 0;
    Money payableAmount;
    bool any() const { return receivableCount > 0 || payableCount > 0; }
};

// Receivables and payables not yet settled whose age in days exceeds their
// partner's settlement term, as of the given day. Advances and refunds
// owed are not overdue items.
OverdueTotals OverdueSummary(Database &db, QDate today);
