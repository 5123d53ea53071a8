// The long-running writer of bench/crash.sh: saves, moves and deletes
// vouchers on one account in a loop until killed, so kills land inside
// saves rather than at a process's start. One line per step on stdout,
// flushed: "+ID" once an add has committed, "-ID" before a delete starts.
// Usage: crash_writer (--set FILE | --pg CONNINFO) ACCOUNT SEED

#include "data/Database.h"
#include "data/Lookups.h"
#include "funds/AccountService.h"
#include "funds/VoucherService.h"
#include "setup/AccountSetSetup.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <random>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InstallAccountSetContents();
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: crash_writer (--set FILE | --pg CONNINFO) ACCOUNT SEED\n");
        return 2;
    }
    try {
        auto db = args[1] == u"--pg" ? Database::openPostgres(PgParams::fromConnInfo(args[2]), QStringLiteral("writer"))
                                     : Database::openAccountSetFile(args[2], QStringLiteral("writer"));
        const auto account = AccountService(*db).findByName(args[3]);
        if (!account) {
            std::fprintf(stderr, "no account %s\n", qPrintable(args[3]));
            return 1;
        }
        OperatorInfo admin;
        LoadOperator(*db, QStringLiteral("admin"), admin);
        std::mt19937 pick(args[4].toUInt());
        QStringList mine;
        VoucherService s(*db);
        for (;;) {
            const QDateTime when(QDate(2024, 3, 1 + int(pick() % 28)), QTime(int(pick() % 24), 0));
            const unsigned what = pick() % 4;
            try {
                if (what < 2 || mine.isEmpty()) {
                    Voucher v = s.newVoucher(admin.id);
                    v.bankId = account->id;
                    v.inoutDate = when;
                    v.voucherWord = QStringLiteral("收");
                    v.voucherNo = s.nextVoucherNo(v.bankId, when);
                    v.summary = QStringLiteral("压力");
                    v.chargeType = QStringLiteral("销售收入");
                    v.inMoney = Money::fromCents(100 + pick() % 90000);
                    if (s.save(v, account->isBankAccount()).ok()) {
                        mine << v.id;
                        std::printf("+%s\n", qPrintable(v.id));
                        std::fflush(stdout);
                    }
                } else if (what == 2) {
                    if (auto v = s.load(mine[int(pick() % mine.size())])) {
                        v->inoutDate = when;
                        s.save(*v, false);
                    }
                } else {
                    const QString id = mine.takeAt(int(pick() % mine.size()));
                    std::printf("-%s\n", qPrintable(id));
                    std::fflush(stdout);
                    s.remove(id);
                }
            } catch (const DbError &e) {
                // Another writer's lock held past the timeout: that step is
                // refused, never half done; the loop goes on.
                std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            }
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
