#pragma once

#include "core/Money.h"
#include "data/Database.h"
#include "framework/ListModel.h"
#include "print/PrintData.h"

#include <array>
#include <optional>

// A count of the till by denomination (check_cash).
struct CashCount {
    // Pieces of 1000, 500, 100, 50, 20, 10, 5, 2, 1 yuan, 5, 2, 1 jiao, 5, 2, 1 fen.
    static constexpr std::array<int64_t, 15> kFaceCents = {100000, 50000, 10000, 5000, 2000, 1000, 500, 200, 100,
                                                           50,     20,    10,    5,    2,    1};
    static const std::array<const char *, 15> kColumns;

    QString id;
    QString bankId;
    QDateTime checkDate;
    std::array<int, 15> pieces{};
    Money checkEndMoney; // counted total
    Money notInMoney;    // received, not yet entered
    Money notOutMoney;   // paid, not yet entered
    Money oughtMoney;    // what the journal should show
    Money endMoney;      // the journal's balance at the count
    QString handleuserId;
    QDateTime handleDate;
    QString state = QStringLiteral("1");
    QString note;
    int rowVersion = 0; // change stamp as read; a save from a stale copy is refused

    // Exact: whole pieces times whole cents.
    Money counted() const;
    Money ought() const { return checkEndMoney - notInMoney + notOutMoney; }
    bool agrees() const { return oughtMoney == endMoney; }
};

class CashCountService {
public:
    enum class Input { None, Account, Date, Handler, Pieces };
    struct Result {
        Input input = Input::None;
        QString message;
        bool ok() const { return message.isEmpty(); }
    };

    explicit CashCountService(Database &db) : db_(db) {}

    CashCount newCount(const QString &operatorId);
    std::optional<CashCount> load(const QString &id);
    // Totals from the pieces and the journal balance at the count's moment.
    void recalculate(CashCount &c);
    Result save(CashCount &c);
    void remove(const QString &id);

    // The count book: counts of the days from..to, of one account or all (empty id).
    static ListQuery ListQueryOf(QDate from, QDate to, const QString &accountId);
    // What a printed count shows: its stored row, and the names and the
    // amounts in Chinese capitals as the parameter record.
    PrintTable printRecord(const QString &id);
    static PrintTable printParams(const CashCount &c, const QString &bankName, const QString &handleUser);

private:
    Database &db_;
};
