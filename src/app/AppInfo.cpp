/*
 * Supplies the program's name, its version from build macros, and its web addresses from the
 * settings file. Without the macros the version stays invalid.
 */
#include "AppInfo.h"

#include "data/AppSettings.h"

#include <QFileInfo>

namespace AppInfo {

QString productName()
{
    return QStringLiteral("Kovrel财务出纳记账系统");
}

QString Version::shown() const
{
    return QStringLiteral("%1.%2(Build %3)").arg(major).arg(minor).arg(build);
}

double Version::number() const
{
    if (!valid)
        return 0;
    // The digits are joined as text before conversion: 1, 2, 10 gives "1.210", not a sum.
    return QStringLiteral("%1.%2%3").arg(major).arg(minor).arg(build).toDouble();
}

Version programVersion()
{
    Version v;
#if defined(KOVREL_VERSION_MAJOR) && defined(KOVREL_VERSION_MINOR) && defined(KOVREL_VERSION_BUILD)
    v.major = KOVREL_VERSION_MAJOR;
    v.minor = KOVREL_VERSION_MINOR;
    // The + 0 lets a macro that is defined but empty still compile, giving build 0.
    v.build = KOVREL_VERSION_BUILD + 0;
    v.valid = true;
#endif
    return v;
}

namespace {
QString setting(const QString &key, const QString &defaultValue)
{
    const QString section = QStringLiteral("OtherParam");
    QString v = AppParm::read(section, key).trimmed();
    // A blank value counts as unset and is overwritten with the default, so clearing an entry does
    // not switch an address off.
    if (v.isEmpty()) {
        v = defaultValue;
        AppParm::write(section, key, v);
    }
    return v;
}
} // namespace

QString webSite()
{
    return setting(QStringLiteral("WebSite"), QStringLiteral("https://www.kovrel.cn/"));
}

QString updateUrl()
{
    return setting(QStringLiteral("UpdateUrl"), QStringLiteral("https://www.kovrel.cn/update/Update.ini"));
}

QString programDataFolder()
{
    return QFileInfo(AppParm::filePath()).absolutePath();
}

} // namespace AppInfo
