// Writes the template every new account set is restored from (Model.zbk):
// a fresh set with its system rows, in our backup format.
#include "data/AccountSetBackup.h"
#include "data/AccountSetStore.h"
#include "setup/AccountSetSetup.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InstallAccountSetContents();
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovrel_make_template OUTPUT.zbk\n");
        return 2;
    }
    try {
        QTemporaryDir work;
        SqliteStore store(work.path());
        store.create(QStringLiteral("model"), QString());
        auto db = store.open(QStringLiteral("model"), QStringLiteral("model"));
        WriteBackup(*db, QString::fromLocal8Bit(argv[1]), QStringLiteral("model"));
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
