#pragma once

#include "AccountMoney.h"
#include "data/Database.h"
#include "framework/ListModel.h"
#include "funds/VoucherPresets.h"
#include "print/PrintData.h"

#include <QDate>
#include <optional>

// Personal loans to staff (account_money with io_type "3") and their
// repayments (account_money_rel). A loan's pay_type holds the voucher that
// booked it; a repayment line's rel_io_id the voucher that booked it.

// One repayment: cash returned and expense receipts handed in. Lines that
// settle a loan from the settlement window carry their amount in pay_money
// and 0 in haved_money, so every line adds up the same way.
struct LoanLine {
    QString id;
    QString loanId;
    QString voucherId; // rel_io_id
    QDateTime happenDate;
    QString payType = QStringLiteral("现金");
    Money cash;     // pay_money
    Money receipts; // haved_money
    QString note;
    QString handleuserId;
    QDateTime handleDate;

    Money cleared() const { return cash + receipts; }
};

struct LoanFilter {
    QDate from, to; // both days included
    QString deptId;
    QString busiuserId;
    int state = 0; // 0 全部, 1 未还款, 2 部分还款, 3 已核销, 4 已作废
};

class LoanService {
public:
    enum class Input { None, Borrower, Date, Reason, Amount, Cash, Receipts };
    struct Result {
        Input input = Input::None;
        QString message; // refusal; empty on success
        bool needsConfirmation = false; // repayment beyond the remainder: ask, then repeat confirmed
        bool ok() const { return message.isEmpty(); }
    };

    static constexpr const char *kLoanKind = "3";

    explicit LoanService(Database &db) : db_(db) {}

    static QString StateText(const QString &state); // "未还款" … "已作废"
    static QStringList StateFilters();              // "全部" and the four states
    static ListQuery ListQueryOf(const LoanFilter &filter);
    static ListQuery LinesQueryOf(const QString &loanId);

    AccountMoney newLoan(const QString &operatorId);
    std::optional<AccountMoney> load(const QString &id);
    std::vector<LoanLine> lines(const QString &loanId);
    // Cash and receipts of every line of the loan.
    Money cleared(const QString &loanId);

    // Checks, then writes. An existing loan gets only the columns the loan
    // window edits, its cleared total from its lines and the state that
    // follows from them.
    Result save(AccountMoney &loan);

    // Refusals by state (empty when allowed); each command checks again
    // against the stored row when it writes.
    static QString EditRefusal(const QString &state);
    static QString DeleteRefusal(const QString &state);
    static QString VoidRefusal(const QString &state);
    static QString WriteOffRefusal(const QString &state);
    // Repayment: voided, written off or nothing left.
    static QString RepayRefusal(const QString &state, Money remaining);

    QString remove(const QString &id); // with its lines, in one transaction
    QString voidLoan(const QString &id);
    QString writeOff(const QString &id); // the rest counts as cleared

    // A new repayment line of the loan for the borrower.
    LoanLine newLine(const AccountMoney &loan, const QString &borrowerName, const QString &operatorId);
    // Writes the line and the loan's cleared total and state in one
    // transaction, with the loan's figures read inside it. A repayment above
    // the remainder comes back with needsConfirmation unless confirmed.
    Result repay(LoanLine &line, bool confirmedOverAmount = false);

    void setLoanVoucher(const QString &loanId, const QString &voucherId);
    void setLineVoucher(const QString &lineId, const QString &voucherId);
    // The voucher id when that voucher still exists; a deleted one counts as not booked.
    QString bookedVoucher(const QString &voucherId);

    // Account-set option: the receipts part is booked as well.
    static bool BooksReceipts(Database &db);
    static QString BookingExample(); // the "记账示例" walk-through

    // The vouchers that book a loan and a repayment.
    static VoucherWindowParams LoanVoucher(const AccountMoney &loan, const QString &borrowerName, const QString &deptName);
    static VoucherWindowParams RepaymentVoucher(const AccountMoney &loan, const LoanLine &line, const QString &borrowerName,
                                                const QString &deptName, Money amount, const QDateTime &now);
    static VoucherWindowParams ReceiptsVoucher(const AccountMoney &loan, const LoanLine &line, const QString &borrowerName,
                                               const QString &deptName, const QDateTime &now);
    static VoucherWindowParams EditVoucher(const QString &voucherId);

    // Print data of the loan window: the loan, its lines and the parameters.
    PrintTable printLoan(const QString &id);
    PrintTable printLines(const QString &id);
    static PrintTable PrintParams(const AccountMoney &loan, const QString &cashier, const QString &borrower,
                                  const QString &dept);

private:
    Database &db_;
};
