/*
 * Opens the shared register window for payables, kind "2", under its own class name.
 */
#include "uFrm_Account_Pay.h"

TFrm_Account_Pay::TFrm_Account_Pay(Database &db, QWidget *parent)
    : TFrm_Account_Money(db, QStringLiteral("2"), QStringLiteral("TFrm_Account_Pay"), parent)
{
}
