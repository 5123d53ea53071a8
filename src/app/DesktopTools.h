#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The desktop's own small programs, found by name on the PATH.
enum class DesktopTool { Calculator, TextEditor, Solitaire, FreeCell };

struct DesktopCommand {
    QString program; // empty when none is installed
    QStringList arguments;
};

DesktopCommand FindDesktopTool(DesktopTool tool);
// The tool a menu command (by its tag) starts, if it starts one.
std::optional<DesktopTool> DesktopToolOfCommand(int tag);
// Starts the tool; false when none is installed or it would not start.
bool StartDesktopTool(DesktopTool tool);

// Copies a folder of the shipped resources (":/help") to the user's data
// folder, so that a browser can open it; returns the local folder.
QString ExtractShippedFolder(const QString &resourceFolder);

// The XDG autostart entry that starts the program when the user logs in.
QString AutoStartFile(const QString &appName);
bool AutoStartEnabled(const QString &appName);
// Writes the entry (the program path quoted) or removes it, also when
// something else placed it.
bool SetAutoStart(const QString &appName, bool enabled, const QString &programPath);
