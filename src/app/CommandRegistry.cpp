/*
 * Maps menu tags to actions and runs one only after checking the operator's right to it.
 */
#include "CommandRegistry.h"

#include "MainWindow.h"
#include "data/MenuCatalogue.h"
#include "data/Rights.h"
#include "data/Session.h"

void CommandRegistry::add(int tag, Action action)
{
    // Adding a tag again replaces its earlier action without notice.
    actions_.insert(tag, std::move(action));
}

// A tag that the menu catalogue does not know counts as unrestricted, like one open to everyone.
bool CommandRegistry::MayRun(Database &db, const QString &operatorId, int tag)
{
    const MenuCommand *c = FindMenuCommandByTag(tag);
    if (!c || !c->restricted)
        return true;
    return HasRightByName(db, operatorId, c->name);
}

CommandRegistry::Result CommandRegistry::dispatch(int tag, MainWindow &main) const
{
    // Looked up before the right is checked, so an unregistered tag reports Absent even to an
    // operator without the right.
    auto it = actions_.constFind(tag);
    if (it == actions_.constEnd())
        return Result::Absent;
    if (!MayRun(main.db(), CurrentSession().OperatorId, tag))
        return Result::NoRight;
    it.value()(main);
    return Result::Ran;
}
