#include "app/CommandRegistry.h"
#include "data/MenuCatalogue.h"
#include "funds/uFrm_ChargeInfo.h"
#include "reconcile/uFrm_CheckList_Bank.h"
#include "receivables/uFrm_Account_Money.h"
#include "stats/uFrm_Stat_Alarm.h"
#include "stats/uFrm_Stat_DetailList.h"

#include <gtest/gtest.h>

#include <QSet>

// Every leaf of the menu reaches a window, and the windows that call into
// another subsystem find it hung in place.
TEST(CommandTable, EveryMenuCommandRunsSomethingAndTheHooksAreHung)
{
    CommandRegistry r;
    RegisterCommands(r);
    QSet<QString> menus;
    for (const MenuCommand &c : MenuCatalogue())
        menus.insert(c.parent);
    for (const MenuCommand &c : MenuCatalogue())
        if (c.tag != 0 && !menus.contains(c.name))
            EXPECT_TRUE(r.contains(c.tag)) << c.name.toStdString() << " " << c.caption.toStdString() << " " << c.tag;

    EXPECT_TRUE(TFrm_CheckList_Bank::importHandler);
    EXPECT_TRUE(TFrm_Account_Money::batchAddHandler);
    EXPECT_TRUE(TFrm_ChargeInfo::defaultSettleHook);
    EXPECT_TRUE(TFrm_Stat_DetailList::openSettlement);
    EXPECT_TRUE(TFrm_Stat_Alarm::openItem);
}
