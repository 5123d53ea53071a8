#pragma once

#include <QHash>
#include <QString>

#include <functional>

class Database;
class MainWindow;

// The one dispatcher of the main menu's commands, keyed by tag. A command
// runs only when the operator holds it (commands the menu shows to everyone
// always run), whichever way it was asked for: menu, tool bar or navigation
// link. Commands whose windows are not built yet are simply not registered.
class CommandRegistry {
public:
    using Action = std::function<void(MainWindow &)>;
    enum class Result { Ran, NoRight, Absent };

    void add(int tag, Action action);
    bool contains(int tag) const { return actions_.contains(tag); }
    QList<int> tags() const { return actions_.keys(); }

    // Checks the right, then runs; the caller reports NoRight.
    Result dispatch(int tag, MainWindow &main) const;

    // True unless the tag belongs to a restricted menu command that the
    // operator was not granted.
    static bool MayRun(Database &db, const QString &operatorId, int tag);

private:
    QHash<int, Action> actions_;
};

// Fills the registry with every command the program has. The one place
// where a subsystem's windows are tied to their tags.
void RegisterCommands(CommandRegistry &registry);
