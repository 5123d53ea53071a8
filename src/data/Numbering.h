#pragma once

#include "Database.h"
#include "SqlCondition.h"

#include <QDate>

// Document and voucher numbers.

// Tables whose numbers NewBillNo may scan; the name is never taken from data.
enum class NumberedTable { ChargeInout };

// prefix + "-" + today's date in the class's rule + "-" + serial of at least
// N digits (wider once N digits run out), one more than the largest serial in
// the table. Empty when the class has no
// numbering rule. Joins the caller's transaction. The date is the server's
// today unless given.
QString NewBillNo(Database &db, NumberedTable table, const SqlCondition &condition, const QString &className,
                  QDate date = QDate());

// The number a new row is stored under: `drawn` when no row has it yet, else
// a new one. Joins the caller's transaction and holds the class's rule lock
// until it commits, so concurrent savers never store one number twice.
// `drawn` unchanged when the class has no rule.
QString ClaimBillNo(Database &db, NumberedTable table, const QString &className, const QString &drawn,
                    QDate date = QDate());

// The number with its date part redrawn for a new date; the tail from the
// last "-" on is kept. Unchanged when the class has no rule.
QString RestampBillNo(Database &db, const QString &className, const QString &number, QDate date);

// The next voucher number of an account in a calendar month: "001", "002", …
// "999", "1000"; the largest existing number counts numerically.
QString NewVoucherNo(Database &db, const QString &accountId, int year, int month);

// The date part of a bill number under a numbering rule "1" to "4".
QString BillDatePart(const QString &codeRule, QDate date);
