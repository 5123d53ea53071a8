/*
 * Fills a fresh registry and holds it against the menu catalogue, then looks at static hooks of
 * the window classes, which must be set once the commands are registered.
 */
#include "app/CommandRegistry.h"
#include "audit/ui/ChangeLogWindow.h"
#include "data/MenuCatalogue.h"
#include "funds/ui/VoucherWindow.h"
#include "receivables/ui/ReceivablePayableListWindow.h"
#include "reconcile/ui/StatementListWindow.h"
#include "stats/ui/JournalDetailWindow.h"
#include "stats/ui/OverdueAlarmWindow.h"

#include <gtest/gtest.h>

#include <QSet>

// Every leaf of the menu reaches a window, and the windows that call into
// another subsystem find it hung in place.
TEST(CommandTable, EveryMenuCommandRunsSomethingAndTheHooksAreHung)
{
    CommandRegistry r;
    RegisterCommands(r);
    // A name that occurs as some entry's parent is a menu and not a leaf, so the parents are
    // gathered in a first pass before the second one judges the entries.
    QSet<QString> menus;
    for (const MenuCommand &c : MenuCatalogue())
        menus.insert(c.parent);
    for (const MenuCommand &c : MenuCatalogue())
        if (c.tag != 0 && !menus.contains(c.name))
            EXPECT_TRUE(r.contains(c.tag)) << c.name.toStdString() << " " << c.caption.toStdString() << " " << c.tag;

    EXPECT_TRUE(StatementListWindow::importHandler);
    EXPECT_TRUE(ReceivablePayableListWindow::batchAddHandler);
    EXPECT_TRUE(VoucherWindow::defaultSettleHook);
    EXPECT_TRUE(JournalDetailWindow::openSettlement);
    EXPECT_TRUE(OverdueAlarmWindow::openItem);
    EXPECT_TRUE(ChangeLogWindow::openHistory);
}
