#pragma once

#include "AccountMoney.h"
#include "data/Database.h"

#include <optional>

// The rules of receivable and payable items.
class ReceivableService {
public:
    enum class Input { None, Partner, Date, Summary, Amount };
    struct Result {
        Input input = Input::None;
        QString message;      // refusal; empty on success
        QString signNotice;   // the amount was turned negative for its type
        bool ok() const { return message.isEmpty(); }
    };

    explicit ReceivableService(Database &db) : db_(db) {}

    // The item types of a kind, in the order the add commands preselect.
    static QStringList TypesOf(const QString &kind);

    AccountMoney newItem(const QString &kind, int typeIndex, const QString &operatorId);
    // lock: inside a transaction, holds the row until it ends.
    std::optional<AccountMoney> load(const QString &id, bool lock = false);

    // Negates a positive amount of a negative type; returns the notice text.
    static QString applySign(AccountMoney &item, const QString &typeLabel);

    // Checks, applies the sign rule and saves. On an existing item only the
    // edited columns are written and the state follows what is settled.
    Result save(AccountMoney &item, const QString &typeLabel = QString());

    // Refusal text for changing / deleting, empty when allowed.
    QString editRefusal(const AccountMoney &item) const;
    QString deleteRefusal(const AccountMoney &item) const;
    // Deletes an item with its settlement lines.
    QString remove(const QString &id);

private:
    Database &db_;
};
