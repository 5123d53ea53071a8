/*
 * Passes false as the flag that sets the cash journal apart from the bank one.
 */
#include "CashJournalWindow.h"

CashJournalWindow::CashJournalWindow(Database &db, QWidget *parent) : JournalWindowBase(db, false, parent) {}
