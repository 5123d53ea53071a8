#pragma once

#include "AccountMoney.h"
#include "data/Database.h"

#include <functional>
#include <vector>

// Settling open items against a receipt or payment.
struct OpenItem {
    AccountMoney item;
    QString busiuserName;
    bool selected = false;
    Money payMoney; // this settlement
};

struct SettlementFilter {
    QString kind = QStringLiteral("1"); // "1" receivables, "2" payables
    QString clientId;
    QString busiuserId;
    bool onlyThisPerson = false; // receivables: the salesperson's items only
    bool includeLoans = false;   // receivables: the person's open personal loans too
};

struct SettlementInput {
    QString kind = QStringLiteral("1");
    Money amount;         // the receipt or payment
    QString voucherId;    // the voucher that carried the money, when known
    QDate date;
    QString payType;
    QString operatorId;
};

struct SettlementResult {
    QString refusal;      // every problem, one per line; empty when written
    QStringList lineIds;  // the settlement lines written
    int count = 0;
    Money total;
    bool ok() const { return refusal.isEmpty(); }
};

class SettlementService {
public:
    explicit SettlementService(Database &db) : db_(db) {}

    // Open items (unsettled or partly settled), oldest first.
    std::vector<OpenItem> openItems(const SettlementFilter &filter);
    // A person's open personal loans, in total.
    Money openLoansOf(const QString &personId);

    // Spreads the amount over the rows oldest first; prepayments and refunds
    // are always taken whole. A zero or negative amount takes only those.
    static void allocate(std::vector<OpenItem> &rows, Money amount);
    // The refusal for one row (1-based), empty when its amount fits the item.
    static QString rowRefusal(const QString &kind, int row, const OpenItem &item);
    // Every refusal of a commit gathered, without writing anything.
    static SettlementResult check(const std::vector<OpenItem> &rows, const SettlementInput &input);

    // Writes all lines and item totals in one transaction, each item re-read
    // inside it; refused whole when any item no longer takes its amount.
    SettlementResult commit(const std::vector<OpenItem> &rows, const SettlementInput &input);
    // Ties written lines to the voucher booked after the settlement; all or
    // none. Returns why it could not, empty when tied.
    QString linkVoucher(const QStringList &lineIds, const QString &voucherId);
    // Deletes one line and restores its item's settled total and state.
    QString unsettle(const QString &lineId);

    // Test hook: runs after each item is written during a commit.
    std::function<void(int)> afterItemWritten;

private:
    Database &db_;
};

// What the voucher's settlement lines settle, together (refunds count against).
Money SettledByVoucher(Database &db, const QString &voucherId);
// Why a voucher of this amount cannot carry what it settles; empty when it can.
QString VoucherSettlementRefusal(Money settled, Money voucherAmount);

// Deleting a voucher takes its settlement lines with it and restores the
// items they settled; lines on personal loans stay, unlinked. Joins the
// caller's transaction.
void UndoSettlementsOfVoucher(Database &db, const QString &voucherId);
