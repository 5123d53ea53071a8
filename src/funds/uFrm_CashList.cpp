/*
 * Fixes the shared journal window to the cash accounts.
 */
#include "uFrm_CashList.h"

TFrm_CashList::TFrm_CashList(Database &db, QWidget *parent) : TFrm_JournalBase(db, false, parent) {}
