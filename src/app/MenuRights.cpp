/*
 * Works out which menu entries an operator sees from the catalogue and the granted names.
 */
#include "MenuRights.h"

#include "data/MenuCatalogue.h"

QSet<QString> VisibleMenuEntries(const QStringList &granted)
{
    const QSet<QString> held(granted.begin(), granted.end());
    QSet<QString> visible;
    QHash<QString, int> grantedBelow;
    for (const MenuCommand &c : MenuCatalogue()) {
        if (c.parent.isEmpty())
            continue;
        if (!c.restricted || held.contains(c.name))
            visible.insert(c.name);
        // Unrestricted entries are not counted unless granted, so on their own they leave their
        // top-level menu out.
        if (held.contains(c.name))
            ++grantedBelow[c.parent];
    }
    for (const MenuCommand &c : MenuCatalogue())
        if (c.parent.isEmpty() && grantedBelow.value(c.name) > 0)
            visible.insert(c.name);
    return visible;
}
