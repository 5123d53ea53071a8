/*
 * Passes true for bank, which makes the shared book window show bank accounts.
 */
#include "BankBookWindow.h"

BankBookWindow::BankBookWindow(Database &db, QWidget *parent) : BookWindowBase(db, true, parent) {}
