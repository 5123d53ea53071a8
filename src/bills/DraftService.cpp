/*
 * Registers acceptance drafts, records the one disposal that ends their holding, and builds their
 * list query and print data. A held draft is inserted or updated by save; dispose then writes the
 * counterparty, amount and new state together. Both work on a copy and hand it back only on
 * success, so a refusal leaves the caller's draft as it was. Updates are conditional on the state
 * through BillState, and a row that has moved on gives the stale message. The mode's digit ties
 * the parts together: it is the state code a disposal leaves and selects its texts.
 */
#include "DraftService.h"

#include "BillState.h"
#include "data/LoggedRows.h"
#include "data/Identifiers.h"
#include "data/RowWriter.h"
#include "framework/SqlLike.h"

#include <QSqlQuery>

namespace {
// The position is the state code, so the order must not change. stateWordOf spells out the same
// four words in SQL; the two must be kept alike.
const char *const kStateWords[] = {"持有中", "已转让", "已托收", "已贴现"};

// The word of the state column as an expression of a statement.
QString stateWordOf(const QString &column)
{
    // There is no ELSE branch, so a code outside 0 to 3 gives NULL instead of a word. The column
    // name is pasted into the statement, so it must come from code and not from input.
    return QStringLiteral("CASE %1 WHEN '0' THEN '持有中' WHEN '1' THEN '已转让' "
                          "WHEN '2' THEN '已托收' WHEN '3' THEN '已贴现' END").arg(column);
}

// Paired by position with draftValues: twelve columns, twelve values. The state is left out, so
// editing a draft cannot change it; only the insert adds it.
const QStringList kDraftColumns = {
    QStringLiteral("bill_no"),     QStringLiteral("accept_bank"),   QStringLiteral("hold_user"),
    QStringLiteral("create_user"), QStringLiteral("receive_user"),  QStringLiteral("endorse_user"),
    QStringLiteral("create_date"), QStringLiteral("expire_date"),   QStringLiteral("create_money"),
    QStringLiteral("register_date"), QStringLiteral("register_user"), QStringLiteral("summary")};

// Paired by position with the values built in dispose. The state belongs to the list, so the
// details of a disposal and its state change in one statement.
const QStringList kDisposalColumns = {QStringLiteral("accept_user"), QStringLiteral("accept_date"),
                                      QStringLiteral("accept_money"), QStringLiteral("handleuser"),
                                      QStringLiteral("note"), QStringLiteral("state")};

// A null QVariant is bound as NULL, so an absent date is stored as no date.
QVariant dateOrNull(QDate d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariantList draftValues(const Draft &d)
{
    return {d.billNo, d.acceptBank, d.holdUser, d.createUser, d.receiveUser, d.endorseUser, dateOrNull(d.createDate),
            dateOrNull(d.expireDate), QVariant::fromValue(d.createMoney), dateOrNull(d.registerDate), d.registerUser,
            d.summary};
}

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The disposal texts by mode: counterparty, handler, amount, excess question, saved, failed.
struct DisposalTexts {
    // The table in textsOf fills these six fields by position, so reordering them would swap
    // messages without a compile error.
    const char *counterparty;
    const char *handler;
    const char *amount;
    const char *excess;
    const char *saved;
    const char *failed;
};

const DisposalTexts &textsOf(DraftMode mode)
{
    static const DisposalTexts texts[] = {
        {"请填写被背书人（受让人），否则无法保存汇票转让数据！", "请填写经手人，否则无法保存汇票转让数据！",
         "转让金额不能为零，否则无法保存汇票转让数据！", "转让金额大于票面金额，是否继续转让汇票？",
         "汇票转让数据保存成功！", "保存汇票转让数据失败，请检查数据是否完整！"},
        {"请填写或选择受托银行，否则无法保存汇票托收数据！", "请填写经手人，否则无法保存汇票托收数据！",
         "托收金额不能为零，否则无法保存汇票托收数据！", "托收金额大于票面金额，是否继续托收汇票？",
         "汇票托收数据保存成功！", "保存汇票托收数据失败，请检查数据是否完整！"},
        {"请填写或选择付款人，否则无法保存汇票贴现数据！", "请填写经手人，否则无法保存汇票贴现数据！",
         "贴现金额不能为零，否则无法保存汇票贴现数据！", "贴现金额大于票面金额，是否继续贴现汇票？",
         "汇票贴现数据保存成功！", "保存汇票贴现数据失败，请检查数据是否完整！"},
    };
    // Rows start at Transfer, hence the minus one: Transfer is 1 and reads row 0, Discount is 3
    // and reads row 2. Register has no row and would index -1. The assertion vanishes in release
    // builds, so callers must sort that mode out first.
    Q_ASSERT(mode != DraftMode::Register);
    return texts[int(mode) - 1];
}

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

QString Draft::StateWord(const QString &code)
{
    bool ok = false;
    const int i = code.toInt(&ok);
    // The length test turns away texts that toInt would accept, such as "01" or "+1": a code is
    // exactly one digit.
    return ok && i >= 0 && i < 4 && code.size() == 1 ? u8(kStateWords[i]) : QString();
}

// The reverse of StateWord, matching the whole word; an unknown word gives a null text.
QString Draft::StateCodeOfWord(const QString &word)
{
    for (int i = 0; i < 4; ++i)
        if (word == u8(kStateWords[i]))
            return QString::number(i);
    return QString();
}

Draft DraftService::newDraft()
{
    Draft d;
    const QDate today = db_.ServerNow().date();
    // All three dates start as the server's today. CheckDraft wants the due date after the issue
    // date, so a new draft cannot be saved until one of them is changed. The id stays empty, which
    // is how save knows to insert.
    d.createDate = d.expireDate = d.registerDate = today;
    return d;
}

std::optional<Draft> DraftService::load(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id, bill_no, accept_bank, hold_user, create_user, receive_user, "
                                          "endorse_user, create_date, expire_date, create_money, register_date, "
                                          "register_user, summary, accept_user, accept_date, accept_money, handleuser, "
                                          "note, state FROM draft WHERE id = ?"),
                           {id});
    if (!q.next())
        return std::nullopt;
    Draft d;
    // Values are read by their position in the SELECT, so a column added in the middle shifts all
    // the numbers after it.
    d.id = q.value(0).toString();
    d.billNo = q.value(1).toString();
    d.acceptBank = q.value(2).toString();
    d.holdUser = q.value(3).toString();
    d.createUser = q.value(4).toString();
    d.receiveUser = q.value(5).toString();
    d.endorseUser = q.value(6).toString();
    d.createDate = Database::toDate(q.value(7));
    d.expireDate = Database::toDate(q.value(8));
    d.createMoney = Money::fromDb(q.value(9));
    d.registerDate = Database::toDate(q.value(10));
    d.registerUser = q.value(11).toString();
    d.summary = q.value(12).toString();
    d.acceptUser = q.value(13).toString();
    d.acceptDate = Database::toDate(q.value(14));
    d.acceptMoney = Money::fromDb(q.value(15));
    d.handleuser = q.value(16).toString();
    d.note = q.value(17).toString();
    d.state = q.value(18).toString();
    return d;
}

