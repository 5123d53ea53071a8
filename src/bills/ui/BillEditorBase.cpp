/*
 * Builds the tool bar and layout that bill windows have in common and steps through the opening
 * list while viewing. A derived window adds its commands, places its inputs with putRow and hands
 * the grid to layOut, once, as that installs the dialog's layout.
 */
#include "BillEditorBase.h"

#include "print/ui/PrintButton.h"

#include <QAction>
#include <QGridLayout>
#include <QToolBar>
#include <QVBoxLayout>

BillEditorBase::BillEditorBase(const QString &billWord, QWidget *parent) : DialogBase(parent)
{
    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbPrior = toolBar->addAction(QStringLiteral(" 上一张%1 ").arg(billWord), this, &BillEditorBase::BtnPriorClick);
    tbNext = toolBar->addAction(QStringLiteral("下一张") + billWord, this, &BillEditorBase::BtnNextClick);
    // The lambda puts off the call to print, which is pure virtual and has no implementation to
    // reach while this constructor runs.
    tbPrint = AddPrintAction(toolBar, [this](const QString &mode) { print(mode); }, actPrint, actPreview, actDesign);
    toolBar->addSeparator();
    tbClose = toolBar->addAction(QStringLiteral("关闭(&C)"), this, &QDialog::reject);
}

QAction *BillEditorBase::addCommand(const QString &caption, const std::function<void()> &run)
{
    auto *action = new QAction(caption, toolBar);
    connect(action, &QAction::triggered, this, run);
    // Inserting before tbPrint keeps the commands in the order of the calls, between stepping and
    // printing.
    toolBar->insertAction(tbPrint, action);
    return action;
}

void BillEditorBase::putRow(QGridLayout *grid, int r, int c, QWidget *caption, QWidget *input, QWidget *button)
{
    grid->addWidget(caption, r, c);
    // Without a button the input spans two columns, so a row takes three either way and a second
    // pair can start at c + 3.
    grid->addWidget(input, r, c + 1, 1, button ? 1 : 2);
    if (button)
        grid->addWidget(button, r, c + 2);
}

void BillEditorBase::layOut(QGridLayout *grid)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 8);
    box->addWidget(toolBar);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(12, 8, 12, 0);
    inner->addLayout(grid);
    box->addLayout(inner);
    box->setSizeConstraint(QLayout::SetFixedSize);
}

void BillEditorBase::BtnPriorClick()
{
    // Calling an empty stepList would throw, hence the second test.
    if (isViewing() && stepList)
        load(stepList(-1));
}

void BillEditorBase::BtnNextClick()
{
    if (isViewing() && stepList)
        load(stepList(+1));
}
