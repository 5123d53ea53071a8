#pragma once

#include <functional>

#include <QString>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// A read-only box that a picker fills, with its "..." button beside it.

// A double click on the box, F2, F4 or Alt+Down opens the picker as the
// button does. The picker itself decides whether the window takes changes
// (view mode keeps it shut). The double click still reaches the box.
void OpenPickerOnRequest(QLineEdit *box, std::function<void()> pick);

// The same, and typing into the box opens the picker too, with what was
// typed (a letter, a digit, or text committed by an input method) to search
// for, so a name or its pinyin initials can be typed straight away.
void OpenPickerOnRequest(QLineEdit *box, std::function<void(const QString &typed)> pickSearching);

// The box and its button as one cell of a form: the box takes the width.
QHBoxLayout *WithPickerButton(QWidget *input, QPushButton *button);

// A "..." button that Tab passes over; hint says what it picks.
QPushButton *NewPickerButton(QWidget *parent, const QString &hint);

// The input and its button as a widget of their own, set close together, so
// the pair shows and hides as one cell.
QWidget *PickerCell(QWidget *parent, QWidget *input, QWidget *button);
