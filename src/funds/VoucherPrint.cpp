/*
 * Builds the two tables for printing a voucher: its stored row, read by id, and a record of names
 * and amounts in capitals. The second is filled from the caller's names and Voucher, so its
 * amounts match the row only if that object matches what is stored.
 */
#include "VoucherPrint.h"

#include "core/MoneyToChinese.h"
#include "data/Database.h"

PrintTable VoucherPrintRow(Database &db, const QString &voucherId)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM charge_inout WHERE id = ?"), {voucherId});
    return PrintTable::fromQuery(q, {QStringLiteral("in_money"), QStringLiteral("out_money"), QStringLiteral("end_money"),
                                     QStringLiteral("inout_money"), QStringLiteral("derate_money"),
                                     QStringLiteral("ought_money")});
}

PrintTable VoucherPrintParams(const VoucherPrintNames &names, const Voucher &v)
{
    // Field sizes as the templates expect them.
    PrintTable t;
    t.single = true;
    t.set(QStringLiteral("BankName"), names.bankName.left(200));
    t.set(QStringLiteral("Handleuser"), names.maker.left(100));
    // left() shortens without notice: a handler name of 60 characters keeps its first 50.
    t.set(QStringLiteral("Busiuser"), names.handler.left(50));
    t.set(QStringLiteral("Deptuser"), names.dept.left(100));
    t.set(QStringLiteral("inMoneyBig"), MoneyToChinese(v.inMoney).left(100));
    t.set(QStringLiteral("outMoneyBig"), MoneyToChinese(v.outMoney).left(100));
    t.set(QStringLiteral("endMoneyBig"), MoneyToChinese(v.endMoney).left(100));
    return t;
}
