/*
 * Builds the SQL for reading journals and runs part of it. One path streams the bare rows of a
 * single account through a callback; another only composes a ListQuery, text and parameters
 * together, for a list to run; a third finds the accounts and year spans for the journal's tree.
 * Placeholders are positional throughout, so each piece of SQL and its parameters must be added in
 * the same order. The paths share the balance order, moment ascending and id descending, which
 * makes the stored end_money values read as a running balance.
 */
#include "JournalQuery.h"

#include "AccountService.h"
#include "RunningBalance.h"
#include "data/RowReader.h"
#include "framework/SqlLike.h"

#include <QHash>

// The text depends on which ends are valid, so it must be paired with JournalRowsParams called
// with the same from and to.
QString JournalRowsSql(const QDateTime &from, const QDateTime &to)
{
    // ForEachJournalRow reads these columns by position, 0 to 10; a column added or moved here
    // must be changed there too.
    QString sql = QStringLiteral("SELECT id, inout_date, voucher_word, voucher_no, summary, charge_type, in_money, out_money, "
                                 "end_money, io_type, state FROM charge_inout WHERE bank_id = ?");
    if (from.isValid())
        sql += QStringLiteral(" AND inout_date >= ?");
    if (to.isValid())
        sql += QStringLiteral(" AND inout_date < ?");
    // The id settles vouchers of the same moment; with another tie order their end_money values
    // would no longer follow from one row to the next.
    return sql + QStringLiteral(" ORDER BY inout_date ASC, id DESC");
}

QVariantList JournalRowsParams(const QString &accountId, const QDateTime &from, const QDateTime &to)
{
    // The account comes first because bank_id holds the first placeholder. With only `to` valid
    // the list is {accountId, to}, matching "bank_id = ? AND inout_date < ?".
    QVariantList params{accountId};
    if (from.isValid())
        params << from;
    if (to.isValid())
        params << to;
    return params;
}

void ForEachJournalRow(Database &db, const QString &accountId, const QDateTime &from, const QDateTime &to,
                       const std::function<void(const JournalRow &)> &row)
{
    RowReader q(db, JournalRowsSql(from, to), JournalRowsParams(accountId, from, to));
    // One object is refilled for every row, so a callback must copy whatever it keeps beyond its
    // own call.
    JournalRow r;
    auto text = [&](int column) { return QString::fromUtf8(q.text(column)); };
    while (q.next()) {
        r.id = text(0);
        r.inoutDate = Database::toDateTime(QString::fromLatin1(q.moment(1)));
        r.voucherWord = text(2);
        r.voucherNo = text(3);
        r.summary = text(4);
        r.chargeType = text(5);
        // The money columns hold whole units, read as integers so that no amount passes through
        // floating point.
        r.inMoney = Money::fromUnits(q.integer(6));
        r.outMoney = Money::fromUnits(q.integer(7));
        r.endMoney = Money::fromUnits(q.integer(8));
        r.ioType = text(9);
        r.state = text(10);
        row(r);
    }
}

