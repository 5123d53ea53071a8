/*
 * Passes false for bank, which makes the shared book window show cash accounts.
 */
#include "CashBookWindow.h"

CashBookWindow::CashBookWindow(Database &db, QWidget *parent) : BookWindowBase(db, false, parent) {}
