#pragma once

#include "Database.h"

#include <QStringList>

// Dictionary, staff, partner and account look-ups shared by many windows.

// Entries of a dictionary domain in their order, empty texts left out.
QStringList RefcodeValues(Database &db, const QString &domain);
// The same for a plain drop-down: every entry, "全部" first when asked.
QStringList FillRefcodeList(Database &db, const QString &domain, bool withAll);
QString RefcodeMeaning(Database &db, const QString &refcodeId);

QString DeptNameOf(Database &db, const QString &deptId);
QString UserNameOf(Database &db, const QString &userId);
QString AccountNameOf(Database &db, const QString &accountId); // a fund account's 账户名称
// True when a row other than userId carries the staff number (any case).
bool UserNoTaken(Database &db, const QString &userId, const QString &userNo);
bool IsOperator(Database &db, const QString &userNo);
bool IsAdminOperator(const QString &userNo);

// Empty on success, else "用户<no>不存在" or "密码不正确".
QString CheckPassword(Database &db, const QString &userNo, const QString &password);

struct OperatorInfo {
    QString id, userNo, userName, deptId, deptName;
};
// The operator's row (user number compared in any case); false when none.
bool LoadOperator(Database &db, const QString &userNo, OperatorInfo &out);

// Receivable items, vouchers or periodic definitions refer to the partner.
bool PartnerInUse(Database &db, const QString &partnerId);
bool AccountHasVouchers(Database &db, const QString &accountId);