QString DraftService::stateOf(const QString &id)
{
    return StoredBillState(db_, BillTable::Draft, id);
}

// Stops at the first failure and names the input concerned. The amount is tested for zero before
// its fractions and its limit, so an empty amount gets the request to fill it in.
DraftService::Result DraftService::CheckDraft(const Draft &d)
{
    if (blank(d.billNo))
        return {Input::BillNo, QStringLiteral("请填写汇票编号，否则无法保存汇票数据！")};
    if (blank(d.holdUser))
        return {Input::HoldUser, QStringLiteral("请填写原持票人，否则无法保存汇票数据！")};
    if (blank(d.createUser))
        return {Input::CreateUser, QStringLiteral("请填写出票人，否则无法保存汇票数据！")};
    if (d.createMoney.isZero())
        return {Input::CreateMoney, QStringLiteral("出票金额不能为零，请填写！")};
    if (!d.createMoney.isWholeFen())
        return {Input::CreateMoney, QStringLiteral("出票金额只能精确到分（最多两位小数），请修改！")};
    if (!d.createMoney.isWithinAmountLimit())
        return {Input::CreateMoney, Money::amountLimitMessage()};
    // Every list selects by issue date and warns by due date: neither may be missing.
    if (!d.createDate.isValid())
        return {Input::CreateDate, QStringLiteral("请填写出票日期，否则无法保存汇票数据！")};
    if (!d.expireDate.isValid())
        return {Input::ExpireDate, QStringLiteral("请填写到期日期，否则无法保存汇票数据！")};
    // Both dates are known to be valid here. A draft due on its day of issue is refused as well,
    // because the comparison includes equality.
    if (d.createDate >= d.expireDate)
        return {Input::ExpireDate, QStringLiteral("到期日期必须在出票日期之后，一般最长不超过6个月！")};
    return {};
}

