#pragma once

#include "support/WindowTest.h"

#include "data/Identifiers.h"

// The bill windows' tests: the operator is "出纳" and there is one bank
// account, "工行基本户" at 工商银行, number 6222.
class BillWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CurrentSession().OperatorName = QStringLiteral("出纳");
        bank = NewId(*db, QStringLiteral("BankInfo"));
        db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, opening_bank, bank_no) "
                                "VALUES (?, '工行基本户', '1', '1', '工商银行', '6222')"),
                 {bank});
    }

    QString bank;
};
