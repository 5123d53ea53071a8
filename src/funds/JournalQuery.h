#pragma once

#include "core/Money.h"
#include "data/Database.h"

#include <vector>

// Journal rows of one account in the balance order (oldest first).
struct JournalRow {
    QString id;
    QDateTime inoutDate;
    QString voucherWord;
    QString voucherNo;
    QString summary;
    QString chargeType;
    Money inMoney;
    Money outMoney;
    Money endMoney;
    QString ioType;
    QString state;
};

// from/to may be invalid for an open end; the range is [from, to).
std::vector<JournalRow> JournalRows(Database &db, const QString &accountId, const QDateTime &from, const QDateTime &to);