// An empty id means a new draft, otherwise the stored row is updated, and only while it is still
// held. The new key and state go into the copy, so d does not get an id for a row that was never
// committed.
DraftService::Result DraftService::save(Draft &d)
{
    const Result check = CheckDraft(d);
    if (!check.ok())
        return check;
    Transaction tx(db_);
    Draft next = d;
    if (next.id.isEmpty()) {
        next.id = NewId(db_, QStringLiteral("Draft"));
        next.state = Draft::kHeld;
        // The insert keeps its own log because InsertRow is called directly here; on the other
        // branch UpdateBillInState does the logging.
        LoggedRows logged(db_, QStringLiteral("draft"));
        logged.watch(next.id);
        InsertRow(db_, QStringLiteral("draft"), next.id, kDraftColumns + QStringList{QStringLiteral("state")},
                  draftValues(next) + QVariantList{next.state});
        logged.log();
    } else if (!UpdateBillInState(db_, BillTable::Draft, next.id, {Draft::kHeld}, kDraftColumns, draftValues(next))) {
        return {Input::None, StaleText(), true};
    }
    tx.commit();
    d = next;
    return {};
}

// Register is passed on to CheckDraft, so one call serves all four modes and textsOf is never
// asked for texts it lacks. An amount above the face value is not refused here; ExcessQuestion
// supplies the question to put to the operator.
DraftService::Result DraftService::CheckDisposal(const Draft &d, DraftMode mode)
{
    if (mode == DraftMode::Register)
        return CheckDraft(d);
    const DisposalTexts &t = textsOf(mode);
    if (blank(d.acceptUser))
        return {Input::AcceptUser, u8(t.counterparty)};
    if (blank(d.handleuser))
        return {Input::HandleUser, u8(t.handler)};
    if (d.acceptMoney.isZero())
        return {Input::AcceptMoney, u8(t.amount)};
    if (!d.acceptMoney.isWholeFen())
        return {Input::AcceptMoney, QStringLiteral("金额只能精确到分（最多两位小数），请修改！")};
    if (!d.acceptMoney.isWithinAmountLimit())
        return {Input::AcceptMoney, Money::amountLimitMessage()};
    return {};
}

QString DraftService::ExcessQuestion(DraftMode mode)
{
    return u8(textsOf(mode).excess);
}

// Takes the state the operator saw as an argument and does not look at d.state. Collecting a held
// draft, for example, checks Collection against "0", then writes state "2" where the row still has
// "0". If it was transferred meanwhile, no row matches and the stale result comes back.
DraftService::Result DraftService::dispose(Draft &d, DraftMode mode, const QString &expectedState)
{
    Q_ASSERT(mode != DraftMode::Register);
    const Result check = CheckDisposal(d, mode);
    if (!check.ok())
        return check;
    const QString refusal = Refusal(CommandOf(mode), expectedState);
    if (!refusal.isEmpty())
        return {Input::None, refusal};
    Draft next = d;
    next.state = ModeDigit(mode);
    const QVariantList values = {next.acceptUser, dateOrNull(next.acceptDate), QVariant::fromValue(next.acceptMoney),
                                 next.handleuser, next.note, next.state};
    // A draft without an id has no row to dispose of; the short circuit answers it as stale
    // without touching the database.
    if (next.id.isEmpty()
        || !UpdateBillInState(db_, BillTable::Draft, next.id, {expectedState}, kDisposalColumns, values))
        return {Input::None, StaleText(), true};
    d = next;
    return {};
}

void DraftService::remove(const QString &id)
{
    Transaction tx(db_);
    LoggedRows logged(db_, QStringLiteral("draft"));
    // The row is watched before it disappears and logged afterwards, in the same transaction. An
    // id that no longer exists deletes nothing and raises no error here.
    logged.watch(id);
    db_.exec(QStringLiteral("DELETE FROM draft WHERE id = ?"), {id});
    logged.log();
    tx.commit();
}

// Each disposal is refused after either of the other two but not after itself, so a transferred
// draft may have its transfer saved again with corrected details. Edit is refused after all three.
// An unknown code passes.
QString DraftService::Refusal(DraftCommand command, const QString &state)
{
    // The texts speak of "支票" as the register has always shown them.
    switch (command) {
    case DraftCommand::Edit:
        if (state == Draft::kTransferred)
            return QStringLiteral("当前支票已转让，不允许再修改！");
        if (state == Draft::kCollected)
            return QStringLiteral("当前支票已托收，不允许再修改！");
        if (state == Draft::kDiscounted)
            return QStringLiteral("当前支票已贴现，不允许再修改！");
        break;
    case DraftCommand::Transfer:
        if (state == Draft::kCollected)
            return QStringLiteral("当前支票已托收，不允许再转让！");
        if (state == Draft::kDiscounted)
            return QStringLiteral("当前支票已贴现，不允许再转让！");
        break;
    case DraftCommand::Collection:
        if (state == Draft::kTransferred)
            return QStringLiteral("当前支票已转让，不允许再托收！");
        if (state == Draft::kDiscounted)
            return QStringLiteral("当前支票已贴现，不允许再托收！");
        break;
    case DraftCommand::Discount:
        if (state == Draft::kTransferred)
            return QStringLiteral("当前支票已转让，不允许再贴现！");
        if (state == Draft::kCollected)
            return QStringLiteral("当前支票已托收，不允许再贴现！");
        break;
    }
    return QString();
}

