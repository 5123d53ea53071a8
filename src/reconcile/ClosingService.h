#pragma once

#include "data/Database.h"
#include "funds/AccountPeriod.h"

#include <functional>

// Period-end closing: each fund account's current period moves a month on
// (closing) or back (re-opening).
class ClosingService {
public:
    struct Outcome {
        bool done = false;
        QString message; // the notice to show
    };

    explicit ClosingService(Database &db) : db_(db) {}

    // "202405" for 2024/5.
    static QString PeriodNumber(int year, int month);
    static void NextPeriod(int &year, int &month);
    static void PreviousPeriod(int &year, int &month);

    // Closing a period that has not ended yet shuts out the vouchers of its
    // remaining days: the warning that names them, empty once it has ended.
    static QString EarlyClosingWarning(const AccountPeriod &period, QDate today);

    // Saved, unaudited vouchers of the account in the period (the question's n).
    int unauditedInPeriod(const QString &accountId, const AccountPeriod &period);

    // Closes the account's period as shown (year, month), auditing its saved
    // vouchers up to the period end under the account's lock, in one
    // transaction. Refused when the period moved meanwhile.
    Outcome closeAccount(const QString &accountId, const AccountPeriod &shown, const QString &operatorName);
    // Every account, each in its own transaction, auditing without asking.
    Outcome closeAll(const QString &operatorName);
    Outcome reopen(const QString &accountId, const AccountPeriod &shown);

    // Test hook: runs just before an account's period is moved.
    std::function<void()> beforePeriodMove;

private:
    bool movePeriod(const QString &accountId, const AccountPeriod &shown, int year, int month, int lastYear,
                    int lastMonth, bool stampClosing);
    Database &db_;
};
