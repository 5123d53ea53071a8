/*
 * Registers two callbacks with the data layer: one fills an account set with print templates and
 * reference data, the other checks the stored balances of each bank account.
 */
#include "AccountSetSetup.h"

#include "data/AccountSetContents.h"
#include "data/Database.h"
#include "funds/RunningBalance.h"
#include "print/SystemTemplates.h"
#include "utilities/ReferenceData.h"

#include <QSqlQuery>

namespace {
// Stops at the first bad record and names its account; an empty string means both ledgers of every
// account passed.
QString wrongBalances(Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, bank_name FROM bankinfo ORDER BY id"));
    while (q.next())
        for (const Ledger ledger : {Ledger::Vouchers, Ledger::StatementLines})
            if (const auto bad = VerifyBalances(db, ledger, q.value(0).toString()))
                return QStringLiteral("帐户“%1”，记录%2").arg(q.value(1).toString(), bad->id);
    return {};
}
} // namespace

void InstallAccountSetContents()
{
    SetAccountSetContents({[](Database &db) {
                               InstallSystemTemplates(db);
                               LoadReferenceData(db);
                           },
                           wrongBalances});
}
