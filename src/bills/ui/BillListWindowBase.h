#pragma once

#include "framework/ui/ListWindowBase.h"
#include "print/PrintData.h"

#include <functional>

// What the cheque, draft and invoice lists share: the common commands wired
// to the tool bar and the grid, the query re-run on the filters keeping the
// current bill, the current row's state, and the list printed with the
// filters as its parameters.
class BillListWindowBase : public ListWindowBase {
    Q_OBJECT
public:
    // The list print path (mode "1" prints, "2" previews, "3" the template
    // manager); tests replace it.
    std::function<void(const QString &mode, const PrintTable &rows, const PrintTable &params)> printer;

    virtual void BtnAddClick() = 0;
    virtual void BtnEditClick() = 0;
    virtual void BtnDelClick() = 0;
    virtual void BtnViewClick() = 0;
    void BtnQueryClick();
    void print(const QString &mode);
    // The print parameter record: the filter texts.
    virtual PrintTable printParams() const = 0;

protected:
    // The list's print templates are kept under group with this caption;
    // stateField is the column holding the row's state code.
    BillListWindowBase(Database &db, const QString &group, const QString &templateCaption, const QString &stateField,
                     QWidget *parent);

    // The statement for the filters as they stand.
    virtual ListQuery listQuery() const = 0;
    // Re-runs the list and finds the bill again, or else the first one.
    void runQuery(const QString &locateId);
    QString currentState() const;
    // A yes/no question, no by default; true on yes.
    bool confirmed(const QString &title, const QString &question);
    // Runs work; a database error is shown and the answer is false.
    bool attempt(const std::function<void()> &work);

private:
    QString stateField_;
};
