#include "setup/AccountSetSetup.h"
#include "support/DeliveryGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
DeliveryGuard deliveryGuard = nullptr;

class TestApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (deliveryGuard)
            return deliveryGuard([&] { return QApplication::notify(receiver, event); });
        return QApplication::notify(receiver, event);
    }
};
} // namespace

void SetDeliveryGuard(DeliveryGuard guard)
{
    deliveryGuard = guard;
}

int main(int argc, char **argv)
{
    // Moments must never move with the zone; test in one far from UTC.
    qputenv("TZ", "Asia/Shanghai");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of its own for each run: settings one run writes (a data folder
    // in a test's temporary folder) must not steer the next run.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kovrel-test-home-XXXXXX"));
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    TestApplication app(argc, argv);
    InstallAccountSetContents();
    // Settings go to a throw-away test location, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
