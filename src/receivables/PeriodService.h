#pragma once

#include "core/Money.h"
#include "data/Database.h"
#include "framework/ListModel.h"

#include <QDate>
#include <optional>
#include <vector>

// A periodic receivable or payable (account_period): rent, utilities and the
// like, turned into register items a month at a time.
struct PeriodDefinition {
    QString id;
    QString ioType = QStringLiteral("1"); // "1" receivable, "2" payable
    QString periodType;                    // "每天", "每周", "每月", "每年"
    QString clientId;
    QString clientName;
    QString payType;
    QString deptId;
    QString busiuserId;
    std::optional<int> inoutDay; // 1..31, 0 = month end; only for "每月"
    QString summary;
    Money inoutMoney;
    QString note;
};

// The list filters; empty or "全部" means no condition.
struct PeriodFilter {
    QString cycle;
    QString kind; // "1", "2" or empty
    QString summary;
};

class PeriodService {
public:
    enum class Input { None, Partner, Summary, Cycle };
    struct Result {
        Input input = Input::None;
        QString message;
        bool ok() const { return message.isEmpty(); }
    };

    explicit PeriodService(Database &db) : db_(db) {}

    static QStringList Cycles(); // the four cycles in their order
    static QString MonthEndText() { return QStringLiteral("月末"); }
    // "1".."31" or "月末" for a stored day; empty when none.
    static QString DayText(std::optional<int> day);

    static ListQuery ListQueryOf(const PeriodFilter &filter);

    std::optional<PeriodDefinition> load(const QString &id);
    // Checks in order, then inserts or updates; a day only stays with "每月".
    Result save(PeriodDefinition &d);
    void remove(const QString &id);

    // The picker's working list of one kind, by the cycle and summary filters.
    std::vector<PeriodDefinition> choices(const QString &kind, const QString &cycle, const QString &summary);

    // The date an item generated on runDay gets: the day of the run's month,
    // the month's last day for 0, and the run day when the definition has no
    // day or the day does not exist in the month.
    static QDate ItemDate(std::optional<int> day, QDate runDay);

    // One unsettled item of the kind per definition, all in one transaction;
    // returns the new item ids in order. runDay defaults to the server's today.
    QStringList generate(const std::vector<PeriodDefinition> &chosen, const QString &kind, const QString &operatorId,
                         QDate runDay = QDate());

private:
    Database &db_;
};
