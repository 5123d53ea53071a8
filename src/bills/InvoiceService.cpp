/*
 * Checks, stores and reads the rows of table invoiceinfo. Invoices enter it as a numbered run of
 * blanks or singly through save(), which inserts when the id is empty and updates otherwise.
 * Inputs are checked before a transaction opens and number clashes inside it, so a refusal at
 * either point returns ahead of the commit. Updating, voiding and deleting pass on the state the
 * caller last saw, and a refused write comes back as a stale result. The list function builds its
 * query without running it.
 */
#include "InvoiceService.h"

#include "RunNumbering.h"
#include "data/LoggedRows.h"
#include "data/Identifiers.h"
#include "data/RowWriter.h"
#include "framework/SqlLike.h"

namespace {

// Serves months as well as years: 0, which stands for not given, and anything below it become SQL
// NULL, so an unknown period is not stored as the number 0.
QVariant yearOrNull(int n)
{
    return n > 0 ? QVariant(n) : QVariant();
}

} // namespace

// An unknown code gives a null string. Codes are compared in full, so padding must be trimmed
// first, as printRecord() does. ListQueryOf() spells out the same three words in its SQL, and the
// two must change together.
QString Invoice::StateWord(const QString &state)
{
    if (state == kBlank)
        return QStringLiteral("空白");
    if (state == kUsed)
        return QStringLiteral("已使用");
    if (state == kVoid)
        return QStringLiteral("已作废");
    return QString();
}

// Void is the one state that bars issuing. A used invoice passes, so save() in Issue mode can also
// change an invoice already issued.
QString InvoiceService::IssueRefusal(const QString &state)
{
    return state == Invoice::kVoid ? QStringLiteral("当前发票已作废，不允许再开具发票！") : QString();
}

// Stops at the first failing input and names it in Result::input, so the caller can tell which
// field to correct. registerRun() relies on these checks: it converts count and amount again
// without testing them.
InvoiceService::Result InvoiceService::CheckRun(const InvoiceRun &run)
{
    if (run.invoiceType.trimmed().isEmpty())
        return {Input::Kind, QStringLiteral("请选择发票种类后，然后再登记发票！")};
    if (run.invoiceWord.trimmed().isEmpty())
        return {Input::Word, QStringLiteral("请输入发票代码（字轨），然后再登记发票！")};
    // Tested as text and not converted, so leading zeros and numbers too long for an int are
    // accepted.
    if (!IsDigitString(run.start.trimmed()))
        return {Input::Start, QStringLiteral("请录入发票起始号码，否则无法生成发票！")};
    // A count of nothing would report a registration that registered nothing.
    bool countOk = false;
    // toInt() fails on blank text, on anything that is no number and on values beyond an int, such
    // as 3000000000. A count of 0 converts well and is caught by the second half of the test.
    const int count = run.count.trimmed().toInt(&countOk);
    if (!countOk || count <= 0)
        return {Input::Count, QStringLiteral("请录入发票张数，再登记发票！")};
    if (!run.amount.trimmed().isEmpty()) {
        const std::optional<Money> m = Money::parse(run.amount);
        if (!m || m->isNegative())
            return {Input::Amount, QStringLiteral("发票金额不正确，请重新填写！")};
    }
    return {};
}

