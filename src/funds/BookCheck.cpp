#include "BookCheck.h"

#include "RunningBalance.h"
#include "data/Schema.h"

QStringList CheckBooks(Database &db)
{
    QStringList problems;
    if (!db.isPostgres()) {
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA integrity_check"));
        while (q.next()) {
            const QString line = q.value(0).toString();
            if (line != u"ok")
                problems << QStringLiteral("integrity: %1").arg(line);
        }
    }

    QSqlQuery accounts = db.exec(QStringLiteral("SELECT id, bank_name, is_bank FROM bankinfo ORDER BY id"));
    while (accounts.next()) {
        const QString id = accounts.value(0).toString();
        const QString name = accounts.value(1).toString();
        for (Ledger ledger : {Ledger::Vouchers, Ledger::StatementLines}) {
            if (const auto bad = VerifyBalances(db, ledger, id)) {
                problems << QStringLiteral("balance: %1 %2 (%3) row %4 stores %5 (%6), expected %7 (%8)")
                                .arg(ledger == Ledger::Vouchers ? QStringLiteral("journal") : QStringLiteral("statement"),
                                     id, name, bad->id, bad->stored.toString(), bad->storedIoType,
                                     bad->expected.toString(), bad->expectedIoType);
            }
        }
    }

    for (const Schema::Table &t : Schema::AccountSetTables()) {
        if (t.primaryKey != u"id")
            continue;
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, count(*) FROM %1 GROUP BY id HAVING count(*) > 1").arg(t.name));
        while (q.next())
            problems << QStringLiteral("duplicate id: %1 %2 (%3 rows)").arg(t.name, q.value(0).toString(), q.value(1).toString());
        QSqlQuery empty = db.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE id IS NULL OR id = ''").arg(t.name));
        if (empty.next() && empty.value(0).toInt() > 0)
            problems << QStringLiteral("empty id: %1 (%2 rows)").arg(t.name, empty.value(0).toString());
    }

    struct Reference { const char *what, *sql; };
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
    return problems;
}
