#pragma once

#include "print/PrintData.h"
#include "print/ReportEngine.h"
#include "print/SystemTemplates.h"

#include <QProcess>
#include <QStringList>

// Journal rows as the journal windows list them: n vouchers, receipts of
// i yuan on odd rows and payments of 1 yuan on even rows.
inline PrintTable JournalRows(int n)
{
    PrintTable t;
    for (const char *f : {"bank_name", "inout_date", "voucher_word", "voucher_no", "summary", "charge_type",
                          "client_name", "io_type", "busiuser_name", "handleuser_name", "pay_type", "invoice_no"})
        t.addField(QString::fromLatin1(f));
    t.fields[t.fieldIndex("inout_date")].kind = PrintFieldKind::DateTime;
    for (const char *f : {"in_money", "out_money", "end_money"})
        t.addField(QString::fromLatin1(f), PrintFieldKind::Money);
    qint64 balance = 0;
    for (int i = 1; i <= n; ++i) {
        const qint64 in = i % 2 ? i * 10000LL : 0, out = i % 2 ? 0 : 10000LL;
        balance += in - out;
        QVariantList row(t.fields.size());
        row[t.fieldIndex("bank_name")] = QStringLiteral("基本户");
        row[t.fieldIndex("inout_date")] = QStringLiteral("2024-03-%1 09:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        row[t.fieldIndex("voucher_word")] = QStringLiteral("记");
        row[t.fieldIndex("voucher_no")] = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        row[t.fieldIndex("summary")] = QStringLiteral("摘要%1").arg(i);
        row[t.fieldIndex("io_type")] = QStringLiteral("借");
        row[t.fieldIndex("charge_type")] = QStringLiteral("销售收入");
        row[t.fieldIndex("in_money")] = in;
        row[t.fieldIndex("out_money")] = out;
        row[t.fieldIndex("end_money")] = balance;
        t.rows.append(row);
    }
    return t;
}

inline ReportTemplate SystemTemplateOf(const QString &group)
{
    for (const SystemTemplate &t : SystemTemplateList())
        if (t.group == group)
            return ReportTemplate::parse(t.content()).value();
    return {};
}

// The text as a reader searches it: the spacing dropped. Characters are
// compared as written, so a PDF that names 页 as the radical ⻚ (or 月 as ⽉)
// fails: search and copy would fail for the user too.
inline QString FoldPdfText(QString text)
{
    text.remove(u' ');
    return text;
}

// The text of each page of a PDF, as pdftotext reads it, folded.
inline QStringList PdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page = FoldPdfText(page);
    return pages;
}
