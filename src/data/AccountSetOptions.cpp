/*
 * Moves the company data and options of the open set between the database and two plain structs.
 * The company is a single refcode row, while the options are name and value texts read with
 * GetOption and written with SetOption. Loading tolerates odd stored values by falling back to
 * defaults; saving checks its input first and then writes everything in one transaction.
 * LoadCompany has to come before a save, because its id tells the save which row to update.
 */
#include "AccountSetOptions.h"

#include "Identifiers.h"
#include "Options.h"

#include <QRegularExpression>

namespace {
const QString kCompanyDomain = QStringLiteral("使用用户");

QString flag(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

CompanyData LoadCompany(Database &db)
{
    CompanyData c;
    // Should the domain have several rows, the lowest id wins on every load, so edits keep going
    // to the same row.
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, low_value, mid_value, high_value FROM refcode WHERE domain_no = ? ORDER BY id"),
                          {kCompanyDomain});
    if (q.next()) {
        c.id = q.value(0).toString();
        c.name = q.value(1).toString();
        c.address = q.value(2).toString();
        c.telephone = q.value(3).toString();
        return c;
    }
    // Loading writes here when the row is missing, so that the returned id can be used for a later
    // save. The other fields stay empty.
    Transaction tx(db);
    c.id = NewId(db, QStringLiteral("refcode"));
    db.exec(QStringLiteral("INSERT INTO refcode (id, domain_no, parent_id, is_hidden) VALUES (?, ?, '0', 1)"),
            {c.id, kCompanyDomain});
    tx.commit();
    return c;
}

AccountSetOptionValues LoadAccountSetOptions(Database &db)
{
    using namespace OptionNames;
    AccountSetOptionValues o;
    o.fax = GetOption(db, FaxNo);
    o.taxNo = GetOption(db, TaxNo);
    o.email = GetOption(db, Email);
    o.bank = GetOption(db, Bank);
    o.bankNo = GetOption(db, BankNo);
    o.postCode = GetOption(db, PostCode);
    o.remindBackup = GetOption(db, RemindBackup) == u"True";
    o.backupInterval = GetOption(db, BackupInterval);
    o.lastBackup = GetOption(db, LastBackup);
    // Stored text is forced into 0..30: "45" becomes 30, "-3" becomes 0, and text that is no
    // number also gives 0, the calendar month.
    o.periodEndDay = std::clamp(GetOption(db, PeriodEndDay).toInt(), 0, 30);
    o.voucherSubject = GetOption(db, VoucherSubject) == u"True";
    o.remindOverdue = GetOption(db, RemindOverdue) == u"True";
    o.openOverdue = GetOption(db, OpenOverdue) == u"True";
    // Any text other than kLoanBooked, including a missing option, counts as not booked.
    o.loanBooking = GetOption(db, LoanBooking) == kLoanBooked ? kLoanBooked : kLoanNotBooked;
    return o;
}

QString SaveAccountSetOptions(Database &db, const CompanyData &company, const AccountSetOptionValues &o)
{
    using namespace OptionNames;
    if (company.name.trimmed().isEmpty())
        return QStringLiteral("使用单位不能为空，请填写！");
    // The star lets an empty interval pass. "7" is accepted, while "7.5" and "-1" are refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    if (!digits.match(o.backupInterval.trimmed()).hasMatch())
        return QStringLiteral("备份提示间隔天数只能输入数字！");
    if (o.periodEndDay < 0 || o.periodEndDay > 30)
        return QStringLiteral("每期结帐日期只能是1到30号！");

    Transaction tx(db);
    db.exec(QStringLiteral("UPDATE refcode SET low_value = ?, mid_value = ?, high_value = ? WHERE id = ?"),
            {company.name.trimmed(), company.address.trimmed(), company.telephone.trimmed(), company.id});
    // LastBackup is left out on purpose: the struct may hold an older time than the database, and
    // saving it would overwrite that of a backup made meanwhile.
    const std::pair<QString, QString> values[] = {
        {FaxNo, o.fax.trimmed()},
        {TaxNo, o.taxNo.trimmed()},
        {Email, o.email.trimmed()},
        {Bank, o.bank.trimmed()},
        {BankNo, o.bankNo.trimmed()},
        {PostCode, o.postCode.trimmed()},
        {RemindBackup, flag(o.remindBackup)},
        {BackupInterval, o.backupInterval.trimmed()},
        {PeriodEndDay, QString::number(o.periodEndDay)},
        {VoucherSubject, flag(o.voucherSubject)},
        {RemindOverdue, flag(o.remindOverdue)},
        {OpenOverdue, flag(o.openOverdue)},
        {LoanBooking, o.loanBooking == kLoanBooked ? kLoanBooked : kLoanNotBooked},
    };
    for (const auto &[name, value] : values)
        SetOption(db, name, value);
    tx.commit();
    return {};
}
