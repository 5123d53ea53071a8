#pragma once

#include <QDialog>

// Base of the program's dialogs and pickers: modal, centred over its owner,
// Enter moves to the next input (see EnableEnterAsTab).
class TFrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBase(QWidget *parent = nullptr);

protected:
    // For done(): closing other than by saving while the input is unsaved
    // asks first; false when the operator keeps the window open.
    bool mayClose(int result, bool unsaved);
};
