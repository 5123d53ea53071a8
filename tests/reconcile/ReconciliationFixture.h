#pragma once

#include "core/Money.h"
#include "data/Database.h"
#include "data/Identifiers.h"
#include "funds/RunningBalance.h"

#include <QDate>

// A March of one bank account, reconciled in early April, with each kind of
// outstanding item at 2024-03-31:
//
//   journal (opening 10,000.00)            statement (its own opening 10,000.00)
//   03-05 receipt 5,000.00  paired 04-03   03-06 credit 5,000.00 paired 04-03
//   03-10 payment 1,200.00  paired 03-20   03-12 debit  1,200.00 paired 03-20
//   03-25 receipt   600.00  ticked 04-02   03-26 credit   600.00 ticked 04-02 (both by hand)
//   03-28 receipt 3,000.00  paired 04-03   04-02 credit 3,000.00 paired 04-03
//   03-30 payment   800.00  (cheque out)   03-15 credit   260.00 (interest)
//   04-01 payment   100.00  (after)        03-31 debit     35.00 (fee)
//
// At the cut-off: journal 16,600.00, statement 14,625.00; 银行已收企业未收
// 860.00 (interest, and the line ticked after the cut-off), 银行已付企业未付
// 35.00, 企业已收银行未收 3,600.00 (the receipt the bank books in April, and
// the one ticked after the cut-off), 企业已付银行未付 800.00; both adjusted
// 17,425.00.
struct ReconciliationFixture {
    QString account;
    QString fee;        // the statement line of the bank's fee
    QString interest;   // the statement line of the interest
    QString lateLine;   // the statement line ticked by hand after the cut-off
    QString lateVoucher; // its voucher

    static QDate Cutoff() { return QDate(2024, 3, 31); }

    static ReconciliationFixture Build(Database &db, const QString &name = QStringLiteral("工行基本户"))
    {
        ReconciliationFixture f;
        f.account = NewId(db, QStringLiteral("BankInfo"));
        const QVariant opening = QVariant::fromValue(Money::fromCents(1000000));
        db.exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_date, begin_money, account_money, "
                               "account_year, account_month, account_name, opening_bank, bank_no) "
                               "VALUES (?, ?, '1', '1', ?, ?, ?, 2024, 4, '示例公司', '工商银行城南支行', '6222020200112233')"),
                {f.account, name, QDate(2024, 3, 1).startOfDay(), opening, opening});
        auto voucher = [&](QDate d, const char *in, const char *out, const char *summary, const char *number = "") {
            const QString id = NewId(db, QStringLiteral("Charge_Inout"));
            db.exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, in_money, out_money, summary, invoice_no, "
                                   "state, check_state) VALUES (?, ?, ?, ?, ?, ?, ?, '1', '0')"),
                    {id, f.account, d.startOfDay().addSecs(10 * 3600), QVariant::fromValue(money(in)),
                     QVariant::fromValue(money(out)), QString::fromUtf8(summary), QString::fromUtf8(number)});
            return id;
        };
        // Statement lines keep the bank's sides: in_money its debit, out_money its credit.
        auto line = [&](QDate d, const char *debit, const char *credit, const char *summary, const char *number = "") {
            const QString id = NewId(db, QStringLiteral("Check_Bank"));
            db.exec(QStringLiteral("INSERT INTO check_bank (id, bank_id, inout_date, in_money, out_money, summary, invoice_no, "
                                   "pay_type, state, check_state) VALUES (?, ?, ?, ?, ?, ?, ?, '网上银行', '1', '0')"),
                    {id, f.account, d.startOfDay(), QVariant::fromValue(money(debit)), QVariant::fromValue(money(credit)),
                     QString::fromUtf8(summary), QString::fromUtf8(number)});
            return id;
        };
        auto pair = [&](const QString &v, const QString &l, QDate when) {
            db.exec(QStringLiteral("UPDATE charge_inout SET check_state = '1', check_id = ?, check_date = ?, check_user = '出纳' "
                                   "WHERE id = ?"),
                    {l, when.startOfDay(), v});
            db.exec(QStringLiteral("UPDATE check_bank SET check_state = '1', check_id = ?, check_date = ?, check_user = '出纳' "
                                   "WHERE id = ?"),
                    {v, when.startOfDay(), l});
        };
        auto byHand = [&](const char *table, const QString &id, QDateTime when) {
            db.exec(QStringLiteral("UPDATE %1 SET check_state = '1', check_date = ?, check_user = '出纳' WHERE id = ?")
                        .arg(QLatin1String(table)),
                    {when, id});
        };
        const QDate april3(2024, 4, 3);
        pair(voucher(QDate(2024, 3, 5), "5000", "0", "收到货款", "TR0305"), line(QDate(2024, 3, 6), "0", "5000", "货款", "TR0305"), april3);
        pair(voucher(QDate(2024, 3, 10), "0", "1200", "支付材料款", "ZP101"), line(QDate(2024, 3, 12), "1200", "0", "支票", "ZP101"),
             QDate(2024, 3, 20));
        f.lateVoucher = voucher(QDate(2024, 3, 25), "600", "0", "收到押金");
        f.lateLine = line(QDate(2024, 3, 26), "0", "600", "押金");
        byHand("charge_inout", f.lateVoucher, QDateTime(QDate(2024, 4, 2), QTime(9, 30)));
        byHand("check_bank", f.lateLine, QDateTime(QDate(2024, 4, 2), QTime(9, 31)));
        pair(voucher(QDate(2024, 3, 28), "3000", "0", "收到服务费", "TR0328"), line(QDate(2024, 4, 2), "0", "3000", "服务费", "TR0328"),
             april3);
        voucher(QDate(2024, 3, 30), "0", "800", "支付运费", "ZP102");
        voucher(QDate(2024, 4, 1), "0", "100", "支付快递费");
        f.interest = line(QDate(2024, 3, 15), "0", "260", "结息");
        f.fee = line(QDate(2024, 3, 31), "35", "0", "手续费");
        RecalcBalancesFrom(db, Ledger::Vouchers, f.account, QDate(2024, 1, 1).startOfDay());
        RecalcBalancesFrom(db, Ledger::StatementLines, f.account, QDate(2024, 1, 1).startOfDay());
        return f;
    }

private:
    static Money money(const char *text) { return Money::parse(QString::fromLatin1(text)).value(); }
};
