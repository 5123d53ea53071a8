#pragma once

#include <QDialog>

// Base of the program's dialogs and pickers: modal, centred over its owner,
// Enter moves to the next input (see EnableEnterAsTab).
class DialogBase : public QDialog {
    Q_OBJECT
public:
    explicit DialogBase(QWidget *parent = nullptr);

    // Closing other than by saving while hasUnsavedInput() asks first and
    // stays open when the operator says no.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    // Editors say here whether typed input is not saved yet.
    virtual bool hasUnsavedInput() const { return false; }
    // For done(): false when the operator keeps the window open.
    bool mayClose(int result, bool unsaved);
};
