/*
 * Builds the shared account dialog with its bank inputs hidden.
 */
#include "uFrm_BankInfo_Cash.h"

TFrm_BankInfo_Cash::TFrm_BankInfo_Cash(Database &db, QWidget *parent) : TFrmBankInfo(db, false, parent)
{
    setWindowTitle(QStringLiteral("现金账户信息"));
}
