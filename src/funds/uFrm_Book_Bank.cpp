/*
 * Fixes the shared account book window to the bank accounts.
 */
#include "uFrm_Book_Bank.h"

TFrm_Book_Bank::TFrm_Book_Bank(Database &db, QWidget *parent) : TFrm_BookBase(db, true, parent) {}
