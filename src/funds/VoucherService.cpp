/*
 * Turns vouchers into rows of charge_inout and back, and guards each change to them with field,
 * period, audit and reconciliation checks. save(), saveNew() and remove() share one pattern: open
 * a transaction, take the locks, read and check, write the row, repair the running balances, log
 * the change, commit. A refusal returns before the commit, so nothing written up to then is kept.
 * end_money and io_type are not written with the other columns but come from the balance
 * functions, which therefore have to run in the same transaction as the row. Auditing goes through
 * one shared UPDATE that moves vouchers from state 1 to state 2.
 */
#include "VoucherService.h"

#include "AccountPeriod.h"
#include "data/ChangeLog.h"
#include "data/FieldWidths.h"
#include "data/FormNames.h"
#include "data/Identifiers.h"
#include "data/Numbering.h"
#include "data/RowLocks.h"
#include "data/RowWriter.h"
#include "receivables/SettlementService.h"

#include <QSqlRecord>

#include <map>

namespace {

// Paired by position with valuesOf(): 27 names here, 27 values there. A column added, dropped or
// moved in one list must change in the other at the same place, or values land in the wrong
// columns without any error from the compiler. end_money and io_type are left out because the
// balance chain writes them, and check_date, check_user and check_id because a save must not touch
// them.
const QStringList kColumns = {
    QStringLiteral("bill_no"), QStringLiteral("bank_id"), QStringLiteral("outbank_id"), QStringLiteral("inout_date"),
    QStringLiteral("voucher_word"), QStringLiteral("voucher_no"), QStringLiteral("summary"), QStringLiteral("charge_type"),
    QStringLiteral("in_money"), QStringLiteral("out_money"), QStringLiteral("inout_money"), QStringLiteral("derate_money"),
    QStringLiteral("ought_money"), QStringLiteral("subject"), QStringLiteral("project"), QStringLiteral("pay_type"),
    QStringLiteral("pay_source"), QStringLiteral("invoice_no"), QStringLiteral("client_id"), QStringLiteral("client_name"),
    QStringLiteral("busiuser_id"), QStringLiteral("dept_id"), QStringLiteral("handleuser_id"), QStringLiteral("handledate"),
    QStringLiteral("state"), QStringLiteral("check_state"), QStringLiteral("note")};

// The voucher's values in the order of kColumns. The INSERT, the stamped UPDATE, the length check
// and the change log all rely on that order.
QVariantList valuesOf(const Voucher &v)
{
    return {v.billNo, v.bankId, v.outBankId, MomentOrNull(v.inoutDate), v.voucherWord, v.voucherNo, v.summary,
            v.chargeType, QVariant::fromValue(v.inMoney), QVariant::fromValue(v.outMoney),
            QVariant::fromValue(v.inoutMoney), QVariant::fromValue(v.derateMoney), QVariant::fromValue(v.oughtMoney),
            v.subject, v.project, v.payType, v.paySource, v.invoiceNo, v.clientId, v.clientName, v.busiuserId,
            v.deptId, v.handleuserId, MomentOrNull(v.handleDate), v.state, v.checkState, v.note};
}

const QString kTable = QStringLiteral("charge_inout");

// Identifies the voucher in the change log by account, word and number; AuditVouchers builds the
// same triple from its RETURNING columns.
BusinessKey keyOf(const Voucher &v)
{
    return {v.bankId, v.voucherWord, v.voucherNo};
}


// The query must already stand on a row and select every column named here. Columns are found by
// name, so their order in the table does not matter, but a missing one yields an empty value
// rather than an error.
Voucher fromRecord(const QSqlQuery &q)
{
    const QSqlRecord r = q.record();
    auto s = [&](const char *c) { return q.value(r.indexOf(QLatin1String(c))).toString(); };
    auto m = [&](const char *c) { return Money::fromDb(q.value(r.indexOf(QLatin1String(c)))); };
    auto d = [&](const char *c) { return Database::toDateTime(q.value(r.indexOf(QLatin1String(c)))); };
    Voucher v;
    v.id = s("id");
    v.billNo = s("bill_no");
    v.bankId = s("bank_id");
    v.outBankId = s("outbank_id");
    v.inoutDate = d("inout_date");
    v.voucherWord = s("voucher_word");
    v.voucherNo = s("voucher_no");
    v.summary = s("summary");
    v.chargeType = s("charge_type");
    v.inMoney = m("in_money");
    v.outMoney = m("out_money");
    v.endMoney = m("end_money");
    v.ioType = s("io_type");
    v.inoutMoney = m("inout_money");
    v.derateMoney = m("derate_money");
    v.oughtMoney = m("ought_money");
    v.subject = s("subject");
    v.project = s("project");
    v.payType = s("pay_type");
    v.paySource = s("pay_source");
    v.invoiceNo = s("invoice_no");
    v.clientId = s("client_id");
    v.clientName = s("client_name");
    v.busiuserId = s("busiuser_id");
    v.deptId = s("dept_id");
    v.handleuserId = s("handleuser_id");
    v.handleDate = d("handledate");
    v.state = s("state");
    v.checkState = s("check_state");
    v.checkDate = d("check_date");
    v.checkUser = s("check_user");
    v.checkId = s("check_id");
    v.note = s("note");
    // The stamp save() and remove() compare to notice that a row changed after the window read it.
    v.rowVersion = RowVersionOf(q.value(r.indexOf(QLatin1String("row_version"))));
    return v;
}

} // namespace

