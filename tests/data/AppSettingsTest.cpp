/*
 * Writes a small AppParm.ini by hand in a temporary folder and checks that AppParm returns a value
 * with commas as one string, both from the hand-made text and after its own write.
 */
#include "support/QtPrinters.h"

#include "data/AppSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(AppParm, ReadsHandEditedValuesAsTyped)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("AppParm.ini"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LogParm]\nUsers=admin,cn01,Cn01\nDefaultUser=cn01\n");
    // Closing flushes the text to disk before AppParm reads it.
    f.close();
    AppParm::setFilePath(file);
    EXPECT_EQ(AppParm::read(QStringLiteral("LogParm"), QStringLiteral("Users")), QStringLiteral("admin,cn01,Cn01"));
    EXPECT_EQ(AppParm::read(QStringLiteral("LogParm"), QStringLiteral("DefaultUser")), QStringLiteral("cn01"));
    EXPECT_EQ(AppParm::appName(), QStringLiteral("ZAN"));
    AppParm::write(QStringLiteral("LogParm"), QStringLiteral("Users"), QStringLiteral("x,y"));
    EXPECT_EQ(AppParm::read(QStringLiteral("LogParm"), QStringLiteral("Users")), QStringLiteral("x,y"));
    // The path is static state that outlives the test, while the temporary folder does not, so the
    // path is reset.
    AppParm::setFilePath(QString());
}
