/*
 * Keeps the stored end_money and io_type in step with the amounts, with the same SQL for vouchers
 * and statement lines because tablesOf supplies table and column names. RecalcBalancesFrom
 * rebuilds a stretch of rows from sums, while PlaceInChain and RemoveFromChain start from stored
 * balances and only shift the rows after a place. Each of these writes inside a Transaction and
 * throws BalanceOutOfRange before the commit when a balance would pass the limit. VerifyBalances
 * recomputes the chain and writes nothing.
 */
#include "RunningBalance.h"

namespace {

struct LedgerTables {
    QString rows;     // table of the rows
    QString opening;  // bankinfo column with the opening balance
    QString adds;     // the amount column that adds to the balance
    QString takes;    // the one that takes from it
};

LedgerTables tablesOf(Ledger ledger)
{
    // The amount columns swap roles for statement lines: out_money of 50 raises the balance by 50.
    // ChainAmount must keep the same signs.
    if (ledger == Ledger::StatementLines)
        return {QStringLiteral("check_bank"), QStringLiteral("account_money"), QStringLiteral("out_money"),
                QStringLiteral("in_money")};
    return {QStringLiteral("charge_inout"), QStringLiteral("begin_money"), QStringLiteral("in_money"),
            QStringLiteral("out_money")};
}

// The conditions in BalanceAt and kAfterPlace spell out this same order: at one moment a greater
// id is earlier, a smaller id later. Changing one means changing all three.
const QString kOrder = QStringLiteral("inout_date ASC, id DESC");

// The SQL twin of IoTypeOf; the two must agree or VerifyBalances reports rows this wrote. The
// expression is pasted in twice, so a placeholder inside it has to be bound twice.
QString ioTypeCase(const QString &expr)
{
    return QStringLiteral("CASE WHEN %1 > 0 THEN '1' WHEN %1 < 0 THEN '2' ELSE '0' END").arg(expr);
}

} // namespace

Money ChainAmount(Ledger ledger, Money inMoney, Money outMoney)
{
    return ledger == Ledger::StatementLines ? outMoney - inMoney : inMoney - outMoney;
}

QString IoTypeOf(Money balance)
{
    return balance > Money() ? QStringLiteral("1") : balance < Money() ? QStringLiteral("2") : QStringLiteral("0");
}

QString DirectionText(Money balance)
{
    return balance > Money() ? QStringLiteral("借") : balance < Money() ? QStringLiteral("贷") : QStringLiteral("平");
}

Money BalanceBefore(Database &db, Ledger ledger, const QString &accountId, const QDateTime &moment)
{
    const LedgerTables t = tablesOf(ledger);
    // Aggregates without GROUP BY yield exactly one row even when nothing matches, so next() needs
    // no test. Rows at the moment itself are left out. Opening 1000, adds 300 and takes 120 give
    // 1180.
    QSqlQuery q = db.exec(QStringLiteral("SELECT (SELECT %1 FROM bankinfo WHERE id = ?), %2, %3 FROM %4 "
                                         "WHERE bank_id = ? AND inout_date < ?")
                              .arg(db.sumMoney(t.opening), db.sumMoney(t.adds), db.sumMoney(t.takes), t.rows),
                          {accountId, accountId, moment});
    q.next();
    return Money::fromDb(q.value(0)) + Money::fromDb(q.value(1)) - Money::fromDb(q.value(2));
}

void RecalcBalancesFrom(Database &db, Ledger ledger, const QString &accountId, const QDateTime &moment)
{
    const LedgerTables t = tablesOf(ledger);
    Transaction tx(db);
    // Summed from the amounts rather than read from a stored end_money, so a wrong balance before
    // the moment does not carry into the rows rewritten here.
    const Money start = BalanceBefore(db, ledger, accountId, moment);
    // One set-based pass: a running sum over the account's rows from the
    // moment on, written only where it changed.
    const QString running = QStringLiteral(
        "SELECT id, ? + SUM(COALESCE(%3, 0) - COALESCE(%4, 0)) "
        "OVER (ORDER BY %1 ROWS UNBOUNDED PRECEDING) AS balance "
        "FROM %2 WHERE bank_id = ? AND inout_date >= ?").arg(kOrder, t.rows, t.adds, t.takes);
    // The start is bound first because its placeholder stands in the inner select list. With a
    // start of 100, rows of +50 and -30 get 150 and 120. The IS NULL tests are needed because <>
    // against NULL is not true, which would skip rows that have no balance yet.
    db.exec(QStringLiteral("UPDATE %1 SET end_money = r.balance, io_type = %2 FROM (%3) r "
                           "WHERE %1.id = r.id AND (%1.end_money IS NULL OR %1.end_money <> r.balance "
                           "OR %1.io_type IS NULL OR %1.io_type <> %2)")
                .arg(t.rows, ioTypeCase(QStringLiteral("r.balance")), running),
            {QVariant::fromValue(start), accountId, moment});
    // Looks at the rows as just written, still inside the transaction; a balance exactly at the
    // limit is refused too.
    const QVariant over = db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE bank_id = ? AND inout_date >= ? "
                                                   "AND (end_money >= ? OR end_money <= ?) LIMIT 1")
                                        .arg(t.rows),
                                    {accountId, moment, qlonglong(Money::kBalanceLimitUnits), qlonglong(-Money::kBalanceLimitUnits)});
    // The start is tested on its own because the query finds nothing when the account has no rows
    // from the moment on.
    if (!start.isWithinBalanceLimit() || over.isValid())
        throw BalanceOutOfRange();
    tx.commit();
}

