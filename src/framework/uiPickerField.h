#pragma once

#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

// A read-only box that a picker fills, with its "..." button beside it.

// A double click on the box opens the picker as the button does. The picker
// itself decides whether the window takes changes (view mode keeps it shut).
// The double click still reaches the box.
void OpenPickerOnDoubleClick(QLineEdit *box, std::function<void()> pick);

// The box and its button as one cell of a form: the box takes the width.
QHBoxLayout *WithPickerButton(QWidget *input, QPushButton *button);

// A "..." button that Tab passes over; hint says what it picks.
QPushButton *NewPickerButton(QWidget *parent, const QString &hint);

// The input and its button as a widget of their own, set close together, so
// the pair shows and hides as one cell.
QWidget *PickerCell(QWidget *parent, QWidget *input, QWidget *button);
