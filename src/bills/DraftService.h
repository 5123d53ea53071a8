#pragma once

#include "Draft.h"

#include "data/Database.h"
#include "framework/ListModel.h"
#include "print/PrintData.h"

#include <optional>

// What the draft list shows.
struct DraftFilter {
    QDate from; // issue dates from..to, both days included
    QDate to;
    std::optional<int> dueWithinDays; // due within N days of today, overdue included
    QString billNo;                   // part of the draft number, matched literally
    QString state;                    // a state code; empty = every state
};

// The list commands whose use depends on a draft's state.
enum class DraftCommand { Edit, Transfer, Collection, Discount };

// The draft register: registration, disposals, the rules between them and
// the list statement. Every state-dependent write is conditional on the state
// the caller saw, so a change made meanwhile at another workstation is
// refused instead of overwritten.
class DraftService {
public:
    enum class Input { None, BillNo, HoldUser, CreateUser, CreateMoney, CreateDate, ExpireDate, AcceptUser, HandleUser,
                       AcceptMoney };
    struct Result {
        Input input = Input::None;
        QString message;
        bool stale = false; // the draft changed or went away meanwhile
        bool ok() const { return message.isEmpty(); }
    };

    explicit DraftService(Database &db) : db_(db) {}

    // A new draft: issue, due and received dates today, held.
    Draft newDraft();
    std::optional<Draft> load(const QString &id);
    // The stored state code; empty when the draft is gone.
    QString stateOf(const QString &id);

    // Registering or editing, checked in the fixed order first. An existing
    // draft is changed only while it is still held.
    static Result CheckDraft(const Draft &d);
    Result save(Draft &d);

    // A transfer, collection or discount, checked first; expectedState is
    // the state the caller showed and must still be stored.
    static Result CheckDisposal(const Draft &d, DraftMode mode);
    // The disposal amount is above the face amount: the caller asks first.
    static bool ExceedsFace(const Draft &d) { return d.acceptMoney > d.createMoney; }
    static QString ExcessQuestion(DraftMode mode);
    Result dispose(Draft &d, DraftMode mode, const QString &expectedState);

    // A draft in any state may be deleted.
    void remove(const QString &id);

    // The refusal of a list command for a draft in the state; empty when allowed.
    static QString Refusal(DraftCommand command, const QString &state);
    static DraftCommand CommandOf(DraftMode mode);

    // The save texts of a mode: success notice and failure notice.
    static QString SavedText(DraftMode mode);
    static QString FailedText(DraftMode mode);
    static QString StaleText();

    // The list: drafts by issue date, newest received first. today anchors
    // the due-within filter.
    static ListQuery ListQueryOf(const DraftFilter &filter, QDate today);

    // The stored row of a draft as a print source.
    PrintTable printRecord(const QString &id);

    // Banks offered in the bank drop-downs (text may also be typed).
    static QStringList BankNames();

private:
    Database &db_;
};