Money BalanceAt(Database &db, Ledger ledger, const LedgerPlace &place)
{
    // The sort is the chain order reversed, so LIMIT 1 takes the nearest earlier row. With ids d,
    // c, b at one moment, the place of b finds c. The place's own row never matches, so the answer
    // is the same whether or not it is stored.
    const LedgerTables t = tablesOf(ledger);
    // The stored balance of the row just before: one index seek, not a sum.
    QSqlQuery q = db.exec(QStringLiteral("SELECT end_money FROM %1 WHERE bank_id = ? AND inout_date <= ? "
                                         "AND (inout_date < ? OR id > ?) ORDER BY inout_date DESC, id ASC LIMIT 1")
                              .arg(t.rows),
                          {place.accountId, place.moment, place.moment, place.id});
    if (q.next())
        return Money::fromDb(q.value(0));
    return Money::fromDb(db.scalar(QStringLiteral("SELECT %1 FROM bankinfo WHERE id = ?").arg(t.opening), {place.accountId}));
}

namespace {
// The rows after the place, as the WHERE of a statement on them.
const QString kAfterPlace = QStringLiteral("bank_id = ? AND inout_date >= ? AND (inout_date > ? OR id < ?)");

// Refuses a shift that would carry a later balance over the limit; checked
// before writing because SQLite would turn an overflowing sum into a float.
void requireShiftWithinLimit(Database &db, const LedgerTables &t, const LedgerPlace &place, Money delta)
{
    const bool up = delta > Money();
    // The limit is moved by the delta instead of adding the delta to each balance. With a limit of
    // 1000 and a delta of 200 the edge is 800, so a later balance of 800 or more refuses the
    // shift; a delta of -200 gives -800 and tests downward.
    const qlonglong edge = up ? Money::kBalanceLimitUnits - delta.units() : -Money::kBalanceLimitUnits - delta.units();
    const QVariant over = db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND end_money %3 ? LIMIT 1")
                                        .arg(t.rows, kAfterPlace, up ? QStringLiteral(">=") : QStringLiteral("<=")),
                                    {place.accountId, place.moment, place.moment, place.id, edge});
    if (over.isValid())
        throw BalanceOutOfRange();
}

void shiftAfter(Database &db, const LedgerTables &t, const LedgerPlace &place, Money delta)
{
    if (delta.isZero())
        return;
    // Must come before the edge is computed: a delta inside the limit keeps that subtraction from
    // overflowing.
    if (!delta.isWithinBalanceLimit())
        throw BalanceOutOfRange();
    requireShiftWithinLimit(db, t, place, delta);
    const QString shifted = QStringLiteral("(COALESCE(end_money, 0) + ?)");
    // The delta is bound three times, once for end_money and twice inside the CASE. Both
    // right-hand sides see the old end_money, so io_type has to repeat the sum.
    db.exec(QStringLiteral("UPDATE %1 SET end_money = %2, io_type = %3 WHERE %4").arg(t.rows, shifted, ioTypeCase(shifted), kAfterPlace),
            {QVariant::fromValue(delta), QVariant::fromValue(delta), QVariant::fromValue(delta),
             place.accountId, place.moment, place.moment, place.id});
}
} // namespace

// The amount carries the sign ChainAmount gives. With 500 before the place and later rows at 450
// and 470, an amount of 80 stores 580 here and moves the others to 530 and 550. A second call for
// the same row would shift the later rows again.
void PlaceInChain(Database &db, Ledger ledger, const LedgerPlace &place, Money amount)
{
    const LedgerTables t = tablesOf(ledger);
    Transaction tx(db);
    Money balance;
    try {
        balance = BalanceAt(db, ledger, place) + amount;
    } catch (const MoneyOverflow &) {
        // Callers get one kind of error whether the sum overflows Money or merely passes the
        // limit.
        throw BalanceOutOfRange();
    }
    if (!balance.isWithinBalanceLimit())
        throw BalanceOutOfRange();
    db.exec(QStringLiteral("UPDATE %1 SET end_money = ?, io_type = ? WHERE id = ?").arg(t.rows),
            {QVariant::fromValue(balance), IoTypeOf(balance), place.id});
    shiftAfter(db, t, place, amount);
    tx.commit();
}

// Needs the place and amount the row was chained with, not newly edited values. The row itself is
// not touched, so it may be deleted before or after this call.
void RemoveFromChain(Database &db, Ledger ledger, const LedgerPlace &place, Money amount)
{
    Transaction tx(db);
    shiftAfter(db, tablesOf(ledger), place, -amount);
    tx.commit();
}

std::optional<BalanceMismatch> VerifyBalances(Database &db, Ledger ledger, const QString &accountId)
{
    const LedgerTables t = tablesOf(ledger);
    Money running = Money::fromDb(db.scalar(QStringLiteral("SELECT %1 FROM bankinfo WHERE id = ?").arg(t.opening), {accountId}));
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, in_money, out_money, end_money, io_type FROM %1 WHERE bank_id = ? ORDER BY %2")
                              .arg(t.rows, kOrder),
                          {accountId});
    while (q.next()) {
        running += ChainAmount(ledger, Money::fromDb(q.value(1)), Money::fromDb(q.value(2)));
        const Money stored = Money::fromDb(q.value(3));
        const QString storedType = q.value(4).toString();
        // A null end_money is a mismatch by itself, even where the expected balance is zero. With
        // opening 100 and rows +50 stored as 150 and -30 stored as 130, the second is returned
        // with 120 expected.
        if (q.value(3).isNull() || stored != running || storedType != IoTypeOf(running))
            return BalanceMismatch{q.value(0).toString(), running, stored, IoTypeOf(running), storedType};
    }
    return std::nullopt;
}