// Rows at the moment itself are not counted, only earlier ones.
Money GetAccountBalance(Database &db, const QString &accountId, const QDateTime &moment)
{
    return BalanceBefore(db, Ledger::Vouchers, accountId, moment);
}

// Opens no transaction of its own; saveNew() calls it inside the one that inserted the rows.
void RecalcRunningBalances(Database &db, const QString &accountId, const QDateTime &moment)
{
    RecalcBalancesFrom(db, Ledger::Vouchers, accountId, moment);
}

std::optional<BalanceMismatch> VerifyRunningBalances(Database &db, const QString &accountId)
{
    return VerifyBalances(db, Ledger::Vouchers, accountId);
}

// Prepares a voucher in memory only: id stays empty and state "0", so isSaved() is false until a
// save. Both dates come from the server's clock, so workstations with different clocks agree. The
// voucher number is not drawn here, since it depends on the account and month.
Voucher VoucherService::newVoucher(const QString &operatorId)
{
    Voucher v;
    const QDateTime now = db_.ServerNow();
    v.inoutDate = now;
    v.handleDate = now;
    v.handleuserId = operatorId;
    v.busiuserId = operatorId;
    // Only a call outside any transaction may swallow the failure. Within a caller's transaction
    // it is thrown on, so the caller does not carry on as if the numbering had worked.
    try {
        v.billNo = NewBillNo(db_, NumberedTable::ChargeInout, {}, FormName::VoucherNumbering);
    } catch (const DbError &) {
        // A set busy with another writer: the number stays empty, as with no
        // numbering rule, and the voucher window still opens.
        if (db_.transactionDepth() > 0)
            throw;
    }
    return v;
}

// Takes no lock itself. save() and remove() lock the row first and load it afterwards, so what
// they read cannot change before they commit.
std::optional<Voucher> VoucherService::load(const QString &id)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT * FROM charge_inout WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return fromRecord(q);
}

// Only the year and month of the moment count: 17 March 2024 asks for the account's next number in
// 2024, 3. voucherNoTaken() looks for clashes over the same span.
QString VoucherService::nextVoucherNo(const QString &accountId, const QDateTime &moment)
{
    return NewVoucherNo(db_, accountId, moment.date().year(), moment.date().month());
}

