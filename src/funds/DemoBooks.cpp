/*
 * Fills an account set with generated staff, partners, accounts, vouchers and bank statement
 * lines. BuildDemoBooks first commits the master data in one transaction, then draws vouchers in
 * time order and saves them in batches through VoucherService, and last writes statement lines for
 * a sample of the saved bank vouchers and recalculates their balances. One Picker supplies the
 * random choices throughout, so the order of its calls is part of the result for a given seed.
 * Running balances and monthly numbers are kept in memory during the voucher loop, which relies on
 * the moments being sorted.
 */
#include "DemoBooks.h"

#include "AccountService.h"
#include "RunningBalance.h"
#include "VoucherService.h"
#include "data/Identifiers.h"
#include "data/Lookups.h"

#include <QHash>

#include <algorithm>
#include <random>

namespace {

// Wraps one seeded generator. Each draw advances it, so adding, dropping or moving a call changes
// the choices made after it for the same seed.
struct Picker {
    std::mt19937 rng;
    // Gives 0 to n - 1. Zero or a negative n gives 0 without using up a draw, so a caller that
    // indexes a list with the result must know the list is not empty.
    int upTo(int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); }
    template <typename T> const T &from(const QList<T> &list) { return list[upTo(int(list.size()))]; }
    // upTo(100) gives 0 to 99, so 48 is true for the draws 0 to 47.
    bool chance(int percent) { return upTo(100) < percent; }
};

// Inserts one root department, four departments below it and ten users spread over them at random,
// and returns the user ids for the voucher loop. It opens no transaction and counts on the one its
// caller holds.
QStringList addStaff(Database &db, Picker &pick)
{
    const QString root = NewId(db, QStringLiteral("deptinfo"));
    const QString company = db.scalar(QStringLiteral("SELECT low_value FROM refcode WHERE domain_no = '使用用户'")).toString();
    // The root has parent '0' and tag 0; the four departments name its id as their parent and take
    // tags 1 to 4.
    db.exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name, parent_deptid, tag, type) VALUES (?, ?, '0', 0, '2')"),
            {root, company.isEmpty() ? QStringLiteral("本公司") : company});
    QStringList depts;
    int tag = 0;
    for (const char *name : {"财务部", "销售部", "采购部", "行政部"}) {
        const QString id = NewId(db, QStringLiteral("deptinfo"));
        db.exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name, parent_deptid, tag, type) VALUES (?, ?, ?, ?, '2')"),
                {id, QString::fromUtf8(name), root, ++tag});
        depts << id;
    }
    QStringList staff;
    const char *names[] = {"王芳", "李娜", "张伟", "刘洋", "陈静", "杨帆", "赵磊", "黄敏", "周强", "吴婷"};
    int n = 0;
    for (const char *name : names) {
        const QString id = NewId(db, QStringLiteral("UserInfo"));
        // The braced list is evaluated left to right, so ++n in the user number takes effect
        // before the later uses of n. The first user gets number "001", 女 and tag 1, the second
        // "002", 男 and tag 2.
        db.exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, gender, dept_id, isvalid, tag, type) "
                               "VALUES (?, ?, ?, ?, ?, '1', ?, '0')"),
                {id, QStringLiteral("%1").arg(++n, 3, 10, QLatin1Char('0')), QString::fromUtf8(name),
                 n % 2 ? QStringLiteral("女") : QStringLiteral("男"), depts[pick.upTo(int(depts.size()))], n});
        staff << id;
    }
    return staff;
}

struct Partner {
    QString id, name;
};

// Stores customers with type "2" and suppliers with type "1", and returns both in one list with
// the id and name that a voucher copies.
QList<Partner> addPartners(Database &db)
{
    QList<Partner> out;
    const char *customers[] = {"华东商贸有限公司", "明达电子科技", "永丰食品厂", "新世纪百货", "蓝海物流", "金桥建材", "恒通机械", "天成软件"};
    const char *suppliers[] = {"宏远纸业", "联华包装", "鑫源五金", "东方印务", "顺达运输", "利民办公用品"};
    auto add = [&](const char *name, const char *type) {
        const QString id = NewId(db, QStringLiteral("ClientInfo"));
        db.exec(QStringLiteral("INSERT INTO clientinfo (id, type, client_name, pay_day, if_valid) VALUES (?, ?, ?, 60, '0')"),
                {id, QString::fromLatin1(type), QString::fromUtf8(name)});
        out.push_back({id, QString::fromUtf8(name)});
    };
    for (const char *c : customers)
        add(c, "2");
    for (const char *s : suppliers)
        add(s, "1");
    return out;
}

} // namespace

