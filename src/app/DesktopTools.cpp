/*
 * Finds and starts small desktop programs, copies resource folders to disk and manages the login
 * autostart entry. A menu tag becomes a DesktopTool, which candidates() turns into an ordered list
 * of program names; the first one found on the PATH is started detached. The autostart functions
 * share AutoStartFile(), so the check, the write and the removal all work on the same path. No
 * state is kept here between calls, so an answer reflects the disk at that moment.
 */
#include "DesktopTools.h"

#include "AppInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
struct Candidate {
    const char *program;
    QStringList arguments;
};

// The order is the preference: FindDesktopTool() takes the first program installed, so with gedit
// and kate present but no gnome-text-editor the text editor is gedit.
QList<Candidate> candidates(DesktopTool tool)
{
    switch (tool) {
    case DesktopTool::Calculator:
        return {{"gnome-calculator", {}}, {"kcalc", {}}, {"mate-calc", {}}, {"galculator", {}},
                {"qalculate-gtk", {}}, {"xcalc", {}}};
    case DesktopTool::TextEditor:
        return {{"gnome-text-editor", {}}, {"gedit", {}}, {"kate", {}}, {"kwrite", {}}, {"mousepad", {}},
                {"pluma", {}}, {"xed", {}}, {"featherpad", {}}, {"leafpad", {}}};
    case DesktopTool::Solitaire:
        return {{"sol", {}}, {"kpat", {}}};
    case DesktopTool::FreeCell:
        // The same two programs serve Solitaire, so FreeCell has to be chosen by arguments, which
        // each program spells its own way.
        return {{"sol", {QStringLiteral("--variation"), QStringLiteral("freecell")}},
                {"kpat", {QStringLiteral("--start"), QStringLiteral("freecell")}}};
    }
    return {};
}

// Inside a double-quoted Exec value these characters take a backslash.
QString quotedExec(const QString &path)
{
    QString out;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return u'"' + out + u'"';
}
} // namespace

std::optional<DesktopTool> DesktopToolOfCommand(int tag)
{
    switch (tag) {
    case 89: return DesktopTool::Calculator;
    case 90: return DesktopTool::TextEditor;
    case 91: return DesktopTool::Solitaire;
    case 92: return DesktopTool::FreeCell;
    default: return std::nullopt;
    }
}

DesktopCommand FindDesktopTool(DesktopTool tool)
{
    for (const Candidate &c : candidates(tool)) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(c.program));
        if (!path.isEmpty())
            return {path, c.arguments};
    }
    return {};
}

bool StartDesktopTool(DesktopTool tool)
{
    const DesktopCommand c = FindDesktopTool(tool);
    return !c.program.isEmpty() && QProcess::startDetached(c.program, c.arguments);
}

QString ExtractShippedFolder(const QString &resourceFolder)
{
    const QString name = QDir(resourceFolder).dirName();
    const QString target = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(name);
    QDirIterator it(resourceFolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The path below the resource folder is kept, so ":/help/img/a.png" lands in
        // "help/img/a.png" under the data folder and relative links between the files still
        // resolve.
        const QString local = QDir(target).filePath(QDir(resourceFolder).relativeFilePath(source));
        QDir().mkpath(QFileInfo(local).absolutePath());
        QFile in(source);
        // QSaveFile writes to a temporary file and replaces an older copy only at commit().
        QSaveFile out(local);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
            out.write(in.readAll());
            out.commit();
        }
    }
    return target;
}

QString AutoStartFile(const QString &appName)
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                               .filePath(QStringLiteral("autostart"));
    // The name comes from a settings file; keep it a plain file name.
    QString safe = appName;
    // "My App" becomes "My_App", and a slash also turns into "_", so the name cannot lead out of
    // the autostart folder.
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    // The prefix keeps the result from being an empty or hidden file name.
    if (safe.isEmpty() || safe.startsWith(u'.'))
        safe.prepend(QStringLiteral("kovrel"));
    return QDir(folder).filePath(safe + QStringLiteral(".desktop"));
}

bool AutoStartEnabled(const QString &appName)
{
    return QFile::exists(AutoStartFile(appName));
}

bool SetAutoStart(const QString &appName, bool enabled, const QString &programPath)
{
    const QString file = AutoStartFile(appName);
    // Removing an entry that does not exist counts as success.
    if (!enabled)
        return !QFile::exists(file) || QFile::remove(file);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                         "Terminal=false\nX-GNOME-Autostart-enabled=true\n")
                              .arg(AppInfo::productName(), quotedExec(programPath));
    out.write(entry.toUtf8());
    // commit() also returns false when an earlier write failed, and the old entry then stays.
    return out.commit();
}