DraftCommand DraftService::CommandOf(DraftMode mode)
{
    switch (mode) {
    case DraftMode::Transfer: return DraftCommand::Transfer;
    case DraftMode::Collection: return DraftCommand::Collection;
    case DraftMode::Discount: return DraftCommand::Discount;
    case DraftMode::Register: break;
    }
    // Register has no command of its own: saving the draft's own data counts as Edit.
    return DraftCommand::Edit;
}

QString DraftService::SavedText(DraftMode mode)
{
    // Register must be answered before textsOf is called, which has no texts for it.
    return mode == DraftMode::Register ? QStringLiteral("汇票保存成功！") : u8(textsOf(mode).saved);
}

QString DraftService::FailedText(DraftMode mode)
{
    return mode == DraftMode::Register ? QStringLiteral("保存汇票数据失败！") : u8(textsOf(mode).failed);
}

QString DraftService::StaleText()
{
    return StaleBillMessage(BillTable::Draft);
}

ListQuery DraftService::ListQueryOf(const DraftFilter &filter, QDate today)
{
    ListQuery q;
    // The word takes the name state in the result and the raw code moves to state_code. The filter
    // on state further down still compares the code, because a WHERE clause sees the table's
    // column and not the alias.
    q.sql = QStringLiteral("SELECT id, bill_no, create_date, expire_date, hold_user, create_money, create_user, "
                           "accept_bank, receive_user, endorse_user, register_date, register_user, summary, "
                           "accept_user, accept_date, accept_money, handleuser, rel_id, %1 AS state, "
                           "state AS state_code, note FROM draft WHERE create_date >= ? AND create_date < ?")
                .arg(stateWordOf(QStringLiteral("state")));
    // Parameters are positional, so each filter below must append its SQL and its values together.
    // The end is midnight after the last day, which keeps that whole day in.
    q.params = {filter.from.startOfDay(), filter.to.addDays(1).startOfDay()};
    if (filter.dueWithinDays) {
        // Whole days from today to the due date at most N: due before the start of day N + 1.
        q.sql += QStringLiteral(" AND expire_date < ?");
        // With N = 7 on the 10th the bound is the start of the 18th, so drafts due up to the 17th
        // are listed. There is no lower bound, so overdue ones are listed too. Widening to qint64
        // before adding 1 keeps the largest int from overflowing.
        q.params << today.addDays(qint64(*filter.dueWithinDays) + 1).startOfDay();
    }
    if (!blank(filter.billNo)) {
        const SqlCondition like = LikeContains(QStringLiteral("bill_no"), filter.billNo.trimmed());
        q.sql += QStringLiteral(" AND ") + like.sql;
        q.params += like.params;
    }
    if (!filter.state.isEmpty()) {
        q.sql += QStringLiteral(" AND state = ?");
        q.params << filter.state;
    }
    // Newest registrations come first; the id settles the order within one day.
    q.orderBy = QStringLiteral("register_date DESC, id DESC");
    return q;
}

PrintTable DraftService::printRecord(const QString &id)
{
    // Takes every column of the row and adds the state as a word, while the code stays available
    // under its own name.
    QSqlQuery q = db_.exec(QStringLiteral("SELECT d.*, %1 AS state_name FROM draft d WHERE d.id = ?")
                               .arg(stateWordOf(QStringLiteral("d.state"))),
                           {id});
    return PrintTable::fromQuery(q, {QStringLiteral("create_money"), QStringLiteral("accept_money")});
}

// Names to choose from, not a restriction: neither CheckDraft nor CheckDisposal compares a bank
// with this list.
QStringList DraftService::BankNames()
{
    return {QStringLiteral("中国工商银行"), QStringLiteral("中国建设银行"), QStringLiteral("中国农业银行"),
            QStringLiteral("中国银行"),     QStringLiteral("招商银行"),     QStringLiteral("交通银行"),
            QStringLiteral("民生银行"),     QStringLiteral("上海浦东发展银行"), QStringLiteral("广东发展银行"),
            QStringLiteral("深圳发展银行"), QStringLiteral("国家开发银行"), QStringLiteral("华夏银行")};
}
