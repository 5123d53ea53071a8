#pragma once

#include <QString>

#include <functional>

class QAction;
class QToolBar;
class QToolButton;
class QWidget;

// The print button of the entry dialogs: a click previews, its menu prints,
// previews or opens the templates; each calls print with the mode ("1" print,
// "2" preview, "3" templates, as PrintInMode takes it). The menu's actions
// come back for the windows' test hooks.
QToolButton *NewPrintButton(QWidget *parent, const std::function<void(const QString &mode)> &print,
                            QAction *&actPrint, QAction *&actPreview, QAction *&actDesign);
// The same as a tool-bar action of the bill dialogs.
QAction *AddPrintAction(QToolBar *bar, const std::function<void(const QString &mode)> &print, QAction *&actPrint,
                        QAction *&actPreview, QAction *&actDesign);
