#pragma once

#include "Database.h"

// The company data and options of the open set, as the options dialog edits them.
struct CompanyData {
    QString id; // the refcode row of the domain "使用用户"
    QString name, address, telephone;
};

struct AccountSetOptionValues {
    QString fax, taxNo, email, bank, bankNo, postCode;
    bool remindBackup = false;
    QString backupInterval; // whole days, digits only
    QString lastBackup;     // read-only here
    int periodEndDay = 0;   // 0: calendar month, else 1..30
    bool voucherSubject = false, remindOverdue = false, openOverdue = false;
    QString loanBooking;
};

inline const QString kLoanNotBooked = QStringLiteral("借款报销部分不入账");
inline const QString kLoanBooked = QStringLiteral("借款报销部分入账");

// The company row, created empty when the set has none.
CompanyData LoadCompany(Database &db);
AccountSetOptionValues LoadAccountSetOptions(Database &db);
// Checks, then writes the company row and every option in one transaction.
// Returns the refusal ("使用单位不能为空，请填写！", …) or empty on success.
QString SaveAccountSetOptions(Database &db, const CompanyData &company, const AccountSetOptionValues &options);
