#pragma once

#include "support/NoticeLog.h"
#include "support/TestDb.h"

#include "data/Session.h"

// Window tests: a fresh set, with the notices the windows show kept in
// `notices` as "kind:text". Header only: the notice sink lives with the
// windows, which only window test programs link.
class WindowTest : public DbTest {
protected:
    // The administrator works the windows; `op` is their id. A name, when
    // given, is the one the windows show and print.
    void signInAsAdmin(const QString &name = QString())
    {
        op = adminId();
        CurrentSession().OperatorId = op;
        if (!name.isEmpty())
            CurrentSession().OperatorName = name;
    }

    NoticeLog noticeLog;
    QStringList &notices = noticeLog.texts;
    QString op;
};
