#pragma once

#include "core/Money.h"
#include "data/Database.h"
#include "framework/ListModel.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <array>

// The bank balance reconciliation statement (银行存款余额调节表) of one bank
// account at a cut-off day: the journal's balance and the statement's, each
// brought to the other through the items still outstanding (未达账).
//
// An item is outstanding at the cut-off when it is dated on or before it and
// was not reconciled by then. A row the matcher paired was reconciled when
// its partner is dated on or before the cut-off, whenever the pair was made:
// the month is matched after its end, and its statement must not list what
// both sides already held. A row ticked by hand knows no partner and is
// judged by its tick moment: ticked after the cut-off, still outstanding.
enum class OutstandingKind {
    BankReceived,  // 银行已收企业未收: statement credits not yet in the journal
    BankPaid,      // 银行已付企业未付: statement debits not yet in the journal
    BooksReceived, // 企业已收银行未收: journal receipts not yet on the statement
    BooksPaid,     // 企业已付银行未付: journal payments not yet on the statement
};
inline constexpr std::array<OutstandingKind, 4> kOutstandingKinds = {
    OutstandingKind::BankReceived, OutstandingKind::BankPaid, OutstandingKind::BooksReceived, OutstandingKind::BooksPaid};

QString OutstandingCaption(OutstandingKind kind);

struct ReconciliationFigures {
    Money journalBalance;   // 企业银行存款日记账余额
    Money statementBalance; // 银行对账单余额
    std::array<Money, 4> subtotals{}; // by OutstandingKind

    Money subtotal(OutstandingKind kind) const { return subtotals[size_t(kind)]; }
    Money booksAdjusted() const;
    Money bankAdjusted() const;
    Money difference() const { return booksAdjusted() - bankAdjusted(); }
    bool agrees() const { return difference().isZero(); }
};

struct OutstandingItem {
    QString id;
    QDate date;
    QString summary;
    QString number; // settlement number
    Money amount;
    bool tickedLate = false; // ticked, but not reconciled at the cut-off
};

struct ReconciliationStatement : ReconciliationFigures {
    QString accountId;
    QString accountName; // bank_name
    QString holder;      // account_name
    QString openingBank;
    QString accountNo;
    QDate cutoff;
    std::array<QList<OutstandingItem>, 4> items;
    // Why the two adjusted balances differ, each part with its amount; empty
    // when they agree.
    QStringList hints;

    const QList<OutstandingItem> &itemsOf(OutstandingKind kind) const { return items[size_t(kind)]; }
};

class ReconciliationStatementService {
public:
    explicit ReconciliationStatementService(Database &db) : db_(db) {}

    // The cut-off offered first: the last day of the account's last closed
    // period, else today.
    QDate defaultCutoff(const QString &accountId);

    // One row per bank account (or the one given): both balances, the four
    // subtotals, both adjusted balances, their difference and "相符"/"不符".
    ListQuery summaryQuery(QDate cutoff, const QString &accountId = QString()) const;
    // The items of one kind, in the journal's order: id, inout_date, summary,
    // invoice_no, amount, ticked_late ("1" when ticked after the cut-off)
    // and late_note (why a ticked row is still outstanding).
    ListQuery itemsQuery(OutstandingKind kind, const QString &accountId, QDate cutoff) const;

    // Throws DbError when the account is no bank account.
    ReconciliationStatement statement(const QString &accountId, QDate cutoff);

private:
    Database &db_;
};
