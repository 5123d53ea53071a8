#pragma once

#include "core/Money.h"
#include "data/Database.h"
#include "framework/ListModel.h"

#include <functional>

// Ticking the bank journal off against the bank's statement.
class ReconcileService {
public:
    // What a tick or an untick changes on either side.
    static inline const QStringList kTickColumns = {QStringLiteral("check_state"), QStringLiteral("check_date"),
                                                    QStringLiteral("check_user"), QStringLiteral("check_id")};
    enum class Side { Journal, Statement };

    struct MatchOptions {
        QString accountId;
        QDate from;
        QDate to;          // inclusive
        bool sameNumber = true;
        bool withinDays = true;
        int days = 30;
    };

    struct MatchPair {
        QString voucherId, lineId;
        QDate voucherDate, lineDate;
        Money in, out; // the voucher's receipt or payment
        QString number;
    };
    struct MatchResult {
        int candidates = 0; // unticked vouchers in the range
        int paired = 0;
        QList<MatchPair> pairs; // in the vouchers' order
    };

    // The tick-state filter of the window: "全部", "已勾对", "未勾对".
    enum class TickFilter { All, Ticked, Unticked };
    static TickFilter TickFilterOf(const QString &text);

    explicit ReconcileService(Database &db) : db_(db) {}

    // The two grids of the window: the bank vouchers and the statement lines
    // from a day on, of one bank account or of all (empty id).
    static ListQuery JournalQueryOf(const QString &accountId, QDate from, TickFilter filter);
    static ListQuery StatementQueryOf(const QString &accountId, QDate from, TickFilter filter);

    // The outstanding items (unticked rows) of one side from a day on.
    struct Outstanding {
        int count = 0;
        Money in, out;
    };
    Outstanding outstanding(Side side, const QString &accountId, QDate from);

    // Ticks one row by hand; false when it was already ticked (by anyone).
    bool tick(Side side, const QString &id, const QString &operatorName);
    // Unticks one row; false when it was not ticked. The other side and the
    // pairing stay as they are.
    bool untick(Side side, const QString &id);

    // Pairs unticked vouchers with unticked statement lines of the account:
    // opposite direction and equal amount, optionally the same settlement
    // number and a date at most N days apart; the nearest date wins, then the
    // earlier date, then the smaller id. Each line pairs with one voucher.
    // The run reads the range once, matches in memory and writes the pairs
    // in a few set-based updates inside one transaction: all pairs or none.
    MatchResult autoMatch(const MatchOptions &options, const QString &operatorName);

    // The matcher's conditions as last chosen for the account (the settings
    // dialog's defaults when never), without a date range.
    MatchOptions savedOptions(const QString &accountId);
    void rememberOptions(const MatchOptions &options);

    // Test hook: runs between the voucher side and the statement side of a
    // batch of pairs.
    std::function<void()> betweenPairWrites;

private:
    Database &db_;
};
