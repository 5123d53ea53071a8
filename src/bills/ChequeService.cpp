/*
 * Carries a cheque from registration through receipt and write-off, or to void or deletion, and
 * builds the list query and print data. Refusal holds the rules by state and judges only the state
 * it is given; the conditional writes of BillState then make sure the stored row is still in that
 * state. A cheque is loaded, changed by the caller and handed to save, which needs the state and
 * stamp that load read. Registering a run and editing a number both lock the bank account before
 * looking for taken numbers, because numbers are unique per account.
 */
#include "ChequeService.h"
#include "data/LoggedRows.h"
#include "data/FieldWidths.h"

#include "RunNumbering.h"
#include "core/MoneyToChinese.h"
#include "data/Identifiers.h"
#include "data/RowLocks.h"
#include "data/RowWriter.h"
#include "framework/SqlLike.h"

namespace {

const QString kNumberMissing = QStringLiteral("请填写支票编号，否则无法保存支票数据！");

// The first day of 1900 counts as no date at all, just like an invalid one.
bool missingDate(const QDateTime &d)
{
    return !d.isValid() || d.date() == QDate(1900, 1, 1);
}

// A count typed into the dialog: a positive whole number, else nothing.
int positiveCount(const QString &text)
{
    // toInt also fails on a number too large for int, so "99999999999" gives 0 just as "", "0",
    // "-3" and "12a" do; " 25 " gives 25.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

QString Cheque::StateWord(const QString &state)
{
    if (state == kBlank)
        return QStringLiteral("空白");
    if (state == kReceived)
        return QStringLiteral("已领用");
    if (state == kWrittenOff)
        return QStringLiteral("已核销");
    if (state == kVoid)
        return QStringLiteral("已作废");
    return QString();
}

// Decides from the state alone, without reading the database. Of the four known codes, only a
// blank cheque passes Receive and only a received one passes WriteOff, while blank and received
// ones both pass Edit. A code outside the four matches no comparison and is allowed.
QString ChequeService::Refusal(Command command, const QString &state)
{
    const bool writtenOff = state == Cheque::kWrittenOff;
    const bool isVoid = state == Cheque::kVoid;
    switch (command) {
    case Command::Edit:
        if (writtenOff)
            return QStringLiteral("当前支票已核销，不允许再修改！");
        if (isVoid)
            return QStringLiteral("当前支票已作废，不允许再修改！");
        return {};
    case Command::Delete:
        if (writtenOff)
            return QStringLiteral("当前支票已核销，不允许删除！");
        return {};
    case Command::Receive:
        if (writtenOff)
            return QStringLiteral("当前支票已核销，不允许再领用！");
        if (isVoid)
            return QStringLiteral("当前支票已作废，不允许再领用！");
        if (state == Cheque::kReceived)
            return QStringLiteral("当前支票已领用，不允许再领用！");
        return {};
    case Command::WriteOff:
        if (writtenOff)
            return QStringLiteral("当前支票已核销，不允许再核销！");
        if (isVoid)
            return QStringLiteral("当前支票已作废，不允许再核销！");
        if (state == Cheque::kBlank)
            return QStringLiteral("当前支票为空白支票，不允许核销，请先领用！");
        return {};
    case Command::Void:
        return {};
    }
    return {};
}

// The typed inputs are checked before the transaction opens, so a simple omission costs no lock.
// The refusals further down return before the commit, and no row has been inserted by then.
ChequeService::Result ChequeService::registerRun(const ChequeRun &run, QStringList *ids)
{
    if (run.bankId.trimmed().isEmpty())
        return {Input::Bank, QStringLiteral("请选择银行账户后，再登记支票！")};
    if (run.chequeType.trimmed().isEmpty())
        return {Input::Type, QStringLiteral("请选择支票类型后，再登记支票！")};
    const QString start = run.start.trimmed();
    if (!IsDigitString(start))
        return {Input::Start, QStringLiteral("请录入支票起始号码，否则无法生成支票！")};
    // A count of nothing would report a registration that registered nothing.
    const int count = positiveCount(run.count);
    if (count == 0)
        return {Input::Count, QStringLiteral("请录入支票张数，再登记支票！")};
    // Text that is no number, blank included, falls back to 10 days; a typed number is taken as it
    // stands.
    bool validityOk = false;
    int validity = run.validity.trimmed().toInt(&validityOk);
    if (!validityOk)
        validity = 10;

    Transaction tx(db_);
    // The lock must come before the search for taken numbers. Otherwise two workstations could
    // both find the same numbers free for one account and both insert them.
    LockFundAccounts(db_, {run.bankId});
    QSqlQuery bank = db_.exec(QStringLiteral("SELECT bank_name, currency_name, opening_bank, account_name, bank_no "
                                             "FROM bankinfo WHERE id = ? AND is_bank = '1'"),
                              {run.bankId});
    if (!bank.next())
        return {Input::Bank, QStringLiteral("请选择银行账户后，再登记支票！")};
    // Bank details are copied into each cheque, so a later change to bankinfo leaves registered
    // cheques as they were. The five values must keep the order of the SELECT, which is also their
    // order in the INSERT below.
    const QVariantList copies = {bank.value(0).toString(), bank.value(1).toString(), bank.value(2).toString(),
                                 bank.value(3).toString(), bank.value(4).toString()};
    // Without a valid day the server's date is used, so a workstation's wrong clock does not enter
    // the register.
    const QDate day = run.registerDate.isValid() ? run.registerDate : db_.ServerNow().date();
    const QStringList numbers = RunNumbers(run.prefix.trimmed(), start, count);
    if (const QStringList taken = TakenBillNumbers(db_, BillTable::Cheque, QStringLiteral("cheque_no"),
                                                   {QStringLiteral("bank_id = ?"), {run.bankId}}, numbers);
        !taken.isEmpty())
        return {Input::Start, TakenNumbersMessage(BillTable::Cheque, taken)};
    // Only the last number of the run is measured against the column width, together with the type
    // shared by the whole run.
    RequireTextFits(QStringLiteral("cheque"), {QStringLiteral("cheque_no"), QStringLiteral("cheque_type")},
                    {numbers.isEmpty() ? QString() : numbers.last(), run.chequeType});
    const QStringList keys = NewIds(db_, QStringLiteral("Cheque"), count);
    LoggedRows logged(db_, QStringLiteral("cheque"));
    // The new keys are watched before the first insert and logged after the last one, inside the
    // same transaction as the rows.
    logged.watch(keys);
    Database::Prepared insert = db_.prepare(QStringLiteral(
        "INSERT INTO cheque (id, bank_id, bank_name, currency_name, opening_bank, account_name, bank_no, register_date, "
        "register_user, cheque_type, indate, cheque_no, state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Thirteen values for thirteen columns: key and account, the five bank copies, then six more
    // ending in the blank state. keys and numbers are indexed up to count, so both lists must hold
    // that many entries.
    for (int i = 0; i < count; ++i)
        insert.run(QVariantList{keys[i], run.bankId} + copies
                   + QVariantList{day.startOfDay(), run.registerUser, run.chequeType, validity, numbers[i], Cheque::kBlank});
    logged.log();
    tx.commit();
    // Filled only after the commit, so a refused run leaves the caller's list untouched.
    if (ids)
        *ids = keys;
    return {};
}

std::optional<Cheque> ChequeService::load(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral(
        "SELECT id, bank_id, bank_name, currency_name, opening_bank, account_name, bank_no, register_date, register_user, "
        "cheque_type, indate, cheque_no, getuser, getdate, client_name, cheque_use, limit_money, refunduser, refunddate, "
        "refund_money, rel_id, state, note, row_version FROM cheque WHERE id = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    Cheque c;
    // The three lambdas share this index and each call moves it one column on. The assignments
    // must therefore follow the SELECT list exactly; adding or moving a column means changing both
    // places in step.
    int i = 0;
    auto text = [&] { return q.value(i++).toString(); };
    auto moment = [&] { return Database::toDateTime(q.value(i++)); };
    auto money = [&] { return Money::fromDb(q.value(i++)); };
    c.id = text();
    c.bankId = text();
    c.bankName = text();
    c.currencyName = text();
    c.openingBank = text();
    c.accountName = text();
    c.bankNo = text();
    c.registerDate = moment();
    c.registerUser = text();
    c.chequeType = text();
    const QVariant indate = q.value(i++);
    // A NULL validity reads as 10 days, the same default as at registration.
    c.indate = indate.isNull() ? 10 : indate.toInt();
    c.chequeNo = text();
    c.getuser = text();
    c.getdate = moment();
    c.clientName = text();
    c.chequeUse = text();
    c.limitMoney = money();
    c.refunduser = text();
    c.refunddate = moment();
    c.refundMoney = money();
    c.relId = text();
    // Trimmed because Refusal and StateWord compare the whole text: "1 " would match no code.
    c.state = text().trimmed();
    c.note = text();
    c.rowVersion = RowVersionOf(q.value(i++));
    return c;
}

// The switch only collects columns, values, a possible refusal and the next state; one shared
// update at the end writes them. Missing inputs return from within the switch, so they are
// reported before a refusal by state. A cheque number is required in every mode but View, which
// succeeds without writing.
ChequeService::Result ChequeService::save(Cheque &c, Mode mode)
{
    if (mode == Mode::View)
        return {};
    if (c.chequeNo.trimmed().isEmpty())
        return {Input::Number, kNumberMissing};

    QStringList columns;
    QVariantList values;
    QString refusal;
    QString next = c.state;
    switch (mode) {
    case Mode::View:
        break;
    case Mode::Edit:
        refusal = Refusal(Command::Edit, c.state);
        // The state is not among the columns, and next keeps c.state, so an edited cheque stays
        // blank or received as it was.
        columns = {QStringLiteral("cheque_no"), QStringLiteral("opening_bank"), QStringLiteral("bank_no"),
                   QStringLiteral("indate"), QStringLiteral("cheque_type"), QStringLiteral("limit_money")};
        values = {c.chequeNo, c.openingBank, c.bankNo, c.indate, c.chequeType, QVariant::fromValue(c.limitMoney)};
        break;
    case Mode::Receive:
        if (c.getuser.trimmed().isEmpty())
            return {Input::Getuser, QStringLiteral("请填写领用人，否则无法保存支票数据！")};
        if (missingDate(c.getdate))
            return {Input::Getdate, QStringLiteral("请填写领用日期，否则无法保存支票数据！"), Shown::ErrorNotice};
        refusal = Refusal(Command::Receive, c.state);
        next = Cheque::kReceived;
        columns = {QStringLiteral("getuser"), QStringLiteral("getdate"), QStringLiteral("client_name"),
                   QStringLiteral("cheque_use"), QStringLiteral("state")};
        values = {c.getuser, c.getdate, c.clientName, c.chequeUse, next};
        break;
    case Mode::WriteOff:
        if (c.refunduser.trimmed().isEmpty())
            return {Input::Refunduser, QStringLiteral("请填写报销人，否则无法保存支票数据！")};
        if (missingDate(c.refunddate))
            return {Input::Refunddate, QStringLiteral("请填写报销日期，否则无法保存支票数据！")};
        // Zero is tested first, so an amount left empty gets the request to fill it in. After that
        // 12.34 passes and 12.345 is refused, since it has a fraction of a fen.
        if (c.refundMoney.isZero())
            return {Input::RefundMoney, QStringLiteral("请填写报销金额，否则无法保存支票数据！")};
        if (!c.refundMoney.isWholeFen())
            return {Input::RefundMoney, QStringLiteral("报销金额只能精确到分（最多两位小数），请修改！")};
        if (!c.refundMoney.isWithinAmountLimit())
            return {Input::RefundMoney, Money::amountLimitMessage()};
        refusal = Refusal(Command::WriteOff, c.state);
        next = Cheque::kWrittenOff;
        columns = {QStringLiteral("refunduser"), QStringLiteral("refunddate"), QStringLiteral("refund_money"),
                   QStringLiteral("state")};
        values = {c.refunduser, c.refunddate, QVariant::fromValue(c.refundMoney), next};
        break;
    }
    if (!refusal.isEmpty())
        return {Input::None, refusal};
    Transaction tx(db_);
    if (mode == Mode::Edit) {
        LockFundAccounts(db_, {c.bankId}); // two runs or edits of one account's numbers queue
        // Passing c.id leaves this cheque's own row out of the search, so saving with an unchanged
        // number does not collide with itself.
        if (const QStringList taken = TakenBillNumbers(db_, BillTable::Cheque, QStringLiteral("cheque_no"),
                                                       {QStringLiteral("bank_id = ?"), {c.bankId}}, {c.chequeNo.trimmed()}, c.id);
            !taken.isEmpty())
            return {Input::Number, TakenNumbersMessage(BillTable::Cheque, taken)};
    }
    // The row must still have both the state and the stamp that were read. The stamp also catches
    // a change that left the state alone, such as another operator's edit of the limit.
    if (!UpdateBillInState(db_, BillTable::Cheque, c.id, {c.state}, columns, values, c.rowVersion))
        return {Input::None, StaleBillMessage(BillTable::Cheque), Shown::Stale};
    tx.commit();
    // Brings the caller's copy level with the row, whose stamp the update raised by one: read at
    // 4, stored as 5, kept here as 5. Without this a second save of the same object would be
    // turned away as stale.
    c.state = next;
    ++c.rowVersion;
    return {};
}

// If the list showed a received cheque and it was written off meanwhile, the update finds no row
// in state 1 and the answer is Stale, which tells the list to refresh.
ChequeService::Result ChequeService::voidCheque(const QString &id, const QString &shownState)
{
    if (!ChangeBillState(db_, BillTable::Cheque, id, {shownState}, Cheque::kVoid))
        return {Input::None, StaleBillMessage(BillTable::Cheque), Shown::Stale};
    return {};
}

ChequeService::Result ChequeService::remove(const QString &id, const QString &shownState)
{
    // Judges the state shown in the list; the delete below is conditional on that same state, so
    // the verdict also holds for the stored row.
    const QString refusal = Refusal(Command::Delete, shownState);
    if (!refusal.isEmpty())
        return {Input::None, refusal};
    if (!DeleteBillInState(db_, BillTable::Cheque, id, {shownState}))
        return {Input::None, StaleBillMessage(BillTable::Cheque), Shown::Stale};
    return {};
}

ListQuery ChequeService::ListQueryOf(const ChequeFilter &f)
{
    ListQuery q;
    // The bank_no of the result is the opening bank and the number joined by a space, with NULL
    // parts read as empty. The account filter below still searches the table's own columns, since
    // a WHERE clause does not see the aliases of its SELECT.
    q.sql = QStringLiteral(
        "SELECT id, bank_id, bank_name, currency_name, account_name, COALESCE(opening_bank, '') || ' ' || "
        "COALESCE(bank_no, '') AS bank_no, register_date, register_user, cheque_type, indate, cheque_no, getuser, "
        "getdate, client_name, cheque_use, limit_money, refunduser, refunddate, refund_money, rel_id, state, "
        "CASE state WHEN '0' THEN '空白' WHEN '1' THEN '已领用' WHEN '2' THEN '已核销' WHEN '3' THEN '已作废' END "
        "AS state_name, note FROM cheque WHERE register_date >= ? AND register_date < ?");
    // A half-open range: the end is midnight after the last day, so a cheque registered at any
    // time on that day is included.
    q.params = {f.from.startOfDay(), f.to.addDays(1).startOfDay()};
    SqlCondition extra;
    const QString account = f.account.trimmed();
    // One typed text is looked for in four columns, and a hit in any of them is enough. Each match
    // adds its own parameters in the same order as its SQL.
    if (!account.isEmpty()) {
        SqlCondition any;
        for (const char *column : {"bank_no", "opening_bank", "bank_name", "account_name"}) {
            const SqlCondition c = LikeContains(QString::fromLatin1(column), account);
            any.sql += (any.sql.isEmpty() ? QString() : QStringLiteral(" OR ")) + u'(' + c.sql + u')';
            any.params += c.params;
        }
        extra = extra && any;
    }
    if (!f.chequeNo.trimmed().isEmpty())
        extra = extra && LikeContains(QStringLiteral("cheque_no"), f.chequeNo.trimmed());
    if (!f.getuser.trimmed().isEmpty())
        extra = extra && SqlCondition{QStringLiteral("getuser = ?"), {f.getuser.trimmed()}};
    if (!f.state.isEmpty())
        extra = extra && SqlCondition{QStringLiteral("state = ?"), {f.state}};
    if (!extra.isEmpty()) {
        // The brackets are needed because AND binds tighter than OR: without them an OR among the
        // filters could let in cheques outside the date range. The parameters follow the two dates
        // already in the list.
        q.sql += QStringLiteral(" AND (") + extra.sql + u')';
        q.params += extra.params;
    }
    // The id settles the order of cheques registered on the same day, as all those of one run are.
    q.orderBy = QStringLiteral("register_date, id");
    return q;
}

PrintTable ChequeService::printRecord(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT * FROM cheque WHERE id = ?"), {id});
    PrintTable t = PrintTable::fromQuery(q, {QStringLiteral("limit_money"), QStringLiteral("refund_money")});
    // The state as a word too, for templates that show it.
    if (!t.rows.isEmpty())
        t.set(QStringLiteral("state_name"), Cheque::StateWord(t.value(0, QStringLiteral("state")).toString().trimmed()));
    return t;
}

// A single record of parameters, computed from the cheque passed in rather than from the stored
// row.
PrintTable ChequeService::PrintParams(const Cheque &c)
{
    PrintTable p;
    p.single = true;
    p.set(QStringLiteral("limit_moneyBig"), MoneyToChinese(c.limitMoney));
    p.set(QStringLiteral("refund_moneyBig"), MoneyToChinese(c.refundMoney));
    return p;
}
