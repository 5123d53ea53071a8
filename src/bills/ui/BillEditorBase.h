#pragma once

#include "framework/ui/DialogBase.h"

#include <functional>

class QAction;
class QGridLayout;
class QToolBar;

// What the windows of one cheque or invoice share: a tool bar that steps
// through the opening list, carries the window's own commands, prints and
// closes, over a grid of captioned inputs, in a dialog of fixed size.
class BillEditorBase : public DialogBase {
    Q_OBJECT
public:
    // Viewing: moves the opening list one row back (-1) or on (+1) and
    // returns that row's bill; the same one at either end.
    std::function<QString(int step)> stepList;

    QToolBar *toolBar;
    QAction *tbPrior, *tbNext, *tbPrint, *tbClose;
    QAction *actPrint, *actPreview, *actDesign;

    void BtnPriorClick();
    void BtnNextClick();
    // Mode "1" prints, "2" previews, "3" opens the template manager.
    virtual void print(const QString &mode) = 0;

protected:
    // billWord names the bill in the stepping commands ("支票", "发票").
    BillEditorBase(const QString &billWord, QWidget *parent);

    // A command of the window's own, placed before printing.
    QAction *addCommand(const QString &caption, const std::function<void()> &run);
    // A caption and its input at row r from column c; a picker button takes
    // the input's second column.
    static void putRow(QGridLayout *grid, int r, int c, QWidget *caption, QWidget *input, QWidget *button = nullptr);
    // The tool bar over the grid; the dialog is not resized.
    void layOut(QGridLayout *grid);

    // Whether the window only shows, and so steps through the list.
    virtual bool isViewing() const = 0;
    virtual void load(const QString &id) = 0;
};
