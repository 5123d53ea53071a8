#pragma once

class QWidget;

// Makes Enter act as Tab inside the window (a form-wide key preview):
// in a list grid Enter is left to the grid; in an editable table it moves to
// the next cell; on a button it presses it; in a multi-line text it breaks
// the line; anywhere else it moves the focus to the next input instead of
// pressing the default button.
void EnableEnterAsTab(QWidget *window);

// Lets one input keep its own Enter (e.g. a single-input dialog whose Enter
// confirms).
void KeepOwnEnter(QWidget *input);
