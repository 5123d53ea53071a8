/*
 * Gives each journal and book test a signed-in cashier, a cash and a bank account with known
 * opening balances, and short helpers for saving vouchers and building times.
 */
#pragma once

#include "support/WindowTest.h"

#include "funds/VoucherService.h"

// Books to look at: a cash account opened with 1,000.00 and a bank account
// opened with 5,000.00 on 2008-01-01, vouchers saved through the voucher rules.
class JournalFixture : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        signInAsAdmin(QStringLiteral("出纳"));
        CurrentSession().CompanyName = QStringLiteral("测试单位");
        CurrentSession().AccountSetName = QStringLiteral("测试帐套");
        cash = addAccount(QStringLiteral("现金"), false, M("1000"), opened);
        bank = addAccount(QStringLiteral("工行基本户"), true, M("5000"), opened);
    }
    Voucher save(const QString &account, const QDateTime &when, Money in, Money out = Money(),
                 const QString &summary = QStringLiteral("摘要"))
    {
        return saveVoucher(op, account, when, in, out, summary);
    }
    // Reads the balance from the voucher's own row, past services and windows, so a test sees what
    // was really saved.
    Money stored(const QString &id)
    {
        return Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM charge_inout WHERE id = ?"), {id}));
    }
    static QDateTime at(int y, int m, int d, int h = 0, int min = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    }

    // BookTest expects the opening label for 2008, so the two must change together.
    const QDate opened{2008, 1, 1};
    QString cash, bank;
};