// What the balance would be right after this voucher, without storing anything: 1000.00 before the
// moment and a payment of 200.00 give 800.00. Zero while the account or date is still missing.
Money VoucherService::previewBalance(const Voucher &v)
{
    if (v.bankId.isEmpty() || !v.inoutDate.isValid())
        return Money();
    return GetAccountBalance(db_, v.bankId, v.inoutDate) + v.inMoney - v.outMoney;
}

namespace {
// Only the start of the current period is a limit. With a period of 1 to 31 March, a voucher of 28
// February is refused, while one at the very start of 1 March or one in April passes. The end date
// appears in the message only.
VoucherCheck periodCheck(const QString &bankName, const AccountPeriod &period, const QDateTime &when)
{
    if (when >= period.range.startMoment())
        return {};
    // The month is padded to two digits, so year 2024 and month 3 read 202403.
    const QString text = QStringLiteral("账户：%1 的当前帐期为第%2%3期（%4 ~ %5）\n\n您录入的发生日期小于帐期的起始日期，请修改后再保存！")
                             .arg(bankName)
                             .arg(period.year)
                             .arg(period.month, 2, 10, QLatin1Char('0'))
                             .arg(Database::toDbText(period.range.start), Database::toDbText(period.range.end));
    return VoucherCheck::fail(VoucherInput::Date, text, VoucherCheck::Show::WarningBox,
                              QStringLiteral("发生日期小于当前帐期的起始日期"));
}

// Used both when no account is chosen and when the chosen one no longer exists in bankinfo.
const QString kNoAccount = QStringLiteral("请选择账户，否则无法保存凭证！");
// A reconciled voucher is settled against the bank; untick it first.
const QString kTickedNoEdit = QStringLiteral("当前凭证已勾对（已对账），无法进行修改！如需修改请先取消勾对。");
const QString kChangedElsewhere = QStringLiteral("该凭证已被其他操作员修改，请刷新后重试。");
const QString kDeletedElsewhere = QStringLiteral("该凭证已被其他操作员删除，无法保存！");
const QString kTickedNoDelete = QStringLiteral("当前凭证已勾对（已对账），无法进行删除！如需删除请先取消勾对。");
} // namespace

