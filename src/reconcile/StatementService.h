#pragma once

#include "StatementLine.h"
#include "data/Database.h"
#include "funds/RunningBalance.h"

#include <optional>

// Statement balance before a day: the statement's opening balance plus the
// lines dated before it.
Money StatementBalanceBefore(Database &db, const QString &accountId, const QDateTime &moment);

// The rules of statement lines: defaults, checks in order, save and delete
// with the later balances repaired in one transaction.
class StatementService {
public:
    enum class Input { None, Account, Date, Summary, PayType, Handler, Amount };
    struct Result {
        Input input = Input::None;
        QString message;
        bool infoKind = false; // shown as an information notice, else an error notice
        bool ok() const { return message.isEmpty(); }
    };

    explicit StatementService(Database &db) : db_(db) {}

    StatementLine newLine(const QString &operatorId, const QString &accountId = QString());
    std::optional<StatementLine> load(const QString &id);
    // The balance the line would get if saved now (the window's live display).
    Money previewBalance(const StatementLine &line);

    Result check(const StatementLine &line) const;
    Result save(StatementLine &line);
    Result remove(const QString &id);

private:
    Database &db_;
};
