/*
 * Fixes the shared account book window to the cash accounts.
 */
#include "uFrm_Book_Cash.h"

TFrm_Book_Cash::TFrm_Book_Cash(Database &db, QWidget *parent) : TFrm_BookBase(db, false, parent) {}