namespace {

// The select list of both journals, read by the grid, the print templates
// and the voucher commands.
const QString kJournalSelect = QStringLiteral(
    "SELECT ci.id AS id, CASE ci.io_type WHEN '0' THEN '平' WHEN '1' THEN '借' WHEN '2' THEN '贷' END AS io_type, "
    "ci.charge_type AS charge_type, ci.bill_no AS bill_no, ci.client_id AS client_id, ci.client_name AS client_name, "
    "ci.pay_type AS pay_type, ci.pay_source AS pay_source, ci.inout_date AS inout_date, "
    "ci.handleuser_id AS handleuser_id, ci.invoice_no AS invoice_no, ci.state AS state, ci.check_state AS check_state, "
    "ci.note AS note, ci.summary AS summary, ci.dept_id AS dept_id, ci.busiuser_id AS busiuser_id, "
    "ci.bank_id AS bank_id, ci.voucher_word AS voucher_word, ci.voucher_no AS voucher_no, ci.in_money AS in_money, "
    "ci.out_money AS out_money, ci.end_money AS end_money, ci.handledate AS handledate, ci.subject AS subject, "
    "ci.derate_money AS derate_money, ci.ought_money AS ought_money, ci.project AS project, b.bank_name AS bank_name, "
    "u1.user_name AS handleuser_name, u2.user_name AS busiuser_name, d.dept_name AS dept_name "
    "FROM charge_inout ci LEFT JOIN bankinfo b ON ci.bank_id = b.id "
    "LEFT JOIN userinfo u1 ON ci.handleuser_id = u1.id LEFT JOIN userinfo u2 ON ci.busiuser_id = u2.id "
    "LEFT JOIN deptinfo d ON ci.dept_id = d.id WHERE b.is_bank = ?");

// The opening row in the columns of kJournalSelect; only the account's
// name, the day, the balance and its direction are filled.
const QString kOpeningSelect = QStringLiteral(
    "SELECT '' AS id, ? AS io_type, '' AS charge_type, '' AS bill_no, '' AS client_id, '' AS client_name, "
    "'' AS pay_type, '' AS pay_source, ? AS inout_date, '' AS handleuser_id, '' AS invoice_no, '' AS state, "
    "'' AS check_state, '' AS note, ? AS summary, '' AS dept_id, '' AS busiuser_id, b.id AS bank_id, "
    "'' AS voucher_word, '' AS voucher_no, NULL AS in_money, NULL AS out_money, CAST(? AS BIGINT) AS end_money, "
    "NULL AS handledate, '' AS subject, NULL AS derate_money, NULL AS ought_money, '' AS project, "
    "b.bank_name AS bank_name, '' AS handleuser_name, '' AS busiuser_name, '' AS dept_name "
    "FROM bankinfo b WHERE b.id = ?");

const QString kOpeningSummary = QStringLiteral("期初余额");

// Newest first; the list adds the key ascending, so ties at one moment come
// in the reverse of the balance order (moment ascending, id descending).
const QString kNewestFirst = QStringLiteral("inout_date DESC");
// Oldest first is the balance order itself.
const QString kOldestFirst = QStringLiteral("inout_date ASC, id DESC");
// The opening row (the only one without a key) stays on top.
const QString kOpeningOnTop = QStringLiteral("CASE WHEN id = '' THEN 0 ELSE 1 END");

// Blank text and the "全部" entry both mean no restriction, so the caller adds no condition for
// them.
bool isFilter(const QString &text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && t != u"全部";
}

} // namespace

ListQuery JournalListQuery(const JournalSearch &search)
{
    ListQuery q;
    // kJournalSelect ends in an open WHERE with one placeholder, so every condition is appended
    // with AND and isBank is bound first. That WHERE tests the joined account, so a voucher whose
    // account is missing is not listed.
    q.sql = kJournalSelect + QStringLiteral(" AND ci.inout_date >= ? AND ci.inout_date < ?");
    // The last day is included by stopping before the next midnight: 1 to 31 January becomes from
    // 1 January 00:00 up to, but not including, 1 February 00:00.
    q.params = {search.isBank, search.from.startOfDay(), search.to.addDays(1).startOfDay()};
    if (isFilter(search.voucherWord)) {
        q.sql += QStringLiteral(" AND ci.voucher_word = ?");
        q.params << search.voucherWord;
    }
    if (isFilter(search.subject)) {
        q.sql += QStringLiteral(" AND ci.charge_type = ?");
        q.params << search.subject;
    }
    if (!search.accountId.isEmpty()) {
        q.sql += QStringLiteral(" AND ci.bank_id = ?");
        q.params << search.accountId;
    }
    if (const QString text = search.quickText.trimmed(); !text.isEmpty()) {
        QStringList any;
        // Each column brings its own condition and parameters, added in step so that the
        // placeholders stay aligned.
        for (const char *column : {"ci.summary", "ci.client_name"}) {
            const SqlCondition like = LikeContains(QString::fromLatin1(column), text);
            any << like.sql;
            q.params += like.params;
        }
        // The amount counts only alongside a non-blank quick text, and widens the match. It is
        // bound twice, once for receipts and once for payments.
        if (search.quickAmount) {
            any << QStringLiteral("ci.in_money = ?") << QStringLiteral("ci.out_money = ?");
            q.params << search.quickAmount->toDb() << search.quickAmount->toDb();
        }
        // The brackets keep the OR group together; without them AND would bind tighter and a match
        // on the partner alone would escape the range and account conditions.
        q.sql += QStringLiteral(" AND (%1)").arg(any.join(QStringLiteral(" OR ")));
    }
    q.orderBy = search.oldestFirst ? kOldestFirst : kNewestFirst;
    // The opening row needs all three: read downward, a known balance and a single account.
    // Otherwise the balance is ignored.
    if (search.oldestFirst && search.opening && !search.accountId.isEmpty()) {
        // UNION ALL matches columns by position, so both selects must keep the same column order.
        // The opening select comes first, hence its five parameters go before the others. The
        // voucher filters do not touch it, so it is listed even when no voucher matches.
        q.sql = kOpeningSelect + QStringLiteral(" UNION ALL ") + q.sql;
        q.params = QVariantList{DirectionText(*search.opening), search.from.startOfDay(), kOpeningSummary,
                                search.opening->toDb(), search.accountId}
                   + q.params;
        // The opening row carries the first midnight of the range. A voucher at that same moment
        // would otherwise precede it, since an empty id sorts last under id DESC.
        q.pinnedOrder = kOpeningOnTop;
    }
    return q;
}