// Needs no database and reports the first failure only. Account and date must stay the first two
// tests: check() and saveNew() let just these two go ahead of the period check and hold back the
// others until after it.
VoucherCheck VoucherService::checkFields(const Voucher &v, bool bankLayout)
{
    using In = VoucherInput;
    if (v.bankId.trimmed().isEmpty())
        return VoucherCheck::fail(In::Account, kNoAccount);
    if (!v.inoutDate.isValid())
        return VoucherCheck::fail(In::Date, QStringLiteral("请填写发生日期，否则无法保存凭证！"));
    // (the period check comes here; it needs the database)
    if (v.voucherWord.trimmed().isEmpty())
        return VoucherCheck::fail(In::VoucherWord, QStringLiteral("请填写或选择凭证字，否则无法保存凭证！"));
    if (v.voucherNo.trimmed().isEmpty())
        return VoucherCheck::fail(In::VoucherNo, QStringLiteral("请填写凭证号，否则无法保存凭证！"));
    if (v.summary.trimmed().isEmpty())
        return VoucherCheck::fail(In::Summary, QStringLiteral("请填写或选择凭证摘要，否则无法保存凭证！"));
    if (v.chargeType.trimmed().isEmpty())
        return VoucherCheck::fail(In::Subject, QStringLiteral("请填写或选择对方科目，否则无法保存凭证！"));
    if (bankLayout && v.payType.trimmed().isEmpty())
        return VoucherCheck::fail(In::PayType, QStringLiteral("请填写或选择结算方式，否则无法保存凭证！"));
    if (v.busiuserId.trimmed().isEmpty())
        return VoucherCheck::fail(In::Handler, QStringLiteral("请选择经手人，否则无法保存凭证！"));
    // Together with the next test this leaves exactly one amount non-zero, so in plus out is the
    // voucher's amount elsewhere. The sign is not tested here: a receipt of -500.00, as a red
    // reversal has, gets past both.
    if (v.inMoney.isZero() && v.outMoney.isZero())
        return VoucherCheck::fail(In::Amount, QStringLiteral("借方金额和贷方金额不能同时都为零，请录入后再保存凭证！"),
                                  VoucherCheck::Show::InfoNotice);
    if (!v.inMoney.isZero() && !v.outMoney.isZero())
        return VoucherCheck::fail(In::Amount, QStringLiteral("借方金额和贷方金额不能同时都有数值，请调整后再保存凭证！"),
                                  VoucherCheck::Show::InfoNotice);
    // 12.34 passes, 12.345 is refused.
    if (!v.inMoney.isWholeFen() || !v.outMoney.isWholeFen())
        return VoucherCheck::fail(In::Amount, QStringLiteral("金额只能精确到分（最多两位小数），请修改后再保存凭证！"),
                                  VoucherCheck::Show::InfoNotice);
    if (!v.inMoney.isWithinAmountLimit() || !v.outMoney.isWithinAmountLimit())
        return VoucherCheck::fail(In::Amount, Money::amountLimitMessage(), VoucherCheck::Show::InfoNotice);
    QString tooLongColumn;
    // Measures the values exactly as they would be stored. Only a too long summary points the
    // window at an input; for other columns the message stands alone.
    if (const QString tooLong = TextTooLong(QStringLiteral("charge_inout"), kColumns, valuesOf(v), &tooLongColumn);
        !tooLong.isEmpty())
        return VoucherCheck::fail(tooLongColumn == u"summary" ? In::Summary : In::None, tooLong,
                                  VoucherCheck::Show::WarningBox, QStringLiteral("提示信息"));
    return {};
}

// Tests the date as stored, not as edited, so that a voucher in a closed period can be neither
// moved out by save() nor deleted by remove(). A voucher without a valid date belongs to no period
// and passes.
VoucherCheck VoucherService::periodCheckOf(const Voucher &stored)
{
    if (!stored.inoutDate.isValid())
        return {};
    QSqlQuery acc = db_.exec(QStringLiteral("SELECT bank_name FROM bankinfo WHERE id = ?"), {stored.bankId});
    if (!acc.next())
        return {}; // an account that is gone has no period left to keep
    return periodCheck(acc.value(0).toString(), AccountPeriodRange(db_, stored.bankId), stored.inoutDate);
}

// Merges two sets of checks into one order: account, date, period, then the rest. A voucher with a
// closed date and no summary is told about the date first.
VoucherCheck VoucherService::check(const Voucher &v, bool bankLayout)
{
    const VoucherCheck fields = checkFields(v, bankLayout);
    // Account and date come before the period check; the rest after it.
    if (!fields.ok() && (fields.input == VoucherInput::Account || fields.input == VoucherInput::Date))
        return fields;
    QSqlQuery acc = db_.exec(QStringLiteral("SELECT bank_name FROM bankinfo WHERE id = ?"), {v.bankId});
    if (!acc.next())
        return VoucherCheck::fail(VoucherInput::Account, kNoAccount);
    const VoucherCheck period = periodCheck(acc.value(0).toString(), AccountPeriodRange(db_, v.bankId), v.inoutDate);
    // fields may still hold a failure found after the date test; it is reported only once the
    // period is in order.
    return period.ok() ? fields : period;
}

