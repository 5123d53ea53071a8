#pragma once

#include "AccountPeriod.h"
#include "core/Money.h"
#include "data/FormNames.h"
#include "print/PrintData.h"

#include <optional>

class Database;

// The account books: the cash book (现金账簿) and the bank book (银行账簿),
// laid out by the print templates of their groups. A book is the cover, or
// the pages of one account for a year, a month or its whole life.
struct BookKind {
    bool bank = false;

    QString formName() const { return bank ? FormName::BankBook : FormName::CashBook; }
    QString coverGroup() const { return formName() + QStringLiteral("1"); }
    QString pagesGroup() const { return formName() + QStringLiteral("3"); }
    QString coverName() const { return bank ? QStringLiteral("银行账簿封面") : QStringLiteral("现金账簿封面"); }
    QString pagesName() const { return bank ? QStringLiteral("银行账本") : QStringLiteral("现金账本"); }
    QString title() const { return bank ? QStringLiteral("银行存款日记账") : QStringLiteral("现金日记账"); }
};

// What a book shows: no account is the cover.
struct BookSelection {
    QString accountId;
    std::optional<PeriodRange> range; // a year or a month; none: every voucher of the account
    bool isCover() const { return accountId.isEmpty(); }
};

// The balance carried into a range and how the first line names it.
struct BroughtForward {
    Money balance;
    QString direction; // 平, 借, 贷
    QString label;     // 期初余额, 上年结转, 上月结转
};

class BookService {
public:
    explicit BookService(Database &db) : db_(db) {}

    // One line per voucher of the account in the range, in the balance order
    // (oldest first), with year, month and day apart, the direction as
    // 平/借/贷, "√" for audited vouchers and "red" for red reversals. A range
    // without vouchers gives one empty line (amounts 0), so the template
    // still prints a page.
    PrintTable lines(const QString &accountId, const std::optional<PeriodRange> &range);
    // The line fields with one empty line, for the template manager when no
    // book is shown.
    static PrintTable emptyLines();

    // The parameter record of the templates. The cover gets the company and
    // the account set only; pages also get the account, the range and the
    // balance brought forward.
    PrintTable params(const QString &licenceName, const QString &accountSetName, const BookSelection &selection);

    // The stored balance of the account's last voucher before the moment, or
    // its opening balance when there is none; labelled for a range that
    // starts at the moment (a year, a month, or none for the opening).
    BroughtForward broughtForward(const QString &accountId, const std::optional<PeriodRange> &range);

private:
    Database &db_;
};

// The book as a workbook: title, account, the brought-forward line, one row
// per line and the totals, amounts as numbers. Empty text on success.
QString ExportBookToXlsx(const QString &file, const BookKind &kind, const PrintTable &lines, const PrintTable &params);