ListQuery JournalListQuery(const QString &isBank, const SqlCondition &condition, bool oldestFirst)
{
    ListQuery q;
    q.sql = kJournalSelect;
    q.params = {isBank};
    if (!condition.isEmpty()) {
        // The brackets matter for a condition such as "a OR b": without them b alone would bring
        // in vouchers of the other kind of account.
        q.sql += QStringLiteral(" AND (%1)").arg(condition.sql);
        q.params += condition.params;
    }
    q.orderBy = oldestFirst ? kOldestFirst : kNewestFirst;
    return q;
}

std::vector<AccountYears> JournalAccounts(Database &db, const QString &kind, const QString &accountId)
{
    AccountService accounts(db);
    std::vector<FundAccount> list;
    if (accountId.isEmpty()) {
        // Passing true includes disabled accounts, so their old vouchers stay reachable in the
        // tree.
        list = accounts.forVouchers(kind, true);
    } else if (const auto one = accounts.load(accountId)) {
        // A given account must also fit the kind when that is "0" or "1"; a mismatch or an unknown
        // id leaves the list empty and ends the call below.
        if ((kind != u"0" && kind != u"1") || one->isBank == kind)
            list.push_back(*one);
    }
    if (list.empty())
        return {};

    // MIN and MAX each in a subquery of its own: a single aggregate over the
    // (bank_id, inout_date) index is one seek on both engines.
    QString sql = QStringLiteral(
        "SELECT b.id, (SELECT MIN(c.inout_date) FROM charge_inout c WHERE c.bank_id = b.id), "
        "(SELECT MAX(c.inout_date) FROM charge_inout c WHERE c.bank_id = b.id) FROM bankinfo b");
    QVariantList params;
    if (!accountId.isEmpty()) {
        sql += QStringLiteral(" WHERE b.id = ?");
        params << accountId;
    } else if (kind == u"0" || kind == u"1") {
        sql += QStringLiteral(" WHERE b.is_bank = ?");
        params << kind;
    }
    // Spans are looked up by account id, so the order of this statement's rows does not matter;
    // the result follows `list`.
    QHash<QString, std::pair<int, int>> years;
    const int thisYear = db.ServerNow().date().year();
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        const QDateTime first = Database::toDateTime(q.value(1));
        const QDateTime last = Database::toDateTime(q.value(2));
        // MIN and MAX are NULL for an account without vouchers, and an invalid moment falls back
        // to the server's year. Vouchers from March 2021 to May 2023 give {2021, 2023}.
        years.insert(q.value(0).toString(), {first.isValid() ? first.date().year() : thisYear,
                                             last.isValid() ? last.date().year() : thisYear});
    }
    std::vector<AccountYears> out;
    out.reserve(list.size());
    for (FundAccount &a : list) {
        // The id must be read before the account is moved into the result on the next line.
        const auto span = years.value(a.id, {thisYear, thisYear});
        out.push_back({std::move(a), span.first, span.second});
    }
    return out;
}

PeriodRange YearRange(int year)
{
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

// Stepping to the next month and back one day finds the length of the month: February 2024 goes to
// 1 March, then 29 February. These are calendar months and take no account of the period end day.
PeriodRange MonthRange(int year, int month)
{
    const QDate first(year, month, 1);
    return {first, first.addMonths(1).addDays(-1)};
}
