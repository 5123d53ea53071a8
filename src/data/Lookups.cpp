/*
 * Answers short questions about the account set with bound queries: dictionary entries, names by
 * id, whether a user number, partner or account is in use, and who the operator behind a login is.
 * The helpers textOf() and column() turn results into plain text or lists, so an absent value
 * reads as an empty string and not as an error. Nothing is written and no state is kept between
 * calls.
 */
#include "Lookups.h"

#include "core/PasswordHash.h"

namespace {
QString textOf(Database &db, const QString &sql, const QString &id)
{
    const QVariant v = db.scalar(sql, {id});
    return v.isValid() ? v.toString() : QString();
}

QStringList column(QSqlQuery q)
{
    // Walks the query to its end and keeps the first column only; a NULL there becomes an empty
    // string.
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}
} // namespace

QStringList RefcodeValues(Database &db, const QString &domain)
{
    // The comparison is not true for NULL either, so entries without a low_value drop out as well.
    // Sorting by id after tag fixes the order of entries that share a tag.
    return column(db.exec(QStringLiteral("SELECT low_value FROM refcode WHERE domain_no = ? AND low_value <> '' "
                                         "ORDER BY tag, id"),
                          {domain}));
}

QStringList FillRefcodeList(Database &db, const QString &domain, bool withAll)
{
    QStringList out;
    if (withAll)
        out << QStringLiteral("全部");
    // COALESCE keeps entries whose low_value is NULL as empty lines, so the list has one line for
    // each dictionary row, after the optional first one.
    out << column(db.exec(QStringLiteral("SELECT COALESCE(low_value, '') FROM refcode WHERE domain_no = ? ORDER BY tag, id"),
                          {domain}));
    return out;
}

QString RefcodeMeaning(Database &db, const QString &refcodeId)
{
    return textOf(db, QStringLiteral("SELECT meaning FROM refcode WHERE id = ?"), refcodeId);
}

QString DeptNameOf(Database &db, const QString &deptId)
{
    return textOf(db, QStringLiteral("SELECT dept_name FROM deptinfo WHERE id = ?"), deptId);
}

QString UserNameOf(Database &db, const QString &userId)
{
    return textOf(db, QStringLiteral("SELECT user_name FROM userinfo WHERE id = ?"), userId);
}

QString AccountNameOf(Database &db, const QString &accountId)
{
    return textOf(db, QStringLiteral("SELECT bank_name FROM bankinfo WHERE id = ?"), accountId);
}

bool UserNoTaken(Database &db, const QString &userId, const QString &userNo)
{
    // Leaving out the row's own id lets a user be saved again under an unchanged number.
    return db.scalar(QStringLiteral("SELECT count(id) FROM userinfo WHERE id <> ? AND lower(user_no) = lower(?)"),
                     {userId, userNo}).toInt() > 0;
}

bool IsOperator(Database &db, const QString &userNo)
{
    return db.scalar(QStringLiteral("SELECT count(id) FROM userinfo WHERE type = '1' AND lower(user_no) = lower(?)"),
                     {userNo}).toInt() > 0;
}

bool IsAdminOperator(const QString &userNo)
{
    return userNo.compare(QStringLiteral("ADMIN"), Qt::CaseInsensitive) == 0;
}

QString CheckPassword(Database &db, const QString &userNo, const QString &password)
{
    // The type column is not tested here, so a match does not show that the user is an operator;
    // IsOperator() answers that.
    QSqlQuery q = db.exec(QStringLiteral("SELECT password FROM userinfo WHERE lower(user_no) = lower(?)"), {userNo});
    if (!q.next())
        return QStringLiteral("用户%1不存在").arg(userNo);
    return VerifyPassword(password, q.value(0).toString()) ? QString() : QStringLiteral("密码不正确");
}

bool LoadOperator(Database &db, const QString &userNo, OperatorInfo &out)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, user_no, user_name, dept_id FROM userinfo WHERE lower(user_no) = lower(?)"),
                          {userNo});
    if (!q.next())
        return false;
    // Reached only when a row was found: on false, out keeps whatever the caller had in it.
    out.id = q.value(0).toString();
    out.userNo = q.value(1).toString();
    out.userName = q.value(2).toString();
    out.deptId = q.value(3).toString();
    out.deptName = DeptNameOf(db, out.deptId);
    return true;
}

bool PartnerInUse(Database &db, const QString &partnerId)
{
    // The probes run one after another and stop at the first hit, so a partner with receivable
    // items costs one query.
    if (db.scalar(QStringLiteral("SELECT count(id) FROM account_money WHERE client_id = ?"), {partnerId}).toInt() > 0)
        return true;
    if (db.scalar(QStringLiteral("SELECT count(id) FROM charge_inout WHERE client_id = ?"), {partnerId}).toInt() > 0)
        return true;
    // A periodic definition would otherwise keep raising items for a partner that is gone.
    return db.scalar(QStringLiteral("SELECT count(id) FROM account_period WHERE client_id = ?"), {partnerId}).toInt() > 0;
}

bool AccountHasVouchers(Database &db, const QString &accountId)
{
    // Two probes so each uses its own index.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT id FROM charge_inout WHERE bank_id = ? LIMIT 1) t"),
                  {accountId}).toInt() > 0)
        return true;
    // LIMIT 1 inside the subquery lets the engine stop at the first voucher, so the count is 0 or
    // 1 however many the account has.
    return db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT id FROM charge_inout WHERE outbank_id = ? LIMIT 1) t"),
                     {accountId}).toInt() > 0;
}
