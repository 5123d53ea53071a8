#pragma once

#include "data/Database.h"

#include <functional>

// Ticking the bank journal off against the bank's statement.
class ReconcileService {
public:
    enum class Side { Journal, Statement };

    struct MatchOptions {
        QString accountId;
        QDate from;
        QDate to;          // inclusive
        bool sameNumber = true;
        bool withinDays = true;
        int days = 30;
    };

    struct MatchResult {
        int candidates = 0; // unticked vouchers in the range
        int paired = 0;
    };

    explicit ReconcileService(Database &db) : db_(db) {}

    // Ticks one row by hand; false when it was already ticked (by anyone).
    bool tick(Side side, const QString &id, const QString &operatorName);
    // Unticks one row; false when it was not ticked. The other side and the
    // pairing stay as they are.
    bool untick(Side side, const QString &id);

    // Pairs unticked vouchers with unticked statement lines of the account:
    // opposite direction and equal amount, optionally the same settlement
    // number and a date at most N days apart; the nearest date wins, then the
    // earlier date, then the smaller id. Each line pairs with one voucher;
    // each pair stands or falls alone, the whole run commits once.
    MatchResult autoMatch(const MatchOptions &options, const QString &operatorName);

    // Test hook: runs between the two writes of a pair.
    std::function<void()> betweenPairWrites;

private:
    Database &db_;
};
