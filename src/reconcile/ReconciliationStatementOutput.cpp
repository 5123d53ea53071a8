/*
 * Lays out a finished reconciliation statement as two-sided rows and hands them to the printer and
 * to the workbook. ReconciliationLayout builds the row list, and both ReconciliationPrintRows and
 * ExportReconciliationToXlsx walk it, so a change to the rows or their order reaches both. The
 * figures are taken from the statement's own methods, and nothing is queried here. Single values
 * such as the account and the cut-off go to the print form through ReconciliationPrintParams,
 * while the workbook writes its own heading and footer rows.
 */
#include "ReconciliationStatementOutput.h"

#include "framework/ExcelExport.h"

namespace {
using K = OutstandingKind;

// Date and number stay unset, so balance, title and adjusted rows leave those cells empty.
ReconciliationLine::Side captioned(const QString &label, Money amount)
{
    return {label, {}, {}, amount};
}

// Past the end of the shorter list the side is empty and its amount is nullopt, which shows as a
// blank cell and not as zero.
ReconciliationLine::Side itemSide(const QList<OutstandingItem> &items, int i)
{
    if (i >= items.size())
        return {};
    const OutstandingItem &item = items[i];
    return {item.summary, item.date, item.number, item.amount};
}

QString day(QDate d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// An invalid QVariant stands for no amount; a zero that is present is still passed on as a value.
QVariant amountOf(const std::optional<Money> &m)
{
    return m ? QVariant::fromValue(*m) : QVariant();
}
} // namespace

QList<ReconciliationLine> ReconciliationLayout(const ReconciliationStatement &s)
{
    QList<ReconciliationLine> out;
    out << ReconciliationLine{QStringLiteral("b"), captioned(QStringLiteral("企业银行存款日记账余额"), s.journalBalance),
                              captioned(QStringLiteral("银行对账单余额"), s.statementBalance)};
    // The sign is only text before the caption; the subtotal is passed on without being negated.
    // The title row is written even when both lists are empty.
    auto group = [&](const QString &sign, K left, K right) {
        out << ReconciliationLine{QStringLiteral("t"), captioned(sign + OutstandingCaption(left), s.subtotal(left)),
                                  captioned(sign + OutstandingCaption(right), s.subtotal(right))};
        const auto &l = s.itemsOf(left), &r = s.itemsOf(right);
        // With three items on the left and one on the right this gives three rows, the last two
        // with an empty right side.
        for (int i = 0; i < std::max(l.size(), r.size()); ++i)
            out << ReconciliationLine{QStringLiteral("i"), itemSide(l, i), itemSide(r, i)};
    };
    // The kinds cross over: what only the bank has booked adjusts the journal's balance on the
    // left, and what only the books hold adjusts the statement's balance on the right.
    group(QStringLiteral("加："), K::BankReceived, K::BooksReceived);
    group(QStringLiteral("减："), K::BankPaid, K::BooksPaid);
    out << ReconciliationLine{QStringLiteral("a"), captioned(QStringLiteral("调节后余额"), s.booksAdjusted()),
                              captioned(QStringLiteral("调节后余额"), s.bankAdjusted())};
    return out;
}

// Rows are filled by position, so the fields declared first and the values appended below must
// keep the same order: kind, then label, date, number and amount for the left side, then for the
// right.
PrintTable ReconciliationPrintRows(const ReconciliationStatement &s)
{
    PrintTable t;
    t.addField(QStringLiteral("kind"));
    for (const char *side : {"l_", "r_"}) {
        const QString p = QString::fromLatin1(side);
        t.addField(p + QStringLiteral("label"));
        t.addField(p + QStringLiteral("date"), PrintFieldKind::Date);
        t.addField(p + QStringLiteral("number"));
        t.addField(p + QStringLiteral("amount"), PrintFieldKind::Money);
    }
    for (const ReconciliationLine &line : ReconciliationLayout(s)) {
        QVariantList row{line.kind};
        for (const ReconciliationLine::Side *side : {&line.left, &line.right})
            row << side->label << (side->date.isValid() ? QVariant(side->date) : QVariant()) << side->number
                << (side->amount ? QVariant(qlonglong(side->amount->units())) : QVariant());
        t.rows << row;
    }
    return t;
}

PrintTable ReconciliationPrintParams(const ReconciliationStatement &s, const QString &preparer)
{
    PrintTable t;
    t.single = true;
    t.set(QStringLiteral("BankName"), s.accountName);
    t.set(QStringLiteral("Holder"), s.holder);
    t.set(QStringLiteral("OpeningBank"), s.openingBank);
    t.set(QStringLiteral("BankNo"), s.accountNo);
    t.set(QStringLiteral("CutoffDate"), day(s.cutoff));
    // Amounts travel as whole Money units with the Money field kind, as in the printed rows.
    auto money = [&](const char *name, Money m) {
        t.set(QString::fromLatin1(name), qlonglong(m.units()), PrintFieldKind::Money);
    };
    money("JournalBalance", s.journalBalance);
    money("StatementBalance", s.statementBalance);
    money("BankReceived", s.subtotal(K::BankReceived));
    money("BankPaid", s.subtotal(K::BankPaid));
    money("BooksReceived", s.subtotal(K::BooksReceived));
    money("BooksPaid", s.subtotal(K::BooksPaid));
    money("BooksAdjusted", s.booksAdjusted());
    money("BankAdjusted", s.bankAdjusted());
    money("Difference", s.difference());
    t.set(QStringLiteral("Agrees"), s.agrees() ? QStringLiteral("1") : QStringLiteral("0"));
    t.set(QStringLiteral("Hints"), s.hints.join(QStringLiteral("；")));
    t.set(QStringLiteral("Preparer"), preparer);
    return t;
}

QString ExportReconciliationToXlsx(const QString &file, const ReconciliationStatement &s, const QString &company,
                                   const QString &preparer)
{
    XlsxSheet sheet;
    sheet.name = QStringLiteral("余额调节表");
    sheet.widths = {26, 12, 14, 14, 26, 12, 14, 14};
    auto add = [&](const QVariantList &row, bool bold = false) {
        // The row is not appended yet, so the current size is the index it is about to get.
        if (bold)
            sheet.boldRows.insert(int(sheet.rows.size()));
        sheet.rows << row;
    };
    add({company}, true);
    add({QStringLiteral("银行存款余额调节表")}, true);
    // The three empty cells push the second text to the fifth column, where the right half begins.
    add({QStringLiteral("账户：") + s.accountName, {}, {}, {}, QStringLiteral("开户银行：") + s.openingBank});
    add({QStringLiteral("账号：") + s.accountNo, {}, {}, {}, QStringLiteral("截止日期：") + day(s.cutoff)});
    add({QStringLiteral("企业银行存款日记账"), {}, {}, {}, QStringLiteral("银行对账单")}, true);
    const QVariantList titles{QStringLiteral("项目"), QStringLiteral("日期"), QStringLiteral("结算号"), QStringLiteral("金额")};
    add(titles + titles, true);
    for (const ReconciliationLine &line : ReconciliationLayout(s)) {
        QVariantList row;
        for (const ReconciliationLine::Side *side : {&line.left, &line.right}) {
            // Only items are indented under their group title; an empty side stays empty instead
            // of holding two spaces.
            const bool item = line.kind == u"i";
            row << (item && !side->label.isEmpty() ? QStringLiteral("  ") + side->label : side->label)
                << (side->date.isValid() ? QVariant(side->date) : QVariant()) << side->number << amountOf(side->amount);
        }
        add(row, line.kind == u"b" || line.kind == u"a");
    }
    if (!s.agrees()) {
        add({QStringLiteral("调节后余额不符，相差 %1").arg(s.difference().toGroupedString())}, true);
        for (const QString &hint : s.hints)
            add({hint});
    }
    // An empty row sets the signatures apart from the table.
    add({});
    add({QStringLiteral("制表人：") + preparer, {}, {}, {}, QStringLiteral("审核人：")});
    return ExportSheetToXlsx(file, sheet);
}