// Saves all vouchers or none. Returns -1 and an empty check on success, otherwise the index of the
// first voucher refused and the reason. Bill and voucher numbers are stored as the caller set
// them; unlike save(), nothing is renumbered here.
std::pair<int, VoucherCheck> VoucherService::saveNew(std::vector<Voucher> &vouchers, bool bankLayout)
{
    Transaction tx(db_);
    QStringList accountIds;
    for (const Voucher &v : vouchers)
        accountIds << v.bankId;
    // All accounts are locked in one call before any check, so the periods read below and the
    // balances rebuilt at the end belong to the same state of the books.
    LockFundAccounts(db_, accountIds);
    struct AccountInfo {
        QString name;
        AccountPeriod period;
        QDateTime earliest;
    };
    // Name and period are read once per account, however many vouchers share it.
    std::map<QString, AccountInfo> accounts;
    for (int i = 0; i < int(vouchers.size()); ++i) {
        const Voucher &v = vouchers[i];
        const VoucherCheck fields = checkFields(v, bankLayout);
        // Repeats the order of check() by hand, because calling that would query the account again
        // for each voucher.
        if (!fields.ok() && (fields.input == VoucherInput::Account || fields.input == VoucherInput::Date))
            return {i, fields};
        auto it = accounts.find(v.bankId);
        if (it == accounts.end()) {
            QSqlQuery acc = db_.exec(QStringLiteral("SELECT bank_name FROM bankinfo WHERE id = ?"), {v.bankId});
            if (!acc.next())
                return {i, VoucherCheck::fail(VoucherInput::Account, kNoAccount)};
            it = accounts.emplace(v.bankId, AccountInfo{acc.value(0).toString(), AccountPeriodRange(db_, v.bankId), v.inoutDate}).first;
        }
        const VoucherCheck period = periodCheck(it->second.name, it->second.period, v.inoutDate);
        if (!period.ok())
            return {i, period};
        if (!fields.ok())
            return {i, fields};
        // Vouchers of 5, 3 and 9 March on one account leave 3 March here, so a single
        // recalculation from that day covers all three.
        it->second.earliest = qMin(it->second.earliest, v.inoutDate);
    }

    // Ids are drawn only after every voucher has passed.
    const QStringList ids = NewIds(db_, QStringLiteral("Charge_Inout"), int(vouchers.size()));
    // One placeholder more than kColumns has names, for the id in front.
    Database::Prepared insert = db_.prepare(QStringLiteral("INSERT INTO charge_inout (id, %1) VALUES (%2)")
                                                .arg(kColumns.join(QStringLiteral(", ")), Placeholders(kColumns.size() + 1)));
    for (int i = 0; i < int(vouchers.size()); ++i) {
        Voucher &v = vouchers[i];
        v.id = ids[i];
        // A payment of 300.00 with 20.00 in derateMoney gives inoutMoney 300.00 and oughtMoney
        // 320.00. Values the caller put in these two fields are overwritten.
        v.inoutMoney = v.inMoney + v.outMoney;
        v.oughtMoney = v.inMoney + v.outMoney + v.derateMoney;
        // State 0 means never saved and 1 saved but unaudited; AuditVouchers picks up only 1.
        if (v.state.isEmpty() || v.state == u"0")
            v.state = QStringLiteral("1");
        insert.run(QVariantList{v.id} + valuesOf(v));
        LogChange(db_, kTable, v.id, keyOf(v), kColumns, {}, valuesOf(v));
    }
    // Has to follow the last insert: the new rows have no balance yet, and each account is
    // rewritten once from its earliest new moment.
    for (const auto &[id, info] : accounts)
        RecalcRunningBalances(db_, id, info.earliest);
    tx.commit();
    return {-1, {}};
}

// Searches the account's calendar month from its first day up to, but not including, the first of
// the next, so December runs to 1 January. The voucher word is not compared: the same number under
// another word counts as taken. The id test keeps a stored voucher from clashing with itself.
bool VoucherService::voucherNoTaken(const Voucher &v)
{
    const QDate first(v.inoutDate.date().year(), v.inoutDate.date().month(), 1);
    return db_.scalar(QStringLiteral("SELECT count(*) FROM charge_inout WHERE bank_id = ? AND voucher_no = ? "
                                     "AND inout_date >= ? AND inout_date < ? AND id <> ?"),
                      {v.bankId, v.voucherNo.trimmed(), first, first.addMonths(1), v.id}).toInt() > 0;
}