InvoiceService::Result InvoiceService::registerRun(const InvoiceRun &run, QStringList *ids)
{
    const Result checked = CheckRun(run);
    if (!checked.ok())
        return checked;
    const QString word = run.invoiceWord.trimmed();
    const QString start = run.start.trimmed();
    const int count = run.count.trimmed().toInt();
    // Stays a null QVariant for a blank amount, so bill_money is stored as NULL and not as zero.
    // Dereferencing parse() below depends on CheckRun() having parsed the same text.
    QVariant amount;
    if (!run.amount.trimmed().isEmpty())
        amount = QVariant::fromValue(*Money::parse(run.amount));

    // Opened before the number check, so that the check and the inserts belong to one transaction.
    Transaction tx(db_);
    const QDate day = run.registerDate.isValid() ? run.registerDate : db_.ServerNow().date();
    // Start "00098" with count 3 gives 00098, 00099 and 00100.
    const QStringList numbers = RunNumbers(QString(), start, count);
    // Numbers must be unique among sales invoices of the same code; the same number under another
    // code is no clash. A single taken number refuses the whole run.
    if (const QStringList taken = TakenBillNumbers(db_, BillTable::Invoice, QStringLiteral("invoice_no"),
                                                   {QStringLiteral("io_type = ? AND invoice_word = ?"), {Invoice::kSales, word}},
                                                   numbers);
        !taken.isEmpty())
        return {Input::Start, TakenNumbersMessage(BillTable::Invoice, taken)};
    // One id per number: the loop below pairs keys[i] with numbers[i].
    const QStringList keys = NewIds(db_, QStringLiteral("InvoiceInfo"), count);
    LoggedRows logged(db_, QStringLiteral("invoiceinfo"));
    // watch() precedes the inserts, and log() follows the last of them but still comes before the
    // commit. Further writes to these rows belong between the two.
    logged.watch(keys);
    Database::Prepared insert = db_.prepare(QStringLiteral(
        "INSERT INTO invoiceinfo (id, io_type, get_year, get_month, invoice_type, invoice_word, invoice_no, "
        "register_date, bill_money, register_user, state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i)
        insert.run({keys[i], Invoice::kSales, yearOrNull(run.getYear), yearOrNull(run.getMonth), run.invoiceType, word,
                    numbers[i], day.startOfDay(), amount, run.registerUser, Invoice::kBlank});
    logged.log();
    tx.commit();
    // Filled after the commit, so a refused run leaves the caller's list untouched.
    if (ids)
        *ids = keys;
    return {};
}

// Builds the invoice in memory and writes nothing. The id stays empty, which makes the first
// save() insert a row. Both dates are midnight of the day given by the database connection, not by
// the local clock.
Invoice InvoiceService::newInvoice(const QString &ioType, const QString &operatorName)
{
    Invoice inv;
    inv.ioType = ioType;
    inv.registerUser = operatorName;
    const QDateTime today = db_.ServerNow().date().startOfDay();
    inv.registerDate = today;
    inv.setDate = today;
    inv.state = Invoice::kBlank;
    return inv;
}

std::optional<Invoice> InvoiceService::load(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral(
        "SELECT id, io_type, get_year, get_month, invoice_type, invoice_word, invoice_no, set_date, client_id, "
        "client_name, taxno, rel_type, bill_money, tax_rate, tax_money, summary, note, register_date, register_user, "
        "state FROM invoiceinfo WHERE id = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    Invoice inv;
    // Values are read by position and i advances with each read, so the statements below must keep
    // the column order of the SELECT. A new column needs the same place in both.
    int i = 0;
    auto text = [&] { return q.value(i++).toString(); };
    inv.id = text();
    inv.ioType = text().trimmed();
    inv.getYear = q.value(i++).toInt();
    inv.getMonth = q.value(i++).toInt();
    inv.invoiceType = text();
    inv.invoiceWord = text();
    inv.invoiceNo = text();
    inv.setDate = Database::toDateTime(q.value(i++));
    inv.clientId = text();
    inv.clientName = text();
    inv.taxno = text();
    inv.relType = text();
    inv.billMoney = Money::fromDb(q.value(i++));
    inv.taxRate = TaxRate::fromDb(q.value(i++));
    inv.taxMoney = Money::fromDb(q.value(i++));
    inv.summary = text();
    inv.note = text();
    inv.registerDate = Database::toDateTime(q.value(i++));
    inv.registerUser = text();
    // Trimmed so that padding cannot defeat the comparison with the one-character codes.
    inv.state = text().trimmed();
    return inv;
}

// Blank invoices from registerRun() are stored without a set_date, and save() in Issue mode
// refuses an invalid one.
void InvoiceService::prepareForIssue(Invoice &inv)
{
    if (!inv.setDate.isValid())
        inv.setDate = db_.ServerNow().date().startOfDay();
}

// The two tests run in order and do not exclude each other. For a kind containing both texts the
// second sets the result to true, but the rate stays at 40000 millionths (0.04) from the first,
// because it is no longer zero.
std::optional<bool> InvoiceService::ApplyKindDefaults(const QString &kind, TaxRate &rate)
{
    std::optional<bool> showTaxNo;
    if (kind.contains(QStringLiteral("普通发票"))) {
        showTaxNo = false;
        if (rate.isZero())
            rate = TaxRate::fromMillionths(40000);
    }
    if (kind.contains(QStringLiteral("增值税"))) {
        showTaxNo = true;
        if (rate.isZero())
            rate = TaxRate::fromMillionths(170000);
    }
    return showTaxNo;
}

// Register checks and writes the kind, code, number and remark; Issue adds the client, date, money
// and state.
InvoiceService::Result InvoiceService::save(Invoice &inv, Mode mode)
{
    if (inv.invoiceType.trimmed().isEmpty())
        return {Input::Kind, QStringLiteral("请选择发票种类，否则无法保存发票数据！")};
    if (inv.invoiceWord.trimmed().isEmpty())
        return {Input::Word, QStringLiteral("请选择发票代码（字轨），否则无法保存发票数据！")};
    if (inv.invoiceNo.trimmed().isEmpty())
        return {Input::Number, QStringLiteral("请选择发票号码，否则无法保存发票数据！")};
    // The state after this save: unchanged for Register, kUsed for Issue. It goes into inv once
    // the commit is done.
    QString next = inv.state;
    if (mode == Mode::Issue) {
        if (inv.clientName.trimmed().isEmpty())
            return {Input::Client, QStringLiteral("请填写往来单位名称，否则无法保存汇票数据！")};
        if (inv.billMoney.isZero())
            return {Input::BillMoney, QStringLiteral("出票金额不能为零，请填写！")};
        if (!inv.billMoney.isWholeFen())
            return {Input::BillMoney, QStringLiteral("出票金额只能精确到分（最多两位小数），请修改！")};
        if (!inv.billMoney.isWithinAmountLimit())
            return {Input::BillMoney, Money::amountLimitMessage()};
        if (!inv.setDate.isValid())
            return {Input::SetDate, QStringLiteral("开票日期必须填写！")};
        const QString refusal = IssueRefusal(inv.state);
        if (!refusal.isEmpty())
            return {Input::None, refusal};
        next = Invoice::kUsed;
    }

    // Columns and values are parallel lists: whatever is appended to one needs its partner at the
    // same position in the other.
    QStringList columns = {QStringLiteral("invoice_type"), QStringLiteral("invoice_word"), QStringLiteral("invoice_no"),
                           QStringLiteral("note")};
    QVariantList values = {inv.invoiceType, inv.invoiceWord.trimmed(), inv.invoiceNo.trimmed(), inv.note};
    if (mode == Mode::Issue) {
        columns << QStringLiteral("set_date") << QStringLiteral("client_id") << QStringLiteral("client_name")
                << QStringLiteral("taxno") << QStringLiteral("rel_type") << QStringLiteral("bill_money")
                << QStringLiteral("tax_rate") << QStringLiteral("tax_money") << QStringLiteral("summary")
                << QStringLiteral("state");
        values << inv.setDate << inv.clientId << inv.clientName << inv.taxno << inv.relType
               << QVariant::fromValue(inv.billMoney) << inv.taxRate.toDb() << QVariant::fromValue(inv.taxMoney)
               << inv.summary << next;
    }

    Transaction tx(db_);
    // Compares the trimmed code and number, the same forms that are stored. The invoice's own id
    // goes along so that its row can be told from the others.
    if (const QStringList taken = TakenBillNumbers(db_, BillTable::Invoice, QStringLiteral("invoice_no"),
                                                   {QStringLiteral("io_type = ? AND invoice_word = ?"),
                                                    {inv.ioType, inv.invoiceWord.trimmed()}},
                                                   {inv.invoiceNo.trimmed()}, inv.id);
        !taken.isEmpty())
        return {Input::Number, TakenNumbersMessage(BillTable::Invoice, taken)};
    if (inv.id.isEmpty()) {
        const QString id = NewId(db_, QStringLiteral("InvoiceInfo"));
        // Written at the first save; later updates leave the kind of list, the period and the
        // registration data alone.
        columns << QStringLiteral("io_type") << QStringLiteral("get_year") << QStringLiteral("get_month")
                << QStringLiteral("register_date") << QStringLiteral("register_user");
        values << inv.ioType << yearOrNull(inv.getYear) << yearOrNull(inv.getMonth) << MomentOrNull(inv.registerDate)
               << inv.registerUser;
        // In Issue mode state is already among the columns, and naming it twice would make the
        // INSERT invalid.
        if (mode != Mode::Issue) {
            columns << QStringLiteral("state");
            values << next;
        }
        LoggedRows logged(db_, QStringLiteral("invoiceinfo"));
        logged.watch(id);
        InsertRow(db_, QStringLiteral("invoiceinfo"), id, columns, values);
        logged.log();
        inv.id = id;
    } else if (!UpdateBillInState(db_, BillTable::Invoice, inv.id, {inv.state}, columns, values)) {
        // Returns without committing, and inv keeps the state it was loaded with, so the caller
        // has to load the invoice again.
        return {Input::None, StaleBillMessage(BillTable::Invoice), Shown::Stale};
    }
    tx.commit();
    // Keeps the object in step with the row, since the next save() of it is conditional on this
    // value.
    inv.state = next;
    return {};
}

// Accepts any starting state, provided it is the one the caller showed.
InvoiceService::Result InvoiceService::voidInvoice(const QString &id, const QString &shownState)
{
    if (!ChangeBillState(db_, BillTable::Invoice, id, {shownState}, Invoice::kVoid))
        return {Input::None, StaleBillMessage(BillTable::Invoice), Shown::Stale};
    return {};
}

InvoiceService::Result InvoiceService::remove(const QString &id, const QString &shownState)
{
    if (!DeleteBillInState(db_, BillTable::Invoice, id, {shownState}))
        return {Input::None, StaleBillMessage(BillTable::Invoice), Shown::Stale};
    return {};
}

// The value for io_type must stay first in params, as its placeholder comes first. Each further
// condition brings its text and values together, which keeps the two in step.
ListQuery InvoiceService::ListQueryOf(const InvoiceFilter &f)
{
    ListQuery q;
    q.sql = QStringLiteral(
        "SELECT id, io_type, get_year, get_month, set_date, client_id, client_name, address, telephone, taxno, "
        "invoice_type, invoice_word, invoice_no, bill_money, tax_rate, tax_money, register_date, register_user, "
        "rel_type, rel_billid, rel_billno, summary, state, CASE state WHEN '0' THEN '空白' WHEN '1' THEN '已使用' "
        "WHEN '2' THEN '已作废' END AS state_name, note FROM invoiceinfo WHERE io_type = ?");
    q.params = {f.ioType};
    SqlCondition extra;
    // The upper bound is midnight after the last day, excluded: from the 1st to the 31st also
    // finds a time late on the 31st. Rows with a NULL set_date match neither comparison and drop
    // out.
    if (f.byIssueDate || f.ioType == Invoice::kPurchase)
        extra = extra && SqlCondition{QStringLiteral("set_date >= ? AND set_date < ?"),
                                      {f.from.startOfDay(), f.to.addDays(1).startOfDay()}};
    if (!f.clientName.trimmed().isEmpty())
        extra = extra && LikeContains(QStringLiteral("client_name"), f.clientName.trimmed());
    if (f.getYear > 0)
        extra = extra && SqlCondition{QStringLiteral("get_year = ?"), {f.getYear}};
    if (f.getMonth > 0)
        extra = extra && SqlCondition{QStringLiteral("get_month = ?"), {f.getMonth}};
    if (!f.invoiceType.isEmpty())
        extra = extra && SqlCondition{QStringLiteral("invoice_type = ?"), {f.invoiceType}};
    if (!f.state.isEmpty())
        extra = extra && SqlCondition{QStringLiteral("state = ?"), {f.state}};
    // The parentheses keep the added filters one operand, so an OR within them could not reach
    // past the io_type condition.
    if (!extra.isEmpty()) {
        q.sql += QStringLiteral(" AND (") + extra.sql + u')';
        q.params += extra.params;
    }
    q.orderBy = QStringLiteral("id");
    return q;
}

PrintTable InvoiceService::printRecord(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT * FROM invoiceinfo WHERE id = ?"), {id});
    PrintTable t = PrintTable::fromQuery(q, {QStringLiteral("bill_money"), QStringLiteral("tax_money")});
    // The two derived texts need a row 0 to read from; for an unknown id the table is returned
    // without rows.
    if (!t.rows.isEmpty()) {
        t.set(QStringLiteral("state_name"), Invoice::StateWord(t.value(0, QStringLiteral("state")).toString().trimmed()));
        t.set(QStringLiteral("tax_rate_text"), TaxRate::fromDb(t.value(0, QStringLiteral("tax_rate"))).toString());
    }
    return t;
}
