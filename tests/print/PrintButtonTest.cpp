/*
 * Checks that the print button made on its own and the one added to a toolbar report the same
 * choices. Each test passes a callback that gathers the mode strings, then triggers the button or
 * its action and the three menu entries in turn and compares the list.
 */
#include "print/ui/PrintButton.h"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(PrintButton, ClickPreviewsAndTheMenuPrintsPreviewsOrDesigns)
{
    QWidget owner;
    QStringList modes;
    QAction *print = nullptr, *preview = nullptr, *design = nullptr;
    QToolButton *button = NewPrintButton(&owner, [&](const QString &mode) { modes << mode; }, print, preview, design);
    ASSERT_TRUE(print && preview && design);
    EXPECT_EQ(button->parent(), &owner);
    EXPECT_EQ(button->menu()->actions().value(3), design);
    EXPECT_TRUE(button->menu()->actions().value(2)->isSeparator()); // the templates set apart

    // Mode "2" comes twice because a click on the button and the preview entry both ask for a
    // preview; print gives "1", design "3".
    button->click();
    print->trigger();
    preview->trigger();
    design->trigger();
    EXPECT_EQ(modes, QStringList({"2", "1", "2", "3"}));
}

TEST(PrintButton, ToolBarActionDoesTheSame)
{
    QToolBar bar;
    QStringList modes;
    QAction *print = nullptr, *preview = nullptr, *design = nullptr;
    QAction *action = AddPrintAction(&bar, [&](const QString &mode) { modes << mode; }, print, preview, design);
    // AddPrintAction returns the action, so the button is fetched from the bar, which holds the
    // widget shown for it.
    auto *button = qobject_cast<QToolButton *>(bar.widgetForAction(action));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(action->menu()->actions().value(3), design);

    action->trigger();
    print->trigger();
    preview->trigger();
    design->trigger();
    EXPECT_EQ(modes, QStringList({"2", "1", "2", "3"}));
}

} // namespace
