#pragma once

#include "StatementLine.h"
#include "data/Database.h"
#include "framework/ListModel.h"
#include "funds/RunningBalance.h"
#include "print/PrintData.h"

#include <optional>

// Statement balance before a day: the statement's opening balance plus the
// lines dated before it.
Money StatementBalanceBefore(Database &db, const QString &accountId, const QDateTime &moment);

// What the statement book lists: the lines of [from, to] (days), an exact
// summary ("全部" or empty for any), a counterparty containing the text, one
// account or all (empty).
struct StatementBookFilter {
    QDate from;
    QDate to;
    QString summary;
    QString clientName;
    QString accountId;
};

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

    static ListQuery BookQueryOf(const StatementBookFilter &filter);
    // The first and last year with statement lines of the account; nothing
    // when it has none.
    std::optional<std::pair<int, int>> yearsOf(const QString &accountId);

    // What a printed line shows: its stored row, and the names and amounts in
    // Chinese capitals as the parameter record.
    PrintTable printRecord(const QString &id);
    static PrintTable printParams(const StatementLine &line, const QString &bankName, const QString &handlerName);

private:
    Database &db_;
};
