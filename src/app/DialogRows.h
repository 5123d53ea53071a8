#pragma once

#include <QString>

#include <initializer_list>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The rows the maintenance dialogs are built from, so they line up alike.

// "caption [path.........] [...]": a file or folder to work on.
struct PathRow {
    QLineEdit *edit;
    QPushButton *browse;
};
PathRow AddPathRow(QBoxLayout *root, const QString &caption, const QString &browseText = QStringLiteral("..."));

// The row's "..." asks for a folder and puts it in the field.
void BrowseForFolder(QWidget *owner, const PathRow &row, const QString &title);

// The framed "please wait" line shown while a long job runs; hidden at first.
QLabel *AddWaitPanel(QBoxLayout *root, const QString &text);

// The command buttons at the right edge; `left`, when given, at the left edge.
QHBoxLayout *AddButtonRow(QBoxLayout *root, std::initializer_list<QPushButton *> buttons, QWidget *left = nullptr);
