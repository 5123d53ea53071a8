#pragma once

#include "data/Database.h"
#include "framework/StaffSearch.h"
#include "framework/ui/DialogBase.h"

#include <functional>
#include <initializer_list>
#include <utility>

class QGridLayout;
class QLineEdit;
class QPushButton;

// What the dialogs registering a run of numbered blank bills share: the
// register user and its picker, "确认登记" and "取消", and what follows the
// click: a refusal shown at its input, or the notice and the dialog closed.
class BillRunDialogBase : public DialogBase {
    Q_OBJECT
public:
    // The staff picker; tests replace it.
    std::function<StaffChoice()> pickStaff;
    // The keys of the run registered (empty until then).
    QStringList registeredIds() const { return ids_; }

    QLineEdit *edtRegisterUser = nullptr;
    QPushButton *btnRegisterUser = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // "确认登记": true when the run was registered (the dialog then closes).
    bool BtnOKClick();
    void BtnRegisterUserClick();

protected:
    // billWord names the bill in the title and the messages ("支票", "发票").
    BillRunDialogBase(Database &db, const QString &billWord, QWidget *parent);

    // What became of the run typed in: registered, refused at an input, or
    // neither (the operator withdrew).
    struct RunOutcome {
        bool registered = false;
        QString refusal;
        QWidget *input = nullptr; // where a refusal puts the cursor
    };
    // Checks and registers the run; ids receives the new keys. May throw DbError.
    virtual RunOutcome registerRun(QStringList &ids) = 0;
    // A service's result as an outcome; inputs gives the widget of each
    // input a refusal may name.
    template <class Result>
    static RunOutcome OutcomeOf(const Result &r,
                                std::initializer_list<std::pair<decltype(Result::input), QWidget *>> inputs)
    {
        RunOutcome outcome{r.ok(), r.message, nullptr};
        for (const auto &[input, widget] : inputs)
            if (input == r.input)
                outcome.input = widget;
        return outcome;
    }

    // Ends the dialog: the register-user row under the grid (its picker button
    // fills the rest of the row), then the note and the buttons. Made last,
    // these inputs are also the last the cursor reaches.
    void finishLayout(QGridLayout *grid, QWidget *note = nullptr);

    Database &db_;

private:
    QString billWord_;
    QStringList ids_;
};
