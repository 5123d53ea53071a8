#include "Keyring.h"

#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {
const QString kService = QStringLiteral("Kovrel");

// Tests and sessions without a bus have no keyring to ask.
bool keyringReachable()
{
    return !QStandardPaths::isTestModeEnabled() && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// Runs the job to its end, or abandons it after five seconds (a keyring that
// waits for an unlock prompt nobody answers).
bool run(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished && job.error() == QKeychain::NoError;
}
} // namespace

bool KeyringStore(const QString &key, const QString &secret)
{
    if (!keyringReachable())
        return false;
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    return run(job);
}

std::optional<QString> KeyringLoad(const QString &key)
{
    if (!keyringReachable())
        return std::nullopt;
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (!run(job))
        return std::nullopt;
    return job.textData();
}

void KeyringForget(const QString &key)
{
    if (!keyringReachable())
        return;
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    run(job);
}
