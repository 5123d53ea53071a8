// Times backup and restore of a set with many vouchers, by hand:
//   kovrel_backup_timing [count] [conninfo]
// Without conninfo the set is an embedded file; with it, a server database.
#include "data/AccountSetBackup.h"
#include "data/AccountSetStore.h"
#include "setup/AccountSetSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Fills the set with count made-up vouchers, numbered from 1, through multi-row inserts. A count
// of zero or less skips the loop and commits nothing new.
void addVouchers(Database &db, int count)
{
    // One transaction spans all batches, so they are committed together at the end instead of one
    // by one.
    Transaction tx(db);
    const QString head = QStringLiteral(
        "INSERT INTO charge_inout (id, bill_no, bank_id, inout_date, voucher_word, voucher_no, summary, in_money, "
        "out_money, end_money, io_type, client_name, state, check_state, handledate, note) VALUES ");
    // With 16 placeholders a row, a full batch binds 8000 values. Databases cap the parameters of
    // one statement, PostgreSQL at 65535, so check this product before raising the batch or adding
    // columns.
    const int batch = 500;
    QStringList rows;
    QVariantList values;
    const QDateTime start(QDate(2020, 1, 1), QTime(9, 0));
    for (int i = 1; i <= count; ++i) {
        rows << QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // Vouchers lie ten minutes apart. Widening to 64 bits before multiplying keeps large
        // counts from overflowing int.
        const QDateTime when = start.addSecs(qint64(i) * 600);
        // The id is padded to 18 digits: 42 gives 900000000000000042. Multiples of 7 carry only an
        // out amount, the others only an in amount.
        values << QStringLiteral("900%1").arg(i, 15, 10, QLatin1Char('0')) << QStringLiteral("JZ-%1").arg(i)
               << QStringLiteral("001000000000000001") << when << QStringLiteral("收") << QString::number(i)
               << QStringLiteral("收到货款 %1 号").arg(i) << qlonglong(i % 7 ? 1234500 : 0) << qlonglong(i % 7 ? 0 : 99900)
               << qlonglong(i) * 1000 << QStringLiteral("1") << QStringLiteral("某某商贸有限公司") << QStringLiteral("1")
               << QStringLiteral("0") << when << QString();
        // The second condition flushes the short last batch: 1200 vouchers go out as 500, 500 and
        // 200.
        if (rows.size() == batch || i == count) {
            db.exec(head + rows.join(u','), values);
            rows.clear();
            values.clear();
        }
    }
    tx.commit();
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InstallAccountSetContents();
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    // Declared before the store, so the directory is removed only after the store is destroyed.
    QTemporaryDir dir;
    std::unique_ptr<AccountSetStore> store;
    if (argc > 2) {
        PgParams p = PgParams::fromConnInfo(QString::fromLocal8Bit(argv[2]));
        // Replaces whatever database conninfo names.
        p.dbName = QStringLiteral("postgres");
        store = std::make_unique<PostgresStore>(p);
    } else {
        store = std::make_unique<SqliteStore>(dir.path());
    }
    try {
        const QString name = QStringLiteral("kovrel_timing"), copy = QStringLiteral("kovrel_timing_copy");
        // An exception skips the drops at the end, so a failed run may leave these sets behind.
        store->drop(name);
        store->drop(copy);
        store->create(name, QStringLiteral("计时"));
        const QString file = dir.filePath(QStringLiteral("timing.zbk"));
        QElapsedTimer t;
        {
            auto db = store->open(name, QStringLiteral("timing"));
            addVouchers(*db, count);
            // Started after the fill, so inserting vouchers is not counted as backup time.
            t.start();
            WriteBackup(*db, file, name);
        }
        const qint64 backupMs = t.elapsed();
        t.restart();
        store->build(copy, [&](Database &target) { RestoreBackupInto(target, file); });
        const qint64 restoreMs = t.elapsed();
        {
            auto db = store->open(copy, QStringLiteral("timing_check"));
            const int rows = db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt();
            std::printf("%s: %d vouchers, backup %lld ms, restore %lld ms, file %lld KB, rows back %d\n",
                        store->isServer() ? "postgresql" : "sqlite", count, backupMs, restoreMs,
                        QFileInfo(file).size() / 1024, rows);
        }
        store->drop(name);
        store->drop(copy);
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
