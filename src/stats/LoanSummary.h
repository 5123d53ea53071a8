#pragma once

#include "core/Money.h"
#include "print/PrintData.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// Personal loans dated in a period, per department and borrower, with a
// subtotal per department and a grand total. The debt page counts what was
// handed back up to the end day, cash and receipts alike; the repayment page
// counts everything cleared so far. Cancelled loans are left out.
enum class LoanPage { Debt, Repayment };

struct LoanRow {
    QString deptId, deptName, busiuserId, busiuserName;
    Money lent, repaid;
    Money owed() const { return lent - repaid; }
    bool isSubtotal = false; // a department's subtotal: no borrower
    bool isTotal = false;    // the grand total, named "合计："
};

QList<LoanRow> LoanSummary(Database &db, LoanPage page, QDate from, QDate to);
PrintTable LoanTable(const QList<LoanRow> &rows);
