#pragma once

#include "framework/ListModel.h"

#include <QObject>

class QLineEdit;
class QTableView;
class QWidget;

// Pieces the look-up windows share.

// Lets a box take only digits (and, when asked, "X") from the keyboard, plus
// Backspace and the editing keys. Pasted text is not filtered: the check
// behind the search button reports it.
class DigitKeyFilter : public QObject {
public:
    DigitKeyFilter(QLineEdit *box, bool allowX);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool allowX_;
};

// A read-only grid over a reference list: one cell selected, odd records
// white and even ones light yellow, the selected cell written in blue.
QTableView *MakeLookupGrid(ListModel *model, QWidget *parent);
