#pragma once

#include "core/Money.h"
#include "data/Database.h"

#include <optional>

// Stored running balances of one account's rows: vouchers (charge_inout,
// from the account's opening balance) or bank statement lines (check_bank,
// from the statement's opening balance). One order everywhere: moment
// ascending, then id descending, so a row saved later at the moment of an
// existing one comes first. Both balances are the money the company holds,
// as the journal and the bank's printed statement show it: a voucher's
// receipt (in_money) adds to it, and so does a statement line's bank credit
// (out_money, money paid in), while its bank debit (in_money) takes away.
enum class Ledger { Vouchers, StatementLines };

// What a row adds to its account's balance.
Money ChainAmount(Ledger ledger, Money inMoney, Money outMoney);

// A save that would carry a running balance past Money's balance limit.
class BalanceOutOfRange : public DbError {
public:
    BalanceOutOfRange() : DbError(Money::balanceLimitMessage()) {}
};

// Opening balance plus receipts minus payments of the rows before the moment.
Money BalanceBefore(Database &db, Ledger ledger, const QString &accountId, const QDateTime &moment);

// Rewrites end_money and io_type of every row of the account from the moment
// on, in one statement. Joins the caller's transaction.
void RecalcBalancesFrom(Database &db, Ledger ledger, const QString &accountId, const QDateTime &moment);

// A row's place in its account's order.
struct LedgerPlace {
    QString accountId;
    QDateTime moment;
    QString id;
};

// The balance just before the place: the stored balance of the row before
// it, or the opening balance when none.
Money BalanceAt(Database &db, Ledger ledger, const LedgerPlace &place);

// Puts a row's amount (receipt minus payment) into the chain: the row gets
// the balance before it plus the amount, every later row shifts by the
// amount in one UPDATE. The row must already be stored at its place.
void PlaceInChain(Database &db, Ledger ledger, const LedgerPlace &place, Money amount);
// Takes a row's amount out of the chain: every later row shifts back.
void RemoveFromChain(Database &db, Ledger ledger, const LedgerPlace &place, Money amount);

struct BalanceMismatch {
    QString id;
    Money expected;
    Money stored;
    QString expectedIoType;
    QString storedIoType;
};

// Recomputes every stored balance of the account; the first row that
// differs, or nothing when all agree.
std::optional<BalanceMismatch> VerifyBalances(Database &db, Ledger ledger, const QString &accountId);

// "1" above zero, "0" at zero, "2" below.
QString IoTypeOf(Money balance);
// The same as the books write it: "借" above zero, "平" at zero, "贷" below.
QString DirectionText(Money balance);
