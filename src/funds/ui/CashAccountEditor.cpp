/*
 * Opens the shared fund account dialog in its cash form, without the bank inputs.
 */
#include "CashAccountEditor.h"

CashAccountEditor::CashAccountEditor(Database &db, QWidget *parent) : FundAccountEditor(db, false, parent)
{
    setWindowTitle(QStringLiteral("现金账户信息"));
}
