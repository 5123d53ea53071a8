/*
 * Opens the shared fund account dialog in its bank form, with the bank inputs laid out.
 */
#include "BankAccountEditor.h"

BankAccountEditor::BankAccountEditor(Database &db, QWidget *parent) : FundAccountEditor(db, true, parent)
{
    setWindowTitle(QStringLiteral("银行账户信息"));
}
