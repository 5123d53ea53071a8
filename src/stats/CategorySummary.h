#pragma once

#include "core/Money.h"
#include "print/PrintData.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// Filters of the category summaries; an empty value adds nothing.
struct CategoryFilter {
    QDate from, to;          // days included
    QString voucherWord;
    QString accountKind;     // "0" cash accounts, "1" bank accounts
    QString bankId;
    QString partnerType;     // "2" customers, "1" suppliers and others
    QString clientId;
    QString busiuserId;
};

// 按摘要汇总: summary text and account; svalue, bank_id, bank_name, in_money, out_money.
PrintTable SummaryTextSummary(Database &db, const CategoryFilter &f);
// 按往来单位汇总: client_id, client_name, in_money, out_money; lines without a
// partner form one row with an empty name.
PrintTable PartnerSummary(Database &db, const CategoryFilter &f);
// 按辅助科目汇总: svalue, bank_id, bank_name, derate_money.
PrintTable AuxSubjectSummary(Database &db, const CategoryFilter &f);
// 按核算项目汇总: svalue, in_money, out_money; lines without an item left out.
PrintTable ProjectSummary(Database &db, const CategoryFilter &f);

// 按收支科目汇总: the subjects of the income, expense and internal transfer
// dictionaries in their order, each section closed by its total row. A row's
// sums are those of the lines whose subject text equals the subject name.
struct SubjectSummaryRow {
    QString svalue;
    bool hasSums = false; // a subject with lines, or a total row
    Money inMoney, outMoney;
    bool showIn = true, showOut = true; // total rows show one side only
    bool isTotal = false;
};
extern const QString kIncomeTotalText;   // "        【收入合计】："
extern const QString kExpenseTotalText;  // "        【支出合计】："
extern const QString kTransferTotalText; // "        【内部转账科目合计】："

QList<SubjectSummaryRow> SubjectSummary(Database &db, const CategoryFilter &f);
PrintTable SubjectSummaryTable(const QList<SubjectSummaryRow> &rows);