// Inserts or updates one voucher. The caller's voucher is changed only after the commit, so a
// refused save leaves it as the operator entered it. On success the result may carry a notice
// about numbers that had to change.
VoucherCheck VoucherService::save(Voucher &v, bool bankLayout)
{
    Transaction tx(db_);
    // Lock first, then read: what the checks and the chain repair see is what is stored now.
    std::optional<Voucher> stored;
    // A new voucher has no row to lock, so its account is locked instead. For an existing one the
    // account now chosen is passed along too, since a move changes the balances of both. If the
    // row is gone, stored stays empty.
    if (v.id.isEmpty())
        LockFundAccounts(db_, {v.bankId});
    else if (LockRowAndItsAccount(db_, QStringLiteral("charge_inout"), v.id, {v.bankId}))
        stored = load(v.id);
    auto refuse = [](const QString &text) {
        return VoucherCheck::fail(VoucherInput::None, text, VoucherCheck::Show::WarningBox, QStringLiteral("提示信息"));
    };
    // A voucher that has an id but state 0 is not refused here; it goes on as new and keeps its id
    // below.
    if (!stored && v.isSaved())
        return refuse(kDeletedElsewhere); // never bring back what another workstation deleted
    // Comes before the field checks: there is no point in correcting input on a copy that has to
    // be reloaded anyway.
    if (stored && stored->rowVersion != v.rowVersion)
        return VoucherCheck::fail(VoucherInput::None, kChangedElsewhere, VoucherCheck::Show::Stale, QStringLiteral("提示信息"));
    VoucherCheck failed = check(v, bankLayout);
    if (!failed.ok())
        return failed;
    // Judged by the stored row, as the state and tick in the passed voucher may differ from it.
    if (const QString refusal = stored ? EditRefusal(*stored) : QString(); !refusal.isEmpty())
        return refuse(refusal);
    if (stored) {
        // Leaving a closed period is as closed as entering one.
        if (const VoucherCheck left = periodCheckOf(*stored); !left.ok())
            return left;
        // check() has left only one of the two amounts non-zero, so their sum is the new amount to
        // hold against what the voucher already settles.
        if (const QString refusal = VoucherSettlementRefusal(SettledByVoucher(db_, stored->id), v.inMoney + v.outMoney);
            !refusal.isEmpty())
            return VoucherCheck::fail(VoucherInput::Amount, refusal, VoucherCheck::Show::WarningBox, QStringLiteral("提示信息"));
    }

    QString notice;
    // Everything from here on changes a copy, which replaces v at the very end.
    Voucher next = v;
    next.inoutMoney = next.inMoney + next.outMoney;
    next.oughtMoney = next.inMoney + next.outMoney + next.derateMoney;
    if (next.state.isEmpty() || next.state == u"0")
        next.state = QStringLiteral("1");
    if (next.checkState.isEmpty())
        next.checkState = QStringLiteral("0");

    // Only new vouchers are renumbered; an existing one keeps the number it is saved with.
    if (!stored && voucherNoTaken(next)) {
        // Another workstation took the number since it was drawn.
        const QString taken = next.voucherNo;
        next.voucherNo = nextVoucherNo(next.bankId, next.inoutDate);
        notice = QStringLiteral("凭证号%1已被其他凭证使用，已重新编号为%2").arg(taken, next.voucherNo);
    }

    if (!stored) {
        // The serial drawn when the window opened may have gone to another
        // workstation's voucher since; claimed under the numbering lock.
        const QString drawn = next.billNo;
        // Also claims a number when none was drawn; the operator is told only if a number already
        // shown was replaced.
        next.billNo = ClaimBillNo(db_, NumberedTable::ChargeInout, FormName::VoucherNumbering, drawn);
        if (!drawn.isEmpty() && next.billNo != drawn)
            notice += (notice.isEmpty() ? QString() : QStringLiteral("\n"))
                + QStringLiteral("流水号%1已被其他凭证使用，已重新编号为%2").arg(drawn, next.billNo);
        if (next.id.isEmpty())
            next.id = NewId(db_, QStringLiteral("Charge_Inout"));
        // The row must be stored before the chain is touched, because PlaceInChain writes the
        // balance into it.
        InsertRow(db_, QStringLiteral("charge_inout"), next.id, kColumns, valuesOf(next));
        next.rowVersion = 0;
    } else {
        next.rowVersion = UpdateStampedRow(db_, QStringLiteral("charge_inout"), next.id, stored->rowVersion, kColumns,
                                           valuesOf(next), kChangedElsewhere);
    }

    try {
        const LedgerPlace place{next.bankId, next.inoutDate, next.id};
        // Signed: a receipt raises the balance and a payment lowers it, so a payment of 80.00 is
        // -80.00.
        const Money amount = next.inMoney - next.outMoney;
        if (stored && stored->bankId == next.bankId && stored->inoutDate == next.inoutDate) {
            // Same place: the later rows move by the change of amount only.
            const Money before = stored->inMoney - stored->outMoney;
            // A receipt raised from 100.00 to 150.00 takes 100.00 off the later rows and then adds
            // 150.00, a net 50.00. The second call also gives the row its own new balance.
            RemoveFromChain(db_, Ledger::Vouchers, place, before);
            PlaceInChain(db_, Ledger::Vouchers, place, amount);
        } else {
            // A receipt of 100.00 moved from 5 to 2 March takes 100.00 off the rows after the 5th,
            // then adds it to the rows after the 2nd. Rows in between end 100.00 higher, those
            // after the 5th unchanged. With a change of account, each call works on its own
            // account's chain.
            if (stored)
                RemoveFromChain(db_, Ledger::Vouchers, {stored->bankId, stored->inoutDate, stored->id},
                                stored->inMoney - stored->outMoney);
            PlaceInChain(db_, Ledger::Vouchers, place, amount);
        }
    } catch (const BalanceOutOfRange &e) {
        // Leaves without a commit, so the row written above is dropped together with the shifted
        // balances.
        return VoucherCheck::fail(VoucherInput::Amount, e.message(), VoucherCheck::Show::WarningBox, QStringLiteral("提示信息"));
    }
    // An empty list of old values marks a new voucher in the log.
    LogChange(db_, kTable, next.id, keyOf(next), kColumns, stored ? valuesOf(*stored) : QVariantList(), valuesOf(next));

    // The chain wrote the balance in the database only; it is read back so that the caller's copy
    // shows it.
    QSqlQuery q = db_.exec(QStringLiteral("SELECT end_money, io_type FROM charge_inout WHERE id = ?"), {next.id});
    if (q.next()) {
        next.endMoney = Money::fromDb(q.value(0));
        next.ioType = q.value(1).toString();
    }
    tx.commit();
    v = next;
    VoucherCheck done;
    done.notice = notice;
    return done;
}

