/*
 * Runs a series of checks over one database and gathers a text line for each finding in a single
 * list. The passes go from the file itself to stored balances, keys, links between tables, money
 * rules, closed periods and the change log. A finding does not end the run: the later passes still
 * add theirs, and no pass depends on what an earlier one found. Two of the passes are tables of
 * label and SQL text run by a plain loop.
 */
#include "BookCheck.h"

#include "AccountPeriod.h"
#include "RunningBalance.h"
#include "data/ChangeLog.h"
#include "data/Schema.h"

QStringList CheckBooks(Database &db)
{
    QStringList problems;
    if (!db.isPostgres()) {
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA integrity_check"));
        while (q.next()) {
            const QString line = q.value(0).toString();
            // A sound file answers with the single row "ok"; otherwise each row describes one
            // fault.
            if (line != u"ok")
                problems << QStringLiteral("integrity: %1").arg(line);
        }
    }

    QSqlQuery accounts = db.exec(QStringLiteral("SELECT id, bank_name, is_bank FROM bankinfo ORDER BY id"));
    while (accounts.next()) {
        const QString id = accounts.value(0).toString();
        const QString name = accounts.value(1).toString();
        for (Ledger ledger : {Ledger::Vouchers, Ledger::StatementLines}) {
            // The result holds at most one row, so an account adds at most one line per ledger,
            // however many later balances are off as well.
            if (const auto bad = VerifyBalances(db, ledger, id)) {
                // All values go in through one arg call, so a bank name that itself contains "%4"
                // is not expanded again.
                problems << QStringLiteral("balance: %1 %2 (%3) row %4 stores %5 (%6), expected %7 (%8)")
                                .arg(ledger == Ledger::Vouchers ? QStringLiteral("journal") : QStringLiteral("statement"),
                                     id, name, bad->id, bad->stored.toString(), bad->storedIoType,
                                     bad->expected.toString(), bad->expectedIoType);
            }
        }
    }

    for (const Schema::Table &t : Schema::AccountSetTables()) {
        // Both queries below name the column id, which tables keyed otherwise may not have.
        if (t.primaryKey != u"id")
            continue;
        // GROUP BY puts NULL ids in one group, so three rows without an id show up here as a
        // duplicate and again in the empty id count below.
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, count(*) FROM %1 GROUP BY id HAVING count(*) > 1").arg(t.name));
        while (q.next())
            problems << QStringLiteral("duplicate id: %1 %2 (%3 rows)").arg(t.name, q.value(0).toString(), q.value(1).toString());
        QSqlQuery empty = db.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE id IS NULL OR id = ''").arg(t.name));
        if (empty.next() && empty.value(0).toInt() > 0)
            problems << QStringLiteral("empty id: %1 (%2 rows)").arg(t.name, empty.value(0).toString());
    }

    // The first column each statement selects is the id printed after the label.
    struct Reference { const char *what, *sql; };
    // Each LEFT JOIN keeps the rows that found no partner. A NULL link matches nothing and is
    // reported too, except for outbank_id, where NULL or blank means there is no second account to
    // look for.
    const Reference references[] = {
        {"voucher of a missing account", "SELECT c.id FROM charge_inout c LEFT JOIN bankinfo b ON c.bank_id = b.id WHERE b.id IS NULL"},
        {"transfer to a missing account", "SELECT c.id FROM charge_inout c LEFT JOIN bankinfo b ON c.outbank_id = b.id "
                                          "WHERE c.outbank_id IS NOT NULL AND c.outbank_id <> '' AND b.id IS NULL"},
        {"statement line of a missing account", "SELECT c.id FROM check_bank c LEFT JOIN bankinfo b ON c.bank_id = b.id WHERE b.id IS NULL"},
        {"settlement line of a missing item", "SELECT r.id FROM account_money_rel r LEFT JOIN account_money m ON r.rel_id = m.id WHERE m.id IS NULL"},
        {"attachment of a missing voucher", "SELECT f.id FROM filedata f LEFT JOIN charge_inout c ON f.rel_id = c.id WHERE c.id IS NULL"},
    };
    for (const Reference &r : references) {
        QSqlQuery q = db.exec(QString::fromLatin1(r.sql));
        while (q.next())
            problems << QStringLiteral("dangling: %1 %2").arg(QString::fromLatin1(r.what), q.value(0).toString());
    }

    // Money rules the services keep; a row breaking one came from outside them.
    const Reference rules[] = {
        {"a statement line claimed by two vouchers",
         "SELECT check_id FROM charge_inout WHERE check_state = '1' AND check_id <> '' GROUP BY check_id HAVING count(*) > 1"},
        {"a voucher claimed by two statement lines",
         "SELECT check_id FROM check_bank WHERE check_state = '1' AND check_id <> '' GROUP BY check_id HAVING count(*) > 1"},
        {"a voucher's pair that does not pair back",
         "SELECT c.id FROM charge_inout c LEFT JOIN check_bank b ON b.id = c.check_id WHERE c.check_state = '1' "
         "AND c.check_id <> '' AND (b.id IS NULL OR b.check_state IS NULL OR b.check_state <> '1' OR b.check_id IS NULL "
         "OR b.check_id <> c.id)"},
        {"a statement line's pair that does not pair back",
         "SELECT b.id FROM check_bank b LEFT JOIN charge_inout c ON c.id = b.check_id WHERE b.check_state = '1' "
         "AND b.check_id <> '' AND (c.id IS NULL OR c.check_state IS NULL OR c.check_state <> '1' OR c.check_id IS NULL "
         "OR c.check_id <> b.id)"},
        {"a voucher settling more than its amount",
         "SELECT r.rel_io_id FROM account_money_rel r JOIN charge_inout c ON c.id = r.rel_io_id "
         "GROUP BY r.rel_io_id, c.in_money, c.out_money "
         "HAVING abs(sum(COALESCE(r.pay_money, 0))) > COALESCE(c.in_money, 0) + COALESCE(c.out_money, 0)"},
    };
    // For the two "claimed by" rules the printed id is the shared one, not those of the rows
    // claiming it. In the settlement rule, a voucher with in_money 100 and settlement lines of 60
    // and 50 is reported, as 110 exceeds 100; lines of 60 and 40 pass.
    for (const Reference &r : rules) {
        QSqlQuery q = db.exec(QString::fromLatin1(r.sql));
        while (q.next())
            problems << QStringLiteral("rule: %1 %2").arg(QString::fromUtf8(r.what), q.value(0).toString());
    }
    // Nothing stays unaudited before an account's current period.
    const int endDay = PeriodEndDay(db);
    // Accounts whose year or month is zero or NULL have no current period to compare with and are
    // left out.
    QSqlQuery periods = db.exec(QStringLiteral("SELECT id, account_year, account_month FROM bankinfo "
                                               "WHERE account_year > 0 AND account_month > 0 ORDER BY id"));
    while (periods.next()) {
        const PeriodRange current = PeriodOf(periods.value(1).toInt(), periods.value(2).toInt(), endDay);
        // The bound is strict: a voucher exactly at the period's first moment belongs to the
        // current period and is not reported.
        QSqlQuery open = db.exec(QStringLiteral("SELECT id FROM charge_inout WHERE bank_id = ? AND state = '1' AND inout_date < ?"),
                                 {periods.value(0), current.startMoment()});
        while (open.next())
            problems << QStringLiteral("rule: an unaudited voucher in a closed period %1").arg(open.value(0).toString());
    }
    // The change log as a chain: a row edited, removed or moved by hand.
    if (const std::optional<ChainBreak> broken = VerifyChangeLog(db))
        problems << broken->text();
    return problems;
}
