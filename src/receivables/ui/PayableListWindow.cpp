/*
 * Passes "2", the payable kind, to the shared list window.
 */
#include "PayableListWindow.h"


PayableListWindow::PayableListWindow(Database &db, QWidget *parent)
    : ReceivablePayableListWindow(db, QStringLiteral("2"), kFormName, parent)
{
}
