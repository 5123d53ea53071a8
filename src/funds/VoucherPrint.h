#pragma once

#include "Voucher.h"
#include "print/PrintData.h"

class Database;

// What a printed voucher shows beside its row: the names the window shows.
struct VoucherPrintNames {
    QString bankName;
    QString maker;
    QString handler;
    QString dept;
};

// The voucher row as the print templates read it (money fields declared).
PrintTable VoucherPrintRow(Database &db, const QString &voucherId);
// The parameter record of a voucher print: names and amounts in capitals.
PrintTable VoucherPrintParams(const VoucherPrintNames &names, const Voucher &v);
