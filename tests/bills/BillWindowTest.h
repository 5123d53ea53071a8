#pragma once

#include "support/TestDb.h"

#include "data/Identifiers.h"
#include "data/Session.h"
#include "framework/uiNotice.h"

// Keeps the notices shown, as "kind:text", while it lives.
class NoticeLog {
public:
    NoticeLog()
    {
        SetNoticeSink([this](const QString &text, int kind) { texts << QStringLiteral("%1:%2").arg(kind).arg(text); });
    }
    ~NoticeLog() { SetNoticeSink({}); }
    NoticeLog(const NoticeLog &) = delete;
    NoticeLog &operator=(const NoticeLog &) = delete;

    QStringList texts;
};

// The bill windows' tests: the operator is "出纳" and there is one bank
// account, "工行基本户" at 工商银行, number 6222.
class BillWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CurrentSession().OperatorName = QStringLiteral("出纳");
        bank = NewId(*db, QStringLiteral("BankInfo"));
        db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, opening_bank, bank_no) "
                                "VALUES (?, '工行基本户', '1', '1', '工商银行', '6222')"),
                 {bank});
    }

    NoticeLog noticeLog;
    QStringList &notices = noticeLog.texts;
    QString bank;
};