// Empty when editing is allowed. An audited voucher that is also ticked gets the audit message, as
// unticking alone would not make it editable.
QString VoucherService::EditRefusal(const Voucher &stored)
{
    if (stored.isAudited())
        return QStringLiteral("当前凭证已经审核，无法进行修改！");
    if (stored.isTicked())
        return kTickedNoEdit;
    return {};
}

QString VoucherService::DeleteRefusal(const Voucher &stored)
{
    if (stored.isAudited())
        return QStringLiteral("此凭证已经审核，无法进行删除操作！如有确有错误可进行红字冲销！");
    if (stored.isTicked())
        return kTickedNoDelete;
    return {};
}

// Returns an empty text on success, otherwise the reason. Without shownVersion the stale-copy test
// is skipped and whatever is stored now is deleted, provided the other checks pass.
QString VoucherService::remove(const QString &id, std::optional<int> shownVersion)
{
    Transaction tx(db_);
    std::optional<Voucher> v;
    if (LockRowAndItsAccount(db_, QStringLiteral("charge_inout"), id, {}))
        v = load(id);
    if (!v)
        return QStringLiteral("凭证不存在，可能已被删除！");
    if (shownVersion && *shownVersion != v->rowVersion)
        return kChangedElsewhere;
    if (const QString refusal = DeleteRefusal(*v); !refusal.isEmpty())
        return refusal;
    if (const VoucherCheck closed = periodCheckOf(*v); !closed.ok())
        return closed.message;
    // A voucher without a valid date has no place in the order, so there is nothing to shift back.
    if (v->inoutDate.isValid())
        RemoveFromChain(db_, Ledger::Vouchers, {v->bankId, v->inoutDate, v->id}, v->inMoney - v->outMoney);
    db_.exec(QStringLiteral("DELETE FROM charge_inout WHERE id = ?"), {id});
    // The values come from the copy loaded before the DELETE; empty new values mark the removal.
    LogChange(db_, kTable, id, keyOf(*v), kColumns, valuesOf(*v), {});
    db_.exec(QStringLiteral("DELETE FROM charge_inout_rel WHERE ci_id = ?"), {id});
    // The receivables and payables it settled are open again.
    UndoSettlementsOfVoucher(db_, id);
    // Attachments belong to the voucher; none outlive it.
    db_.exec(QStringLiteral("DELETE FROM filedata WHERE rel_id = ?"), {id});
    tx.commit();
    return {};
}

