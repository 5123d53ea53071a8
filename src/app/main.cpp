#include "app/uFrm_Main.h"
#include "core/PasswordCipher.h"
#include "data/AccountSetStore.h"
#include "data/Lookups.h"
#include "data/Session.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kovrel"));
    QApplication::setApplicationVersion(QStringLiteral(KOVREL_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Kovrel财务出纳记账系统"));

    // The stored database password's key is a setting, not a constant in code.
    SetDefaultCipherKey(QSettings(QStringLiteral("Kovrel"), QStringLiteral("Kovrel"))
                            .value(QStringLiteral("Security/CipherKey"), QString::fromLatin1(kFactoryCipherKey))
                            .toString());

    Session &s = CurrentSession();
    const QString dataFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                   .filePath(QStringLiteral("Data"));
    s.DbServer = QStringLiteral("(本机)");
    s.DbName = QStringLiteral("zandb");
    s.AccountSetName = QStringLiteral("默认帐套");

    try {
        SqliteStore store(dataFolder);
        if (!store.exists(s.DbName))
            store.create(s.DbName, QStringLiteral("默认单位"));
        auto db = store.open(s.DbName, QStringLiteral("main"));
        OperatorInfo op;
        if (LoadOperator(*db, QStringLiteral("admin"), op)) {
            s.OperatorId = op.id;
            s.OperatorNo = op.userNo;
            s.OperatorName = op.userName;
        }
        TFrm_Main w(*db);
        w.show();
        return app.exec();
    } catch (const DbError &e) {
        QMessageBox::critical(nullptr, QStringLiteral("提示信息"), e.message());
        return 1;
    }
}
