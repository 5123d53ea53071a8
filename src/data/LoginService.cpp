/*
 * Takes a login from the typed number and password to a row in the login log, and later stamps
 * that row at logout. CheckLogin gives the verdict, StartSession loads the operator and writes the
 * row, and the id it leaves in the session is what StampLogout needs to find the row again.
 * StartSession looks at neither the password nor the operator type, so CheckLogin has to come
 * first. Beside this path stand the backup reminder, the notice texts, the choice of the logged
 * address and the list of users kept through AppParm.
 */
#include "LoginService.h"

#include "AppSettings.h"
#include "Identifiers.h"
#include "Lookups.h"
#include "Options.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace {
const QString kLogParm = QStringLiteral("LogParm");
}

LoginCheck CheckLogin(Database &db, const QString &userNo, const QString &password)
{
    const QString no = userNo.trimmed();
    if (no.isEmpty() || !IsOperator(db, no))
        return LoginCheck::NotOperator;
    // Only the emptiness of CheckPassword's message counts; an unknown number has already been
    // answered as NotOperator.
    return CheckPassword(db, no, password.trimmed()).isEmpty() ? LoginCheck::Ok : LoginCheck::WrongPassword;
}

void StartSession(Database &db, const QString &userNo, const QString &ip, Session &s)
{
    OperatorInfo op;
    if (!LoadOperator(db, userNo.trimmed(), op))
        throw DbError(QStringLiteral("用户%1不存在").arg(userNo.trimmed()));
    // The log row comes before the session fields, so a throw here or in the insert leaves the
    // session as it was.
    const QString logId = NewId(db, QStringLiteral("LogInfo"));
    db.exec(QStringLiteral("INSERT INTO loginfo (id, log_userno, log_username, log_time, log_ip) VALUES (?, ?, ?, ?, ?)"),
            {logId, userNo.trimmed(), op.userName, db.ServerNow(), ip});
    s.OperatorId = op.id;
    s.OperatorNo = op.userNo;
    s.OperatorName = op.userName;
    s.DeptId = op.deptId;
    s.DeptName = op.deptName;
    s.LoginLogId = logId;
}

void StampLogout(Database &db, const QString &loginLogId)
{
    db.exec(QStringLiteral("UPDATE loginfo SET logout_time = ? WHERE id = ?"), {db.ServerNow(), loginLogId});
}

QString CompanyNameOf(Database &db)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT low_value FROM refcode WHERE domain_no = ? ORDER BY tag, id"),
                                 {QStringLiteral("使用用户")});
    return v.isValid() ? v.toString() : QString();
}

QString ConnectionFailureNotice(const QString &reason)
{
    return QStringLiteral("系统连接数据库失败：%1\n请在帐套管理中选择或创建帐套，或检查数据库连接设置。"
                          "详细情况请阅读系统帮助，或者与Kovrel软件联系。")
        .arg(reason);
}

bool LooksLikeAccountSet(Database &db)
{
    return db.tableExists(QStringLiteral("userinfo")) && db.tableExists(QStringLiteral("loginfo"));
}

bool BackupReminderDue(Database &db, const QDateTime &now, QString *lastBackup)
{
    if (GetOption(db, OptionNames::RemindBackup) != u"True")
        return false;
    // Text that is not a number reads as 0, and then one whole day is enough for a reminder.
    const int interval = GetOption(db, OptionNames::BackupInterval).trimmed().toInt();
    const QString last = GetOption(db, OptionNames::LastBackup).trimmed();
    // Set ahead of the later returns, so the caller gets the stored text even when it is empty or
    // unreadable; with the reminder switched off it stays untouched.
    if (lastBackup)
        *lastBackup = last;
    if (last.isEmpty())
        return true;
    const QDateTime when = Database::toDateTime(last);
    // A time nobody can read is no proof of a recent backup.
    if (!when.isValid())
        return true;
    // With an interval of 7, a backup 7 days and 23 hours old divides down to 7 and is not due; at
    // 8 full days it is.
    return when.secsTo(now) / 86400 > interval; // whole days
}

QString OverdueNoticeText(const OverdueTotals &t)
{
    return QStringLiteral("超期应收款预警：\r\n共有 %1 笔应收款已超期，超期应收款金额为：%2 元\r\n\r\n"
                          "超期应付款预警：\r\n共有 %3 笔应付款已超期，超期应付款金额为：%4 元")
        .arg(t.receivableCount)
        .arg(t.receivableAmount.toPlainString())
        .arg(t.payableCount)
        .arg(t.payableAmount.toPlainString());
}

QString PickLogAddress(const QList<QHostAddress> &candidates)
{
    for (const QHostAddress &a : candidates)
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return QString();
}

QString LocalLogAddress()
{
    // Debian maps the host name to 127.0.1.1, so the interfaces back it up.
    QList<QHostAddress> candidates = QHostInfo::fromName(QHostInfo::localHostName()).addresses();
    candidates += QNetworkInterface::allAddresses();
    return PickLogAddress(candidates);
}

QStringList LoginUsersList()
{
    return AppParm::read(kLogParm, QStringLiteral("Users")).split(u',', Qt::SkipEmptyParts);
}

void RememberLoginUser(const QString &userNo)
{
    const QString no = userNo.trimmed();
    AppParm::write(kLogParm, QStringLiteral("DefaultUser"), no);
    QStringList users = LoginUsersList();
    // "ADMIN" and "admin" become two entries here, although the operator look-up treats them as
    // one user.
    if (!users.contains(no, Qt::CaseSensitive)) {
        users << no;
        AppParm::write(kLogParm, QStringLiteral("Users"), users.join(u','));
    }
}
