#pragma once

#include "BillState.h"
#include "InvoiceTax.h"
#include "core/Money.h"
#include "data/Database.h"
#include "framework/ListModel.h"
#include "print/PrintData.h"

#include <QDate>
#include <QDateTime>
#include <optional>

// One sales or purchase invoice (table invoiceinfo).
struct Invoice {
    static inline const QString kSales = QStringLiteral("1");
    static inline const QString kPurchase = QStringLiteral("2");
    static inline const QString kBlank = QStringLiteral("0");
    static inline const QString kUsed = QStringLiteral("1");
    static inline const QString kVoid = QStringLiteral("2");

    QString id; // empty until first saved
    QString ioType = kSales;
    int getYear = 0, getMonth = 0; // 0: not given
    QString invoiceType;
    QString invoiceWord; // code (字轨)
    QString invoiceNo;
    QDateTime setDate; // date of issue
    QString clientId, clientName;
    QString taxno;
    QString relType;
    Money billMoney;
    TaxRate taxRate;
    Money taxMoney;
    QString summary, note;
    QDateTime registerDate;
    QString registerUser;
    QString state = kBlank; // as read: later writes are conditional on it

    // "空白", "已使用", "已作废".
    static QString StateWord(const QString &state);
};

// What the registration dialog collects, as typed.
struct InvoiceRun {
    QDate registerDate;
    int getYear = 0, getMonth = 0;
    QString invoiceType;
    QString invoiceWord;
    QString start;  // digits
    QString count;  // digits
    QString amount; // digits or blank (fixed-amount invoices)
    QString registerUser;
};

// A list's filters; empty texts and zeros do not filter.
struct InvoiceFilter {
    QString ioType = Invoice::kSales;
    bool byIssueDate = true; // the purchase list always filters by it
    QDate from, to;          // days of issue, both included
    QString clientName;      // anywhere in the name
    int getYear = 0, getMonth = 0;
    QString invoiceType;     // exactly
    QString state;           // a state code; empty for all
};

class InvoiceService {
public:
    // Mode 1 changes the registration data (kind, code, number, remark);
    // mode 2 issues a sales invoice or enters a purchase one.
    enum class Mode { Register = 1, Issue = 2 };
    enum class Input { None, Kind, Word, Start, Count, Amount, Number, Client, BillMoney, SetDate };
    enum class Shown { Box, Stale };

    struct Result {
        Input input = Input::None;
        QString message; // empty on success
        Shown shown = Shown::Box;
        bool ok() const { return message.isEmpty(); }
        bool stale() const { return shown == Shown::Stale && !ok(); }
    };

    explicit InvoiceService(Database &db) : db_(db) {}

    // Refusal of "开具发票" for an invoice in this state; empty when allowed.
    static QString IssueRefusal(const QString &state);

    // The checks of a run, in order (the dialog asks its question after them).
    static Result CheckRun(const InvoiceRun &run);
    // Checks the inputs and registers the whole run of blank sales invoices
    // in one transaction: every invoice or none.
    Result registerRun(const InvoiceRun &run, QStringList *ids = nullptr);

    // A new invoice of the kind: registered and issued today by the operator.
    Invoice newInvoice(const QString &ioType, const QString &operatorName);
    std::optional<Invoice> load(const QString &id);
    // An invoice opened for issuing gets today as its date of issue only
    // when it has none: a date already there is kept.
    void prepareForIssue(Invoice &inv);

    // The kind's suggestions while issuing: an ordinary invoice hides the tax
    // number and suggests 4 %, a VAT invoice shows it and suggests 17 %; a
    // rate already given stays. Returns whether the tax number is shown, or
    // nothing when the kind says nothing about it.
    static std::optional<bool> ApplyKindDefaults(const QString &kind, TaxRate &rate);

    Result save(Invoice &inv, Mode mode);
    Result voidInvoice(const QString &id, const QString &shownState);
    Result remove(const QString &id, const QString &shownState);

    static ListQuery ListQueryOf(const InvoiceFilter &filter);
    PrintTable printRecord(const QString &id);

private:
    Database &db_;
};
