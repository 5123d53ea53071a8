#include "app/uFrm_Main.h"
#include "core/PasswordCipher.h"
#include "data/AppSettings.h"
#include "data/Lookups.h"
#include "data/Session.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kovrel"));
    QApplication::setApplicationName(QStringLiteral("Kovrel"));
    QApplication::setApplicationVersion(QStringLiteral(KOVREL_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Kovrel财务出纳记账系统"));

    // The stored database password's key is a setting, not a constant in code.
    SetDefaultCipherKey(AppParm::read(QStringLiteral("LogParm"), QStringLiteral("CipherKey"),
                                      QString::fromLatin1(kFactoryCipherKey)));

    Session &s = CurrentSession();
    ConnectionSettings conn = ConnectionSettings::read();
    try {
        auto store = conn.store();
        if (conn.engine == Engine::Embedded && !store->exists(conn.dbName)) {
            store->create(conn.dbName, QStringLiteral("默认单位"));
            conn.dbDesc = QStringLiteral("系统帐套");
            conn.writeChoice();
        }
        conn.fillSession(s);
        auto db = conn.open(QStringLiteral("main"));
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
