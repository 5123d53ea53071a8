/*
 * Builds the print control in two forms, a standalone button and a tool-bar action, around one
 * shared menu. Every click and menu item ends in the caller's print function, told apart only by
 * the mode string.
 */
#include "PrintButton.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The menu belongs to owner and dies with it, and so do the three actions handed back. Each lambda
// holds its own copy of print, so the caller's function object need not outlive the call.
QMenu *printMenu(QWidget *owner, const std::function<void(const QString &mode)> &print, QAction *&actPrint,
                 QAction *&actPreview, QAction *&actDesign)
{
    auto *menu = new QMenu(owner);
    actPrint = menu->addAction(QStringLiteral("打印(&P)"), owner, [print] { print(QStringLiteral("1")); });
    actPreview = menu->addAction(QStringLiteral("打印预览"), owner, [print] { print(QStringLiteral("2")); });
    menu->addSeparator();
    actDesign = menu->addAction(QStringLiteral("打印模板定义"), owner, [print] { print(QStringLiteral("3")); });
    return menu;
}

} // namespace

QToolButton *NewPrintButton(QWidget *parent, const std::function<void(const QString &mode)> &print,
                            QAction *&actPrint, QAction *&actPreview, QAction *&actDesign)
{
    auto *button = new QToolButton(parent);
    button->setText(QStringLiteral("打印(&P)"));
    // Splits the button: the arrow opens the menu, and the main part still emits clicked, which is
    // what starts the preview.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(printMenu(button, print, actPrint, actPreview, actDesign));
    QObject::connect(button, &QToolButton::clicked, parent, [print] { print(QStringLiteral("2")); });
    return button;
}

QAction *AddPrintAction(QToolBar *bar, const std::function<void(const QString &mode)> &print, QAction *&actPrint,
                        QAction *&actPreview, QAction *&actDesign)
{
    // The bar is made the owner because QAction::setMenu does not take ownership of the menu.
    QMenu *menu = printMenu(bar, print, actPrint, actPreview, actDesign);
    QAction *action = bar->addAction(QStringLiteral("打印(&P)"), bar, [print] { print(QStringLiteral("2")); });
    action->setMenu(menu);
    // The tool bar creates the button itself when the action is added, so it can be looked up only
    // after addAction.
    if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    return action;
}
