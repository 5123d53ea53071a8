#pragma once

#include "ReconciliationStatement.h"
#include "data/FormNames.h"
#include "print/PrintData.h"

#include <optional>

// The reconciliation statement laid out as the printed form and the
// workbook show it: the journal's side on the left, the statement's on the
// right, row by row.
struct ReconciliationLine {
    // "b" the two balances, "t" a group's title with its subtotal, "i" one
    // outstanding item on either side or both, "a" the adjusted balances.
    QString kind;
    struct Side {
        QString label; // caption, or the item's summary
        QDate date;
        QString number;
        std::optional<Money> amount;
    } left, right;
};
QList<ReconciliationLine> ReconciliationLayout(const ReconciliationStatement &s);

// The system template's group.
inline const QString kReconciliationTemplateGroup = FormName::ReconciliationStatement;

// RMDBDataSet1: the layout's rows (kind, l_label, l_date, l_number,
// l_amount and the same with r_). RMDBDataSet2: the account, the cut-off,
// every figure, Agrees ("1"/"0"), Hints and the preparer.
PrintTable ReconciliationPrintRows(const ReconciliationStatement &s);
PrintTable ReconciliationPrintParams(const ReconciliationStatement &s, const QString &preparer);

// The same form as a workbook; empty on success, else why it failed.
QString ExportReconciliationToXlsx(const QString &file, const ReconciliationStatement &s, const QString &company,
                                   const QString &preparer);
