#pragma once

#include "core/Money.h"
#include "print/PrintData.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// The roll-forward of receivables ("1") or payables ("2") over a period,
// items and settlement lines taken as dated events:
//   opening = items before the period - settlement lines before the period
//   increase = items in the period, settled = lines in the period
//   closing = opening + increase - settled
// so one period's closing is the next one's opening. Returns and advances
// are in no figure. The overdue part is as of today.
enum class RollPage { Partner, Person, Summary, Dept };

struct RollRow {
    QString key;  // partner, person or department id, or the summary text
    QString name; // what the row shows
    QString linkman, telephone, busiuserName; // partner page
    QVariant payDay;                          // partner page; null when no term
    Money beginMoney, addMoney, returnMoney, endMoney, overdayMoney;
    bool isEmpty() const
    {
        return beginMoney.isZero() && addMoney.isZero() && returnMoney.isZero() && overdayMoney.isZero();
    }
};

struct RollFilter {
    QString ioType = QStringLiteral("1");
    RollPage page = RollPage::Partner;
    QDate from, to, today;
    QString busiuserId;     // partner page: the partners of one salesperson
    bool hideEmpty = false; // partner page: leave out partners with no figure
};

// The text a row without a key shows on a page.
QString RollNoKeyText(RollPage page);

QList<RollRow> ReceivableRollForward(Database &db, const RollFilter &filter);
PrintTable RollTable(const QList<RollRow> &rows);
