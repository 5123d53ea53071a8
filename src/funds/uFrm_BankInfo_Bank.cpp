/*
 * Builds the shared account dialog with its bank inputs showing.
 */
#include "uFrm_BankInfo_Bank.h"

TFrm_BankInfo_Bank::TFrm_BankInfo_Bank(Database &db, QWidget *parent) : TFrmBankInfo(db, true, parent)
{
    setWindowTitle(QStringLiteral("银行账户信息"));
}
