#pragma once

#include "Database.h"

#include <QString>
#include <vector>

// The main menu's commands in menu order (a depth-first walk). Each is a
// securable object: its component name is what rights and the navigation
// page refer to, so the names never change.
struct MenuCommand {
    QString name;    // component name: N1, N15, …
    QString caption;
    int tag;         // dispatcher tag; 0 = none
    QString parent;  // component name of the menu holding it; empty at the top
    bool restricted; // starts hidden and shows only when granted
};

const std::vector<MenuCommand> &MenuCatalogue();
const MenuCommand *FindMenuCommand(const QString &name);
const MenuCommand *FindMenuCommandByTag(int tag);

// Rebuilds the securable objects from the catalogue: adds missing ones,
// refreshes captions and positions, keeps objects no longer in the menu, then
// gives "admin" every object he lacks.
void SyncSecuObjects(Database &db);
// The same when the catalogue has a command the set lacks (a set made before
// the command existed), so the administrator holds it at once; true when it ran.
bool SyncMissingSecuObjects(Database &db);
