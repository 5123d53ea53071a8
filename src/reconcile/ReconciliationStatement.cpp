/*
 * Works out a bank reconciliation as at a cut-off day: the journal balance and the statement
 * balance are each adjusted by the items that only the other side has recorded, and the two
 * results should be equal. The summary grid, the item lists and the full statement build their SQL
 * from the same fragments, so all of them share one definition of an outstanding row. Parameters
 * are bound by position, which ties their order to the order in which the fragments are joined.
 * When the two sides disagree, the full statement also splits the difference into its causes and
 * adds them as hints.
 */
#include "ReconciliationStatement.h"

#include "funds/AccountPeriod.h"
#include "funds/RunningBalance.h"

namespace {

// The two kinds of one side share table and partner and differ only in amount and field; the
// queries that sum both kinds in one pass rely on that.
struct KindSql {
    QString table;   // the rows the items are
    QString partner; // the other side's table
    QString amount;  // the column holding the item's amount
    QString field;   // its name in the summary
};

// The statement is kept from the bank's point of view, so a company receipt stands in out_money
// there but in in_money in the journal: a line with out_money 100 pairs with a voucher with
// in_money 100. Swapping the columns would turn receipts into payments.
KindSql sqlOf(OutstandingKind kind)
{
    const QString lines = QStringLiteral("check_bank"), vouchers = QStringLiteral("charge_inout");
    switch (kind) {
    case OutstandingKind::BankReceived:
        return {lines, vouchers, QStringLiteral("out_money"), QStringLiteral("bank_received")};
    case OutstandingKind::BankPaid:
        return {lines, vouchers, QStringLiteral("in_money"), QStringLiteral("bank_paid")};
    case OutstandingKind::BooksReceived:
        return {vouchers, lines, QStringLiteral("in_money"), QStringLiteral("books_received")};
    case OutstandingKind::BooksPaid:
        break;
    }
    return {vouchers, lines, QStringLiteral("out_money"), QStringLiteral("books_paid")};
}

// FROM and WHERE of one side's rows outstanding at the cut-off, of one
// account when given ("?", bound last) or of all. Binds the cut-off three
// times.
QString outstandingFrom(const KindSql &k, bool oneAccount)
{
    // A ticked row stays outstanding when its match did not yet hold at the cut-off. The join
    // takes a partner only if both rows point at each other; then the partner's date decides, not
    // the day of ticking. For a cut-off of 31 May the bound value is 1 June 00:00: a voucher of 30
    // May paired with a line of 2 June is outstanding, one paired with a line of 31 May is not,
    // even if ticked in June. A row ticked by hand has no partner, so its own check_date decides.
    return QStringLiteral("FROM %1 t LEFT JOIN %2 p ON p.id = t.check_id AND p.check_id = t.id AND p.check_state = '1' "
                          "WHERE t.inout_date < ? "
                          "AND (COALESCE(t.check_state, '0') <> '1' OR (p.id IS NOT NULL AND p.inout_date >= ?) "
                          "OR (p.id IS NULL AND t.check_date >= ?))%3")
        .arg(k.table, k.partner, oneAccount ? QStringLiteral(" AND t.bank_id = ?") : QString());
}

// The stored running balance of the last row before the moment, in the
// ledger's own order, else the opening balance.
QString balanceAt(const QString &table, const QString &opening)
{
    // Among rows of the same moment the smallest id counts as the last one, hence id ascending
    // beside date descending. The opening balance also steps in when the row found has a null
    // end_money, and 0 when the opening is null too.
    return QStringLiteral("COALESCE((SELECT r.end_money FROM %1 r WHERE r.bank_id = b.id AND r.inout_date < ? "
                          "ORDER BY r.inout_date DESC, r.id ASC LIMIT 1), b.%2, 0)")
        .arg(table, opening);
}

QString day(QDate d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString OutstandingCaption(OutstandingKind kind)
{
    switch (kind) {
    case OutstandingKind::BankReceived:
        return QStringLiteral("银行已收企业未收");
    case OutstandingKind::BankPaid:
        return QStringLiteral("银行已付企业未付");
    case OutstandingKind::BooksReceived:
        return QStringLiteral("企业已收银行未收");
    case OutstandingKind::BooksPaid:
        break;
    }
    return QStringLiteral("企业已付银行未付");
}

// The journal lacks what only the bank has recorded: 1000 in the journal with 200 received and 50
// paid at the bank gives 1150.
Money ReconciliationFigures::booksAdjusted() const
{
    return journalBalance + subtotal(OutstandingKind::BankReceived) - subtotal(OutstandingKind::BankPaid);
}

// The mirror image: a statement balance of 1100 with 80 received and 30 paid only in the books
// also gives 1150, so the two sides agree.
Money ReconciliationFigures::bankAdjusted() const
{
    return statementBalance + subtotal(OutstandingKind::BooksReceived) - subtotal(OutstandingKind::BooksPaid);
}

QDate ReconciliationStatementService::defaultCutoff(const QString &accountId)
{
    const QDate today = db_.ServerNow().date();
    QSqlQuery q = db_.exec(QStringLiteral("SELECT account_year, account_month, begin_date, "
                                          "(SELECT 1 FROM checkout c WHERE c.bank_id = b.id LIMIT 1) "
                                          "FROM bankinfo b WHERE b.id = ?"),
                           {accountId});
    if (!q.next())
        return today;
    const int year = q.value(0).toInt(), month = q.value(1).toInt();
    // A null year or month reads as 0 and ends here as well, since there is no period to count
    // back from.
    if (year <= 0 || month < 1 || month > 12)
        return today;
    // The period before the current one is closed unless the account began in the current one.
    const QDate lastClosed = PeriodOf(year, month, PeriodEndDay(db_)).start.addDays(-1);
    const QDate begin = Database::toDate(q.value(2));
    // If the current period starts on 1 May, lastClosed is 30 April: an account begun on 10 April
    // gets 30 April, one begun on 1 May gets today. Without a begin date, a checkout row is taken
    // as the sign that a period was closed.
    const bool closed = begin.isValid() ? lastClosed >= begin : !q.value(3).isNull();
    return closed ? lastClosed : today;
}

ListQuery ReconciliationStatementService::summaryQuery(QDate cutoff, const QString &accountId) const
{
    // Dates are compared as before the start of the next day, so rows with a time late on the
    // cut-off day still count.
    const QDateTime next = cutoff.addDays(1).startOfDay();
    const bool one = !accountId.isEmpty();
    ListQuery q;
    QString inner = QStringLiteral("SELECT b.id AS id, b.bank_name AS bank_name, b.bank_no AS bank_no, "
                                   "b.opening_bank AS opening_bank, b.account_name AS holder, ");
    inner += balanceAt(QStringLiteral("charge_inout"), QStringLiteral("begin_money")) + QStringLiteral(" AS journal_balance, ");
    inner += balanceAt(QStringLiteral("check_bank"), QStringLiteral("account_money")) + QStringLiteral(" AS statement_balance");
    // One value for each of the two balance subqueries, which come first in the finished text.
    q.params << next << next;
    // One pass over each side's rows, both of its kinds summed per account.
    QString sides;
    const std::pair<OutstandingKind, OutstandingKind> kinds[] = {{OutstandingKind::BankReceived, OutstandingKind::BankPaid},
                                                                 {OutstandingKind::BooksReceived, OutstandingKind::BooksPaid}};
    for (const auto &[received, paid] : kinds) {
        const KindSql in = sqlOf(received), out = sqlOf(paid);
        const QString alias = in.table == u"check_bank" ? QStringLiteral("ol") : QStringLiteral("ov");
        // An account with no outstanding rows on a side finds nothing in the left join; without
        // the zero its adjusted balance would be null.
        inner += QStringLiteral(", COALESCE(%1.%2, 0) AS %2, COALESCE(%1.%3, 0) AS %3").arg(alias, in.field, out.field);
        // Summing per account before joining keeps one row per account. Joining the rows of both
        // sides directly would multiply them and inflate the sums.
        sides += QStringLiteral(" LEFT JOIN (SELECT t.bank_id AS bank_id, %1 AS %2, %3 AS %4 %5 GROUP BY t.bank_id) %6 "
                                "ON %6.bank_id = b.id")
                     .arg(db_.sumMoney(QStringLiteral("t.") + in.amount), in.field, db_.sumMoney(QStringLiteral("t.") + out.amount),
                          out.field, outstandingFrom(in, one), alias);
        // Follows the placeholders of outstandingFrom: three cut-offs, then the account if one is
        // given. The outer account filter comes after both sides, so its value is bound last.
        q.params << next << next << next;
        if (one)
            q.params << accountId;
    }
    inner += QStringLiteral(" FROM bankinfo b") + sides + QStringLiteral(" WHERE b.is_bank = '1'");
    if (one) {
        inner += QStringLiteral(" AND b.id = ?");
        q.params << accountId;
    }
    // The same sums as booksAdjusted and bankAdjusted, repeated in SQL so the grid can show them;
    // a change to one must be made in the other.
    const QString books = QStringLiteral("(f.journal_balance + f.bank_received - f.bank_paid)");
    const QString bank = QStringLiteral("(f.statement_balance + f.books_received - f.books_paid)");
    q.sql = QStringLiteral("SELECT f.*, %1 AS books_adjusted, %2 AS bank_adjusted, %1 - %2 AS difference, "
                           "CASE WHEN %1 = %2 THEN '相符' ELSE '不符' END AS agreement FROM (%3) f")
                .arg(books, bank, inner);
    q.orderBy = QStringLiteral("id");
    return q;
}

// Takes one account only: an empty id is bound as it stands and does not mean all accounts, unlike
// in summaryQuery.
ListQuery ReconciliationStatementService::itemsQuery(OutstandingKind kind, const QString &accountId, QDate cutoff) const
{
    const QDateTime next = cutoff.addDays(1).startOfDay();
    const KindSql k = sqlOf(kind);
    ListQuery q;
    // The fragment ends inside its WHERE, so the amount test can be appended with AND. It drops
    // rows that belong only to the side's other kind.
    q.sql = QStringLiteral("SELECT t.id AS id, t.inout_date AS inout_date, t.summary AS summary, t.invoice_no AS invoice_no, "
                           "t.%1 AS amount, CASE WHEN COALESCE(t.check_state, '0') = '1' THEN '1' ELSE '0' END AS ticked_late, "
                           "CASE WHEN COALESCE(t.check_state, '0') <> '1' THEN '' WHEN p.id IS NULL THEN '截止日后勾对' "
                           "ELSE '对方记录在截止日后' END AS late_note %2 "
                           "AND t.%1 <> 0")
                .arg(k.amount, outstandingFrom(k, true));
    q.params = {next, next, next, accountId};
    q.orderBy = QStringLiteral("inout_date, id DESC");
    return q;
}

ReconciliationStatement ReconciliationStatementService::statement(const QString &accountId, QDate cutoff)
{
    ReconciliationStatement s;
    s.accountId = accountId;
    s.cutoff = cutoff;
    const QDateTime next = cutoff.addDays(1).startOfDay();
    // Three statements: the account with both balances, then each side's
    // outstanding rows, whose sums are the subtotals.
    QSqlQuery row = db_.exec(QStringLiteral("SELECT b.bank_name, b.account_name, b.opening_bank, b.bank_no, %1, %2, b.begin_money, b.account_money "
                                            "FROM bankinfo b WHERE b.is_bank = '1' AND b.id = ?")
                                 .arg(balanceAt(QStringLiteral("charge_inout"), QStringLiteral("begin_money")),
                                      balanceAt(QStringLiteral("check_bank"), QStringLiteral("account_money"))),
                             {next, next, accountId});
    if (!row.next())
        throw DbError(QStringLiteral("银行账户不存在，或不是银行账户！"));
    s.accountName = row.value(0).toString();
    s.holder = row.value(1).toString();
    s.openingBank = row.value(2).toString();
    s.accountNo = row.value(3).toString();
    s.journalBalance = Money::fromDb(row.value(4));
    s.statementBalance = Money::fromDb(row.value(5));
    const QVariant journalOpeningValue = row.value(6), statementOpeningValue = row.value(7);

    // Each side with its two kinds, the receipt first.
    const std::pair<OutstandingKind, OutstandingKind> sides[] = {{OutstandingKind::BankReceived, OutstandingKind::BankPaid},
                                                                 {OutstandingKind::BooksReceived, OutstandingKind::BooksPaid}};
    for (const auto &[received, paid] : sides) {
        const KindSql in = sqlOf(received), out = sqlOf(paid);
        QSqlQuery q = db_.exec(QStringLiteral("SELECT t.id, t.inout_date, t.summary, t.invoice_no, t.%1, t.%2, "
                                              "COALESCE(t.check_state, '0') %3 AND (t.%1 <> 0 OR t.%2 <> 0) "
                                              "ORDER BY t.inout_date, t.id DESC")
                                   .arg(in.amount, out.amount, outstandingFrom(in, true)),
                               {next, next, next, accountId});
        while (q.next()) {
            // The query returns only outstanding rows, so one that is ticked now must have been
            // matched too late for the cut-off.
            OutstandingItem item{q.value(0).toString(), Database::toDate(q.value(1)), q.value(2).toString(),
                                 q.value(3).toString(), Money(), q.value(6).toString() == u"1"};
            // A row with both amounts filled becomes two items, one of each kind; a zero amount
            // adds none.
            for (const auto &[column, kind] : {std::pair{4, received}, std::pair{5, paid}}) {
                item.amount = Money::fromDb(q.value(column));
                if (item.amount.isZero())
                    continue;
                // The kind's numeric value is the index, so the enum and both arrays must keep the
                // same order and size.
                s.items[size_t(kind)] << item;
                s.subtotals[size_t(kind)] += item.amount;
            }
        }
    }
    if (s.agrees())
        return s;

    // The difference in its parts: each stored balance against its opening
    // plus its rows, the two openings, and what is ticked on either side.
    const Money journalOpening = Money::fromDb(journalOpeningValue);
    // Null and zero are treated alike, as an opening balance that was never entered.
    const bool statementOpeningMissing = statementOpeningValue.isNull() || Money::fromDb(statementOpeningValue).isZero();
    const Money statementOpening = Money::fromDb(statementOpeningValue);
    const Money journalRows = BalanceBefore(db_, Ledger::Vouchers, accountId, next);
    const Money statementRows = BalanceBefore(db_, Ledger::StatementLines, accountId, next);
    // What remains of the journal's movement once outstanding items are taken out. With an opening
    // of 1000, rows bringing it to 1500, and 200 received and 50 paid outstanding, it is 500 - 150
    // = 350.
    const Money tickedBooks = journalRows - journalOpening
        - (s.subtotal(OutstandingKind::BooksReceived) - s.subtotal(OutstandingKind::BooksPaid));
    const Money tickedBank = statementRows - statementOpening
        - (s.subtotal(OutstandingKind::BankReceived) - s.subtotal(OutstandingKind::BankPaid));

    // The four checks cover the whole difference: journal balance error, less statement balance
    // error, plus the gap between the openings, plus the gap between the ticked totals. So
    // adjusted balances that differ give at least one hint, and several may apply together.
    if (s.statementBalance != statementRows)
        s.hints << QStringLiteral("银行对账单余额 %1 与对账单期初余额加截止日前各笔发生额所得的 %2 不符（相差 %3），对账单的余额记录有误。")
                       .arg(s.statementBalance.toGroupedString(), statementRows.toGroupedString(),
                            (s.statementBalance - statementRows).toGroupedString());
    if (s.journalBalance != journalRows)
        s.hints << QStringLiteral("日记账余额 %1 与期初余额加截止日前各笔凭证所得的 %2 不符（相差 %3），日记账的余额需要重算。")
                       .arg(s.journalBalance.toGroupedString(), journalRows.toGroupedString(),
                            (s.journalBalance - journalRows).toGroupedString());
    if (journalOpening != statementOpening) {
        if (statementOpeningMissing)
            s.hints << QStringLiteral("没有录入银行对账单期初余额（资金账户的“对账单期初余额”），而日记账期初余额为 %1。")
                           .arg(journalOpening.toGroupedString());
        else
            s.hints << QStringLiteral("日记账期初余额 %1 与银行对账单期初余额 %2 不等（相差 %3），账户启用时的未达账项没有录入。")
                           .arg(journalOpening.toGroupedString(), statementOpening.toGroupedString(),
                                (journalOpening - statementOpening).toGroupedString());
    }
    if (tickedBooks != tickedBank) {
        QString hint = QStringLiteral("截止日已勾对的日记账合计 %1，已勾对的对账单合计 %2，相差 %3：有只勾对了一方的记录，或勾对的两笔金额不同。")
                           .arg(tickedBooks.toGroupedString(), tickedBank.toGroupedString(),
                                (tickedBooks - tickedBank).toGroupedString());
        int late = 0;
        QStringList examples;
        for (const QList<OutstandingItem> &list : s.items)
            for (const OutstandingItem &i : list)
                if (i.tickedLate) {
                    // All late items are counted but only the first three are quoted; with five,
                    // the text says 5, lists three and ends with 等.
                    if (++late <= 3)
                        examples << QStringLiteral("%1 %2 %3").arg(day(i.date), i.summary, i.amount.toGroupedString());
                }
        // The examples and the ending are filled in by one arg call, so a percent sign in a
        // summary is not taken for a placeholder.
        if (late > 0)
            hint += QStringLiteral("另有 %1 笔在截止日之后才勾对（%2%3），按未达账计；它们对应的记录若在截止日前已勾对，两边就会不等。")
                        .arg(late)
                        .arg(examples.join(QStringLiteral("；")), late > 3 ? QStringLiteral("等") : QString());
        s.hints << hint;
    }
    return s;
}
