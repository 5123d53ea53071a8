/*
 * Builds a tool button with a drop-down menu, whose click and commands reach one callback and
 * differ only in the mode text they pass.
 */
#include "uiPrintButton.h"

#include <QMenu>
#include <QToolButton>

QToolButton *NewPrintButton(QWidget *parent, const std::function<void(const QString &mode)> &print,
                            QAction *&actPrint, QAction *&actPreview, QAction *&actDesign)
{
    auto *button = new QToolButton(parent);
    button->setText(QStringLiteral("打印(&P)"));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(button);
    actPrint = menu->addAction(QStringLiteral("打印(&P)"));
    actPreview = menu->addAction(QStringLiteral("打印预览"));
    menu->addSeparator();
    actDesign = menu->addAction(QStringLiteral("打印模板定义"));
    button->setMenu(menu);
    // A plain click previews; only the menu's print command sends "1". Each lambda holds its own
    // copy of print, and the connections end with parent.
    QObject::connect(button, &QToolButton::clicked, parent, [print] { print(QStringLiteral("2")); });
    QObject::connect(actPrint, &QAction::triggered, parent, [print] { print(QStringLiteral("1")); });
    QObject::connect(actPreview, &QAction::triggered, parent, [print] { print(QStringLiteral("2")); });
    QObject::connect(actDesign, &QAction::triggered, parent, [print] { print(QStringLiteral("3")); });
    return button;
}
