#pragma once

#include "support/TestDb.h"

#include "data/Identifiers.h"
#include "data/Session.h"
#include "framework/uiNotice.h"
#include "funds/VoucherService.h"

// Books to look at: a cash account opened with 1,000.00 and a bank account
// opened with 5,000.00 on 2008-01-01, vouchers saved through the voucher rules.
class JournalFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SetNoticeSink([this](const QString &text, int kind) { notices << QStringLiteral("%1:%2").arg(kind).arg(text); });
        op = db->scalar(QStringLiteral("SELECT id FROM userinfo WHERE user_no = 'admin'")).toString();
        CurrentSession().OperatorId = op;
        CurrentSession().OperatorName = QStringLiteral("出纳");
        CurrentSession().CompanyName = QStringLiteral("测试单位");
        CurrentSession().AccountSetName = QStringLiteral("测试帐套");
        cash = addAccount(QStringLiteral("现金"), "0", M("1000"));
        bank = addAccount(QStringLiteral("工行基本户"), "1", M("5000"));
    }
    void TearDown() override
    {
        SetNoticeSink({});
        DbTest::TearDown();
    }
    QString addAccount(const QString &name, const char *isBank, Money opening)
    {
        const QString id = NewId(*db, QStringLiteral("BankInfo"));
        db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_date, begin_money, account_name) "
                                "VALUES (?, ?, ?, '1', ?, ?, '本公司')"),
                 {id, name, QString::fromLatin1(isBank), QDate(2008, 1, 1), opening.toDb()});
        return id;
    }
    Voucher save(const QString &account, const QDateTime &when, Money in, Money out = Money(),
                 const QString &summary = QStringLiteral("摘要"))
    {
        VoucherService s(*db);
        Voucher v = s.newVoucher(op);
        v.bankId = account;
        v.inoutDate = when;
        v.voucherWord = in.isZero() ? QStringLiteral("付") : QStringLiteral("收");
        v.voucherNo = s.nextVoucherNo(account, when);
        v.summary = summary;
        v.chargeType = QStringLiteral("销售收入");
        v.payType = QStringLiteral("转账支票");
        v.inMoney = in;
        v.outMoney = out;
        EXPECT_TRUE(s.save(v, false).ok());
        return v;
    }
    Money stored(const QString &id)
    {
        return Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM charge_inout WHERE id = ?"), {id}));
    }
    static QDateTime at(int y, int m, int d, int h = 0, int min = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    }

    QStringList notices;
    QString op, cash, bank;
};