// Throws DbError when an account name is taken, an account or voucher is refused, or a needed
// dictionary is empty. When the caller gives a first day, the vouchers spread over one day per 150
// of them, held between 30 and 1095 days: 2000 vouchers take 30 days, 60000 take 400.
DemoSummary BuildDemoBooks(Database &db, const DemoOptions &options)
{
    Picker pick{std::mt19937(options.seed)};
    // Without a first day the books run over the last thirteen months up to
    // today, so every window's default range (this month) shows them.
    const QDate today = db.ServerNow().date();
    // On 2024-05-17 the default is 2023-05-01: the first of the current month, moved back twelve
    // months. The span then counts both ends, 383 days here, so today can be drawn too.
    const QDate from = options.from.isValid() ? options.from : QDate(today.year(), today.month(), 1).addMonths(-12);
    DemoSummary summary;

    Transaction setup(db);
    AccountService accounts(db);
    const char *bankNames[] = {"工商银行基本户", "建设银行一般户", "招商银行结算户", "农业银行专户", "中国银行外汇户"};
    // The first name is the cash box, the next five come from bankNames and later ones are
    // numbered, so index 6 is 银行账户6. At least one account is made even when the option is 0 or
    // negative.
    QStringList names;
    for (int i = 0; i < qMax(1, options.accounts); ++i)
        names << (i == 0 ? QStringLiteral("现金") : i <= 5 ? QString::fromUtf8(bankNames[i - 1]) : QStringLiteral("银行账户%1").arg(i));
    // Two accounts of one name could not be told apart in any list or command.
    for (const QString &name : names)
        if (accounts.findByName(name))
            throw DbError(QStringLiteral("帐套中已有名为“%1”的帐户，演示数据只能加入没有这些帐户的帐套").arg(name));
    const QStringList staff = addStaff(db, pick);
    const QList<Partner> partners = addPartners(db);
    QStringList accountIds;
    QHash<QString, bool> isBank;
    QHash<QString, Money> balances; // as the vouchers go, in time order
    // Index 0 is the cash box and the others are banks, the same rule by which the names were laid
    // out.
    for (int i = 0; i < names.size(); ++i) {
        FundAccount a = accounts.newAccount(i > 0, QStringLiteral("本公司"));
        a.bankName = names[i];
        a.accountName = QStringLiteral("本公司");
        a.beginDate = from;
        // The cash box opens with 20000 yuan, a bank with 100000 to 999999.
        a.beginMoney = Money::fromYuan(i == 0 ? 20000 : 100000 + pick.upTo(900000));
        // The statement opens with the same balance as the books, so both sides start out equal.
        a.accountMoney = a.beginMoney;
        a.openingBank = i == 0 ? QString() : QStringLiteral("中国工商银行");
        a.bankNo = i == 0 ? QString() : QStringLiteral("6222%1").arg(100000 + pick.upTo(899999));
        const AccountService::Result r = accounts.save(a);
        if (!r.ok())
            throw DbError(r.message);
        accountIds << a.id;
        isBank.insert(a.id, i > 0);
        // The local balance starts at the opening money; the voucher loop checks payments against
        // it without asking the database.
        balances.insert(a.id, a.beginMoney);
    }
    setup.commit();
    summary.accounts = int(accountIds.size());

    const QStringList summaries = RefcodeValues(db, QStringLiteral("常用摘要"));
    const QStringList income = RefcodeValues(db, QStringLiteral("收入科目"));
    const QStringList expense = RefcodeValues(db, QStringLiteral("支出科目"));
    const QStringList payTypes = RefcodeValues(db, QStringLiteral("结算方式"));
    // The lists are indexed by random draws below, and an index of 0 into an empty list would be
    // out of range.
    if (summaries.isEmpty() || income.isEmpty() || expense.isEmpty() || payTypes.isEmpty())
        throw DbError(QStringLiteral("帐套缺少常用摘要、收支科目或结算方式"));
    // "收到货款" reads wrong on a payment: receipts take the summaries that
    // say 收, payments the others.
    QStringList receiptSummaries, paymentSummaries;
    for (const QString &s : summaries)
        (s.startsWith(u'收') ? receiptSummaries : paymentSummaries) << s;
    // Keeps both pools filled: if no summary starts with 收, receipts draw from the whole list, and
    // payments do likewise if all of them do.
    if (receiptSummaries.isEmpty())
        receiptSummaries = summaries;
    if (paymentSummaries.isEmpty())
        paymentSummaries = summaries;
    // The business a small company does: each summary with its subject, a
    // likely amount and the kind of account it passes through. Only lines
    // whose summary and subject the set's dictionaries hold are used.
    struct Business {
        const char16_t *summary;
        bool receipt;
        const char16_t *subject;
        // Whole yuan, both ends included.
        int minYuan, maxYuan;
        int where; // 0 any account, 1 bank only, 2 cash only
        // Whether the voucher names a customer or supplier.
        bool partner;
    };
    // 提取现金 and 现金存入银行 stand here twice, once as a receipt and once as a payment, with opposite
    // account kinds: a withdrawal is income for the cash box and an outlay for the bank. The loop
    // draws each entry on its own and does not pair the two sides.
    static const Business kBusiness[] = {
        {u"收到货款", true, u"销售收入", 800, 60000, 0, true},
        {u"收到货款", true, u"收回欠款", 800, 30000, 1, true},
        {u"收到利息", true, u"利息收入", 3, 900, 1, false},
        {u"提取现金", true, u"其他收入", 500, 8000, 2, false},
        {u"现金存入银行", true, u"其他收入", 500, 8000, 1, false},
        {u"支付货款", false, u"采购支出", 800, 40000, 0, true},
        {u"支付工资", false, u"工资支出", 3000, 30000, 0, false},
        {u"报销差旅费", false, u"差旅费用", 80, 3500, 2, false},
        {u"银行手续费", false, u"银行手续费", 1, 120, 1, false},
        {u"提取现金", false, u"其他支出", 500, 8000, 1, false},
        {u"现金存入银行", false, u"其他支出", 500, 8000, 2, false},
    };
    // Pointers into the static table, which outlives them.
    std::vector<const Business *> business;
    for (const Business &b : kBusiness)
        if (summaries.contains(QString::fromUtf16(b.summary))
            && (b.receipt ? income : expense).contains(QString::fromUtf16(b.subject)))
            business.push_back(&b);
    // Lists the usable entries for one kind of account and one direction. With full dictionaries a
    // bank receipt has four candidates and a cash receipt two. An empty result is allowed; the
    // loop then falls back to the plain dictionaries.
    auto businessFor = [&](bool bank, bool receipt) {
        std::vector<const Business *> fit;
        for (const Business *b : business)
            if (b->receipt == receipt && (b->where == 0 || b->where == (bank ? 1 : 2)))
                fit.push_back(b);
        return fit;
    };

    // Moments in time order; a working day holds several vouchers.
    const int spanDays = options.from.isValid() ? std::clamp(options.vouchers / 150, 30, 1095) : int(from.daysTo(today)) + 1;
    std::vector<qint64> offsets(size_t(qMax(0, options.vouchers)));
    // An offset is the seconds since midnight of the first day: a random day plus a time from
    // 08:00:00 to 17:59:59. Day 3 at 09:30 is 3 * 86400 + 34200 = 293400.
    for (qint64 &o : offsets)
        o = qint64(pick.upTo(spanDays)) * 86400 + (8 * 3600 + pick.upTo(10 * 3600));
    // The balance check and the monthly numbers in the loop below assume that vouchers come oldest
    // first.
    std::sort(offsets.begin(), offsets.end());

    VoucherService vouchers(db);
    QHash<QString, int> numberInMonth; // account + yyyyMM -> last number
    std::vector<Voucher> batch;
    std::vector<Voucher> statementSource;
    const QDateTime start = from.startOfDay();
    int serial = 0;
    // Saves the collected vouchers, counts them and picks the ones for the statement. Its chance
    // calls use the same generator as the loop, so with more than one batch the batch size also
    // affects the later choices.
    auto flush = [&]() {
        if (batch.empty())
            return;
        // An index of 0 or more points to a refused voucher and ends the build with its message.
        auto [index, failed] = vouchers.saveNew(batch, false);
        if (index >= 0)
            throw DbError(failed.message);
        summary.vouchers += int(batch.size());
        for (const Voucher &v : batch)
            if (isBank.value(v.bankId) && pick.chance(90))
                statementSource.push_back(v);
        batch.clear();
    };
    for (qint64 offset : offsets) {
        const QString account = accountIds[pick.upTo(int(accountIds.size()))];
        Voucher v;
        v.bankId = account;
        v.inoutDate = start.addSecs(offset);
        const bool bank = isBank.value(account);
        // Only a first wish: a payment the account cannot cover is turned into a receipt below, so
        // the share of receipts can end up above 48 percent.
        bool receipt = pick.chance(48);
        std::vector<const Business *> fit = businessFor(bank, receipt);
        const Business *line = fit.empty() ? nullptr : fit[pick.upTo(int(fit.size()))];
        // Draws an amount in cents with both limits reachable: for the bank fee of 1 to 120 yuan,
        // 100 + upTo(11901) gives 100 to 12000 cents. Without an entry it gives 1.00 to 50000.99
        // yuan for a bank and 1.00 to 2000.99 for cash.
        auto amountOf = [&](const Business *b) {
            if (!b)
                return Money::fromCents(qint64(100 + pick.upTo(bank ? 5000000 : 200000)));
            return Money::fromCents(qint64(b->minYuan) * 100 + pick.upTo((b->maxYuan - b->minYuan) * 100 + 1));
        };
        Money amount = amountOf(line);
        // A till or an account never pays out more than it holds.
        if (!receipt && balances.value(account) < amount) {
            // Summary, subject and amount are drawn again because those of a payment do not fit a
            // receipt. With 300.00 in the till, a payment of 500.00 becomes a receipt; one of
            // exactly 300.00 stays and empties it.
            receipt = true;
            fit = businessFor(bank, true);
            line = fit.empty() ? nullptr : fit[pick.upTo(int(fit.size()))];
            amount = amountOf(line);
        }
        balances[account] += receipt ? amount : -amount;
        v.voucherWord = receipt ? QStringLiteral("收") : QStringLiteral("付");
        // Receipts and payments of an account share one number series that restarts at 001 each
        // month; after 999 the number simply grows to four digits.
        const QString monthKey = account + v.inoutDate.toString(QStringLiteral("yyyyMM"));
        v.voucherNo = QStringLiteral("%1").arg(++numberInMonth[monthKey], 3, 10, QLatin1Char('0'));
        // The serial runs on over all accounts and months, unlike voucherNo.
        v.billNo = QStringLiteral("JZ-%1-%2").arg(v.inoutDate.toString(QStringLiteral("yyyyMMdd"))).arg(++serial, 4, 10, QLatin1Char('0'));
        if (line) {
            v.summary = QString::fromUtf16(line->summary);
            v.chargeType = QString::fromUtf16(line->subject);
        } else {
            const QStringList &pool = receipt ? receiptSummaries : paymentSummaries;
            v.summary = pool[pick.upTo(int(pool.size()))];
            v.chargeType = receipt ? income[pick.upTo(int(income.size()))] : expense[pick.upTo(int(expense.size()))];
        }
        // The first entry of the dictionary is kept for cash; with four entries a bank draws index
        // 1 to 3.
        v.payType = bank ? payTypes[1 + pick.upTo(int(payTypes.size()) - 1)] : payTypes[0];
        (receipt ? v.inMoney : v.outMoney) = amount;
        v.busiuserId = staff[pick.upTo(int(staff.size()))];
        v.handleuserId = v.busiuserId;
        v.handleDate = v.inoutDate;
        // A table entry decides for itself whether a partner belongs on the voucher; a voucher
        // from the plain dictionaries gets one in 40 percent of cases.
        if (line ? line->partner : pick.chance(40)) {
            const Partner &p = partners[pick.upTo(int(partners.size()))];
            v.clientId = p.id;
            v.clientName = p.name;
        }
        batch.push_back(std::move(v));
        // Limits how many vouchers are held and saved at once; the flush after the loop takes the
        // remainder.
        if (batch.size() >= 20000)
            flush();
    }
    flush();

    // The bank's side: most bank vouchers appear on the statement.
    Transaction tx(db);
    // One id per line, matched to statementSource by index.
    const QStringList ids = NewIds(db, QStringLiteral("Check_Bank"), int(statementSource.size()));
    Database::Prepared insert = db.prepare(QStringLiteral(
        "INSERT INTO check_bank (id, bank_id, inout_date, summary, pay_type, invoice_no, client_id, client_name, in_money, "
        "out_money, handleuser_id, handledate, state, check_state) VALUES (?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, '1', '0')"));
    QHash<QString, QDateTime> earliest;
    for (size_t i = 0; i < statementSource.size(); ++i) {
        const Voucher &v = statementSource[i];
        // Statement lines carry the day only, so all lines of one day share midnight as their
        // moment.
        const QDateTime day = v.inoutDate.date().startOfDay();
        // The bank's side of a receipt is its credit (out_money), of a payment its debit.
        insert.run({ids[int(i)], v.bankId, day, v.summary, v.payType, v.clientId, v.clientName, QVariant::fromValue(v.outMoney),
                    QVariant::fromValue(v.inMoney), v.handleuserId, day});
        if (!earliest.contains(v.bankId) || day < earliest[v.bankId])
            earliest[v.bankId] = day;
    }
    // The insert writes no balance. Each account is recalculated once from its first new day,
    // inside the transaction, so that lines and balances are committed together.
    for (auto it = earliest.cbegin(); it != earliest.cend(); ++it)
        RecalcBalancesFrom(db, Ledger::StatementLines, it.key(), it.value());
    tx.commit();
    summary.statementLines = int(statementSource.size());
    return summary;
}
