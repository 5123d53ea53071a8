#pragma once

#include "FundAccount.h"
#include "data/Database.h"
#include "framework/ListModel.h"

#include <optional>
#include <vector>

// The rules of fund accounts: defaults, the checks before a save, deletion and
// enabling, and the list filters of the accounts window.
class AccountService {
public:
    enum class Filter { All, Cash, Bank };
    enum class Input { None, BankName, AccountName, Opening, StatementOpening };

    struct Result {
        Input input = Input::None;
        QString message; // empty on success
        bool ok() const { return message.isEmpty(); }
    };

    explicit AccountService(Database &db) : db_(db) {}

    // A new account as the dialogs start it: enabled, today, "人民币"; a cash
    // account carries the company name.
    FundAccount newAccount(bool bank, const QString &companyName);
    std::optional<FundAccount> load(const QString &id);
    std::optional<FundAccount> findByName(const QString &bankName);
    std::vector<FundAccount> list(Filter filter);
    // The statement of the accounts window's list under a filter.
    static ListQuery ListQueryOf(Filter filter);
    // Enabled accounts of a kind for a new voucher; all when kind is empty.
    std::vector<FundAccount> forVouchers(const QString &kind, bool includeDisabled);

    // Checks and saves; fills the period from the start date and the id.
    // An account already used by vouchers keeps its opening balances.
    Result save(FundAccount &a);
    Result remove(const QString &id);
    Result enable(const QString &id);
    Result disable(const QString &id);

private:
    Result setState(const QString &id, const QString &state);
    Database &db_;
};
