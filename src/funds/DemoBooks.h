#pragma once

#include "data/Database.h"

#include <QDate>

// Living books for a newcomer or a benchmark: staff, partners, cash and bank
// accounts, vouchers spread over time with the set's own summaries and
// subjects, and bank statement lines for most bank vouchers. Vouchers go
// through the voucher rules in bulk transactions.
struct DemoOptions {
    int accounts = 3;
    int vouchers = 2000;
    quint32 seed = 1;
    QDate from; // first day; a year before today when invalid
};

struct DemoSummary {
    int accounts = 0;
    int vouchers = 0;
    int statementLines = 0;
};

DemoSummary BuildDemoBooks(Database &db, const DemoOptions &options);
