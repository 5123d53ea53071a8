/*
 * Gives access to the options by name and lists the names in use. Each constant is the very text
 * stored as the row's key, so changing one would leave the values already saved under the old text
 * unread. Values travel as plain text, and their meaning is left to the reader.
 */
#pragma once

#include "Database.h"

// Account-set options: refcode rows of the domain "帐套选项参数".
QString GetOption(Database &db, const QString &name);
void SetOption(Database &db, const QString &name, const QString &value);

namespace OptionNames {
inline const QString FaxNo = QStringLiteral("传真号码");
inline const QString TaxNo = QStringLiteral("税务登记号");
inline const QString Email = QStringLiteral("电子邮件");
inline const QString Bank = QStringLiteral("开户银行");
inline const QString BankNo = QStringLiteral("银行帐号");
// BackupReminderDue takes only the exact text "True" as switched on.
inline const QString RemindBackup = QStringLiteral("退出时提示备份");
inline const QString BackupInterval = QStringLiteral("备份时间间隔");
inline const QString LastBackup = QStringLiteral("上次备份时间");
inline const QString PeriodEndDay = QStringLiteral("每期结束日期");
inline const QString VoucherSubject = QStringLiteral("凭证启用辅助科目");
inline const QString RemindOverdue = QStringLiteral("启动提示超期应收应付款");
inline const QString OpenOverdue = QStringLiteral("启动时打开超期应收应付款窗口");
inline const QString LoanBooking = QStringLiteral("借款报销记账方式");
inline const QString PostCode = QStringLiteral("邮政编码"); // printed with the company data
} // namespace OptionNames
