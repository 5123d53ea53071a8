#pragma once

#include "BillState.h"
#include "core/Money.h"
#include "data/Database.h"
#include "framework/ListModel.h"
#include "print/PrintData.h"

#include <QDate>
#include <QDateTime>
#include <optional>

// One cheque of the register (table cheque). People are kept by name.
struct Cheque {
    static inline const QString kBlank = QStringLiteral("0");
    static inline const QString kReceived = QStringLiteral("1");
    static inline const QString kWrittenOff = QStringLiteral("2");
    static inline const QString kVoid = QStringLiteral("3");

    QString id;
    QString bankId;
    QString bankName, currencyName, openingBank, accountName, bankNo; // copies taken at registration
    QDateTime registerDate;
    QString registerUser;
    QString chequeType;
    int indate = 10; // validity in days
    QString chequeNo;
    QString getuser;
    QDateTime getdate;
    QString clientName; // payee
    QString chequeUse;
    Money limitMoney;
    QString refunduser;
    QDateTime refunddate;
    Money refundMoney;
    QString relId;
    QString state = kBlank; // as read: later writes are conditional on it
    QString note;
    int rowVersion = 0; // change stamp as read; a save from a stale copy is refused

    // "空白", "已领用", "已核销", "已作废".
    static QString StateWord(const QString &state);
};

// What the registration dialog collects, as typed.
struct ChequeRun {
    QString bankId;
    QString chequeType;
    QDate registerDate;
    QString prefix;
    QString start;    // digits
    QString count;    // digits
    QString validity; // days; 10 when blank
    QString registerUser;
};

// The list's filters; empty texts do not filter.
struct ChequeFilter {
    QDate from, to;      // registration days, both included
    QString account;     // opening bank, holder, account name or number, anywhere
    QString chequeNo;    // anywhere in the number
    QString getuser;     // the recipient's name, exactly
    QString state;       // a state code; empty for all
};

class ChequeService {
public:
    enum class Mode { View = 0, Edit = 1, Receive = 2, WriteOff = 3 };
    enum class Command { Edit, Delete, Receive, WriteOff, Void };
    enum class Input { None, Bank, Type, Start, Count, Number, Getuser, Getdate, Refunduser, Refunddate, RefundMoney };
    // How a refusal is shown: a message box, an error notice, or the box
    // for a row changed meanwhile (the list refreshes).
    enum class Shown { Box, ErrorNotice, Stale };

    struct Result {
        Input input = Input::None;
        QString message; // empty on success
        Shown shown = Shown::Box;
        bool ok() const { return message.isEmpty(); }
        bool stale() const { return shown == Shown::Stale && !ok(); }
    };

    explicit ChequeService(Database &db) : db_(db) {}

    // The refusal of a list command for a cheque in this state; empty when allowed.
    static QString Refusal(Command command, const QString &state);

    // Checks the dialog's inputs and registers the whole run in one
    // transaction: every cheque or none. ids receives the new keys in order.
    Result registerRun(const ChequeRun &run, QStringList *ids = nullptr);

    std::optional<Cheque> load(const QString &id);

    // Writes what the mode may change, from the state the cheque was read
    // in: edit keeps the state; receive makes it received; write-off makes
    // it written off. c is updated on success.
    Result save(Cheque &c, Mode mode);
    // Void and delete from the state the list showed.
    Result voidCheque(const QString &id, const QString &shownState);
    Result remove(const QString &id, const QString &shownState);

    static ListQuery ListQueryOf(const ChequeFilter &filter);

    // The stored cheque for printing, and the parameter record with the
    // limit and the reimbursed amount in Chinese capitals.
    PrintTable printRecord(const QString &id);
    static PrintTable PrintParams(const Cheque &c);

private:
    Database &db_;
};
