/*
 * Adds only a fixed true argument to the TFrm_JournalBase constructor.
 */
#include "uFrm_BankList.h"

TFrm_BankList::TFrm_BankList(Database &db, QWidget *parent) : TFrm_JournalBase(db, true, parent) {}
