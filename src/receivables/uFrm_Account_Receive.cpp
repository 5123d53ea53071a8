/*
 * Opens the shared register window for receivables, kind "1", under its own class name.
 */
#include "uFrm_Account_Receive.h"

TFrm_Account_Receive::TFrm_Account_Receive(Database &db, QWidget *parent)
    : TFrm_Account_Money(db, QStringLiteral("1"), QStringLiteral("TFrm_Account_Receive"), parent)
{
}
