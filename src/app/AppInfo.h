#pragma once

#include <QString>

// The program's identity: name, version and the maker's addresses.
namespace AppInfo {
QString productName(); // "Kovrel财务出纳记账系统"

struct Version {
    int major = 0, minor = 0, build = 0;
    bool valid = false;
    QString shown() const; // "1.0(Build 1)"
    double number() const; // major.minor followed by the build: 5, 1, 2 -> 5.12
};
Version programVersion();

// Addresses are settings (AppParm.ini "OtherParam"), written with their
// defaults the first time they are read so that an administrator can find them.
QString webSite();
QString updateUrl();
// Where the program keeps its writable per-computer files (AppParm.ini, Update.ini).
QString programDataFolder();
} // namespace AppInfo