// Opens no transaction: the caller must hold one, so that the new states and their log entries are
// kept or dropped together. The condition goes into the SQL as text, so it must be fixed text with
// placeholders and the values must come through params.
int AuditVouchers(Database &db, const QString &condition, const QVariantList &params)
{
    // One statement audits the vouchers and names each one it changed: the
    // log records exactly those, even as other workstations write.
    static const QStringList state = {QStringLiteral("state")};
    // The brackets keep an OR inside the condition from reaching past the state test. Vouchers
    // already audited do not match, so a second run over the same range returns 0.
    QSqlQuery q = db.exec(QStringLiteral("UPDATE charge_inout SET state = '2' WHERE state = '1' AND (%1) "
                                         "RETURNING id, bank_id, voucher_word, voucher_no")
                              .arg(condition),
                          params);
    int changed = 0;
    while (q.next()) {
        LogChange(db, kTable, q.value(0).toString(), {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()},
                  state, {QStringLiteral("1")}, {QStringLiteral("2")});
        ++changed;
    }
    return changed;
}

// Returns 1 when the voucher was audited now, 0 when it does not exist or was not in state 1.
int VoucherService::audit(const QString &id)
{
    Transaction tx(db_);
    const int changed = AuditVouchers(db_, QStringLiteral("id = ?"), {id});
    tx.commit();
    return changed;
}

// Counts by the same account, state and range as auditRange(): from is included, to is not. For
// all of March, pass the start of 1 March and the start of 1 April.
int VoucherService::countUnaudited(const QString &accountId, const QDateTime &from, const QDateTime &to)
{
    return db_.scalar(QStringLiteral("SELECT count(id) FROM charge_inout WHERE state = '1' AND bank_id = ? "
                                     "AND inout_date >= ? AND inout_date < ?"),
                      {accountId, from, to}).toInt();
}

int VoucherService::auditRange(const QString &accountId, const QDateTime &from, const QDateTime &to)
{
    Transaction tx(db_);
    const int changed = AuditVouchers(db_, QStringLiteral("bank_id = ? AND inout_date >= ? AND inout_date < ?"), {accountId, from, to});
    tx.commit();
    return changed;
}
