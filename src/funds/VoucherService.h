#pragma once

#include "RunningBalance.h"
#include "Voucher.h"
#include "data/Database.h"

#include <optional>

// The rules of vouchers: defaults, numbering, the checks before a save, the
// save with its balance repair, deletion, audit and the balance check.

// Balance of an account before a moment (vouchers at that moment excluded).
Money GetAccountBalance(Database &db, const QString &accountId, const QDateTime &moment);
// Rewrites the stored balances of the account's vouchers from the moment on.
void RecalcRunningBalances(Database &db, const QString &accountId, const QDateTime &moment);
// The first voucher whose stored balance is wrong, if any.
std::optional<BalanceMismatch> VerifyRunningBalances(Database &db, const QString &accountId);

// What a failed check points at, so the window can put the focus there.
enum class VoucherInput { None, Account, Date, VoucherWord, VoucherNo, Summary, Subject, PayType, Handler, Amount };

struct VoucherCheck {
    // Stale: the stored voucher changed since the window read it; the window offers to reload.
    enum class Show { ErrorNotice, InfoNotice, WarningBox, Stale };
    VoucherInput input = VoucherInput::None;
    QString message;
    Show show = Show::ErrorNotice;
    QString title; // WarningBox only
    QString notice; // on success: something the operator should know (a re-drawn number)

    bool ok() const { return input == VoucherInput::None && message.isEmpty(); }
    static VoucherCheck fail(VoucherInput input, const QString &message, Show show = Show::ErrorNotice,
                             const QString &title = QString())
    {
        return {input, message, show, title, QString()};
    }
};

class VoucherService {
public:
    explicit VoucherService(Database &db) : db_(db) {}

    // A new voucher as the window starts it: now, the operator as maker and
    // handler, a serial number (empty when no numbering rule exists).
    Voucher newVoucher(const QString &operatorId);
    std::optional<Voucher> load(const QString &id);

    // The account's next voucher number for the month of the moment.
    QString nextVoucherNo(const QString &accountId, const QDateTime &moment);
    // The balance the voucher would have if saved now (for the window's display).
    Money previewBalance(const Voucher &v);

    // The checks in their order; bankLayout asks for a settlement method.
    VoucherCheck check(const Voucher &v, bool bankLayout);
    // The checks that need no database (everything but the account and period).
    static VoucherCheck checkFields(const Voucher &v, bool bankLayout);

    // Checks, then writes the voucher and repairs the balances of its account
    // (and of the place it left) in one transaction. On success v carries its
    // id, state and stored balance. Throws DbError when the database fails.
    VoucherCheck save(Voucher &v, bool bankLayout);

    // Saves many new vouchers in one transaction (imports, demo books): the
    // same checks, keys drawn in one block, balances re-chained once per
    // account. Nothing is written when any voucher fails; the failing index
    // is returned with its check.
    std::pair<int, VoucherCheck> saveNew(std::vector<Voucher> &vouchers, bool bankLayout);

    // Why a stored voucher may not be changed, or deleted: audited, or ticked
    // against the bank statement. Empty when it may.
    static QString EditRefusal(const Voucher &stored);
    static QString DeleteRefusal(const Voucher &stored);

    // Deletes an unaudited voucher with its linked rows and repairs the balances.
    // shownVersion: the change stamp of the copy the operator looked at, when
    // one was shown; a voucher changed since is not deleted.
    // Returns the refusal message, empty on success.
    QString remove(const QString &id, std::optional<int> shownVersion = std::nullopt);

    // Marks saved vouchers audited; returns how many changed.
    int audit(const QString &id);
    int countUnaudited(const QString &accountId, const QDateTime &from, const QDateTime &to);
    int auditRange(const QString &accountId, const QDateTime &from, const QDateTime &to);

private:
    bool voucherNoTaken(const Voucher &v);
    // The period check for a stored voucher's own date and account.
    VoucherCheck periodCheckOf(const Voucher &stored);
    Database &db_;
};

// Audits the saved vouchers the condition (an SQL fragment with
// placeholders) finds, each logged; how many changed. Runs inside the
// caller's transaction.
int AuditVouchers(Database &db, const QString &condition, const QVariantList &params);

