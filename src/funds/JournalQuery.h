#pragma once

#include "AccountPeriod.h"
#include "FundAccount.h"
#include "core/Money.h"
#include "data/Database.h"
#include "data/SqlCondition.h"
#include "framework/ListModel.h"

#include <functional>
#include <optional>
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

// Hands each row of the range to `row` in turn, never holding them all (a
// whole account may have hundreds of thousands). from/to may be invalid for
// an open end; the range is [from, to).
void ForEachJournalRow(Database &db, const QString &accountId, const QDateTime &from, const QDateTime &to,
                       const std::function<void(const JournalRow &)> &row);
// The statement behind them, for a reader of its own: the columns in
// JournalRow's order.
QString JournalRowsSql(const QDateTime &from, const QDateTime &to);
QVariantList JournalRowsParams(const QString &accountId, const QDateTime &from, const QDateTime &to);

// What the cash or bank journal lists: the vouchers of one kind of account
// ("0" cash, "1" bank) in a range of days, newest first or oldest first.
struct JournalSearch {
    QString isBank = QStringLiteral("0");
    QDate from; // both days included
    QDate to;
    QString voucherWord; // blank or "全部": any word
    QString subject;     // blank or "全部": any counter subject
    QString accountId;   // empty: every account of the kind
    // The quick filter: vouchers whose summary or partner contains the text,
    // or whose receipt or payment is the amount.
    QString quickText;
    std::optional<Money> quickAmount;
    bool oldestFirst = false;
    // Oldest first with one account: the balance before `from`, listed as
    // the first row ("期初余额", key empty) so the balances read downward.
    std::optional<Money> opening;
};

// The journal's statement: each voucher with its account, maker, handler and
// department names and the direction as 平/借/贷. Newest first is the exact
// reverse of the balance order, so that each balance reads as the one below
// it plus its own amount; oldest first is the balance order itself.
ListQuery JournalListQuery(const JournalSearch &search);
// "高级查询": every voucher of the kind under a composed condition (alias ci),
// in the journal's order; the journal's own range and filters do not apply.
ListQuery JournalListQuery(const QString &isBank, const SqlCondition &condition, bool oldestFirst = false);

// An account of the journal's tree with the years of its vouchers.
struct AccountYears {
    FundAccount account;
    int firstYear = 0;
    int lastYear = 0;
};

// The accounts of a kind ("0" cash, "1" bank, anything else all), or only the
// given one, each with the years from its earliest to its latest voucher (the
// current year at the server when it has none). The years of all accounts
// come from one statement whose ends are index seeks, not a scan.
std::vector<AccountYears> JournalAccounts(Database &db, const QString &kind, const QString &accountId = QString());

// Days of a tree node: a year or one month of it.
PeriodRange YearRange(int year);
PeriodRange MonthRange(int year, int month);
