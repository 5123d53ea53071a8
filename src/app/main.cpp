#include "DataModule.h"
#include "LoginDialog.h"
#include "MainWindow.h"
#include "NoticePopup.h"
#include "SplashScreen.h"
#include "app/AppInfo.h"
#include "core/PasswordCipher.h"
#include "data/AccountSetManager.h"
#include "data/AppSettings.h"
#include "framework/ui/CommandGuard.h"
#include "setup/AccountSetSetup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace {
// A fresh computer gets the default embedded set, so the first login works.
void EnsureDefaultAccountSet()
{
    const ConnectionSettings conn = ConnectionSettings::read();
    if (conn.engine != Engine::Embedded)
        return;
    try {
        if (conn.store()->exists(conn.dbName.trimmed()))
            return;
        // First start: the automatic creation makes "系统帐套" from the
        // template and chooses it, as the account-set dialog would. A chosen
        // set that is gone is left to the login to report.
        AccountSetManager manager(conn);
        manager.connect(conn);
        manager.createFirstSet();
    } catch (const DbError &e) {
        QMessageBox::critical(nullptr, QStringLiteral("提示信息"), e.message());
    }
}
} // namespace

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    InstallAccountSetContents();
    QApplication::setOrganizationName(QStringLiteral("Kovrel"));
    QApplication::setApplicationName(QStringLiteral("Kovrel"));
    QApplication::setApplicationVersion(QStringLiteral(KOVREL_VERSION));
    QApplication::setApplicationDisplayName(AppInfo::productName());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.png")));
    // Dates "yyyy-MM-dd" and times "HH:mm:ss" wherever the locale decides.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Standard buttons and dialogs speak Chinese too ("是", "否", "取消").
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // The stored database password's key is a setting, not a constant in code.
    SetDefaultCipherKey(AppParm::read(QStringLiteral("LogParm"), QStringLiteral("CipherKey"),
                                      QString::fromLatin1(kFactoryCipherKey)));

    int result = 0;
    {
        auto splash = std::make_unique<SplashScreen>();
        splash->show();
        splash->repaint();
        QApplication::processEvents();

        EnsureDefaultAccountSet();
        DataModule dm;
        auto login = std::make_unique<LoginDialog>(dm);
        splash->hideAfterMinimum(2000);
        splash.reset();

        if (login->exec() != QDialog::Accepted) {
            DestroyAllNotices();
            return 0;
        }
        login.reset();
        {
            SetGuardedDatabase(&dm.db());
            MainWindow w(dm.db());
            w.showMaximized();
            result = app.exec();
            SetGuardedDatabase(nullptr);
        }
        dm.close();
    }
    DestroyAllNotices();
    return result;
}
