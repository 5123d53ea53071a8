/*
 * Passes kind "1" to the shared list window, making it show receivables.
 */
#include "ReceivableListWindow.h"


ReceivableListWindow::ReceivableListWindow(Database &db, QWidget *parent)
    : ReceivablePayableListWindow(db, QStringLiteral("1"), kFormName, parent)
{
}
