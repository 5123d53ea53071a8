/*
 * Passes true as the flag that sets the bank journal apart from the cash one.
 */
#include "BankJournalWindow.h"

BankJournalWindow::BankJournalWindow(Database &db, QWidget *parent) : JournalWindowBase(db, true, parent) {}
