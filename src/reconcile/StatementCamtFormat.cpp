// ISO 20022 bank-to-customer statements (camt.053, any version): the
// booked entries of each statement and its opening and closing balances.
#include "StatementImport.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace {

// The texts of an element's leaves by their path below it ("Amt",
// "NtryDtls/TxDtls/RmtInf/Ustrd"); repeated leaves keep every value.
using Leaves = QMultiHash<QString, QString>;

// Every value of a leaf in the file's order, each once: an entry booked for
// a batch (salaries, a collection) repeats its details once per transaction.
QStringList distinct(const Leaves &leaves, const char *path)
{
    QStringList all = leaves.values(QString::fromLatin1(path));
    std::reverse(all.begin(), all.end()); // QMultiHash hands back the newest first
    // Undoes that order, so joined names and references read as they stand in the file.
    QStringList out;
    // Blank values are dropped and the rest compared trimmed; an empty list therefore means the
    // leaf is missing or has no text.
    for (const QString &v : all)
        if (!v.trimmed().isEmpty() && !out.contains(v.trimmed()))
            out << v.trimmed();
    return out;
}

// The first path that has a value; a path with several (a batch) gives them all.
QString first(const Leaves &leaves, std::initializer_list<const char *> paths, QStringView separator = u", ")
{
    // The order of the paths is their priority: once one of them has a value, later paths add
    // nothing to it.
    for (const char *p : paths) {
        const QStringList v = distinct(leaves, p);
        if (!v.isEmpty())
            return v.join(separator);
    }
    return {};
}

QString joined(const Leaves &leaves, const char *path)
{
    // Line breaks and runs of blanks shrink to one blank, so a remittance text split over several
    // leaves becomes a single line.
    return distinct(leaves, path).join(u' ').simplified();
}

// Takes the plain date, else the first ten characters of the date-time:
// "2024-03-05T23:30:00+08:00" gives 2024-03-05, the day as the bank wrote it, with no shift to
// another time zone. The date is invalid when neither can be read.
QDate dateOf(const Leaves &leaves, const char *element)
{
    const QString base = QString::fromLatin1(element);
    QString text = leaves.value(base + QStringLiteral("/Dt"));
    if (text.isEmpty())
        text = leaves.value(base + QStringLiteral("/DtTm"));
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Reads the file in one pass with the element path as a stack. Inside an Ntry or Bal the leaf
// texts are gathered, and the end of that element turns them into a line or a balance. The first
// error ends the loop and comes back in out.error; lines read before it may still be in the
// result, so ok() has to be looked at first.
StatementFile ParseCamt053(const QByteArray &xml)
{
    StatementFile out;
    out.format = StatementFormat::Camt053;
    QXmlStreamReader x(xml);
    QStringList path;     // element names from the root
    int scope = -1;       // depth of the Ntry or Bal being read
    QString scopeKind;
    Leaves leaves;
    QString text;
    bool sawStatement = false;
    int statement = -1;
    int entryNo = 0;
    struct Stated {
        std::optional<Money> opening, closing;
        QString id;
    };
    QList<Stated> stated;
    QSet<QString> accounts; // the accounts the statements are of

    // A blank text has to be caught here, because ParseStatementAmount reads it as zero and an
    // entry without Amt would pass as an empty one. A failure sets out.error, which also ends the
    // read loop.
    auto amount = [&](const QString &t, const QString &what) -> std::optional<Money> {
        const std::optional<Money> m = t.trimmed().isEmpty() ? std::nullopt : ParseStatementAmount(t);
        if (!m)
            out.error = QStringLiteral("第 %1 笔记录的%2“%3”不是有效的金额！").arg(entryNo).arg(what, t);
        return m;
    };

    // atEnd() is true after malformed XML as well, which is why the parser's own error is looked
    // at once the loop is over.
    while (!x.atEnd() && out.ok()) {
        x.readNext();
        if (x.isStartElement()) {
            path << x.name().toString();
            // Clearing at each start and end tag leaves only the text directly inside a leaf;
            // indentation around containers never reaches one.
            text.clear();
            const QString &name = path.last();
            if (name == u"BkToCstmrStmt")
                sawStatement = true;
            if (name == u"Stmt" && sawStatement) {
                stated << Stated{};
                statement = int(stated.size()) - 1;
            } else if (scope < 0 && statement >= 0 && (name == u"Ntry" || name == u"Bal")) {
                // With Ntry at depth 4 its Amt is at depth 5, and path.mid(4) gives "Amt". While
                // scope is set, no element further down can open a second one.
                scope = int(path.size());
                scopeKind = name;
                leaves.clear();
                if (name == u"Ntry")
                    ++entryNo;
            }
        } else if (x.isCharacters()) {
            // The reader may deliver one text in several pieces, so they are appended.
            text += x.text();
        } else if (x.isEndElement()) {
            if (scope >= 0 && path.size() > scope) {
                if (!text.trimmed().isEmpty())
                    leaves.insert(path.mid(scope).join(u'/'), text.trimmed());
            } else if (scope < 0 && statement >= 0 && path.size() >= 2 && path.last() == u"Id" && path[path.size() - 2] == u"Stmt") {
                stated[statement].id = text.trimmed();
            } else if (scope < 0 && statement >= 0 && !text.trimmed().isEmpty()
                       && (path.join(u'/').endsWith(QStringLiteral("Stmt/Acct/Id/IBAN"))
                           || path.join(u'/').endsWith(QStringLiteral("Stmt/Acct/Id/Othr/Id")))) {
                // Being a set, it counts an account once however many statements the file has for
                // it.
                accounts.insert(text.trimmed());
            }
            text.clear();
            if (scope >= 0 && path.size() == scope) {
                if (scopeKind == u"Bal") {
                    const QString code = first(leaves, {"Tp/CdOrPrtry/Cd", "Tp/CdOrPrtry/Prtry"});
                    std::optional<Money> m = amount(leaves.value(QStringLiteral("Amt")), QStringLiteral("余额"));
                    // Amt carries no sign of its own: 250.00 marked DBIT is an overdrawn balance
                    // of -250.00.
                    if (m && leaves.value(QStringLiteral("CdtDbtInd")) == u"DBIT")
                        m = -*m;
                    // The previous closing balance serves as an opening one too; if both are
                    // given, the later in the file stays. Balances with other codes are ignored.
                    if (m && (code == u"OPBD" || code == u"PRCD"))
                        stated[statement].opening = m;
                    else if (m && code == u"CLBD")
                        stated[statement].closing = m;
                } else {
                    // Sts holds the code itself in some versions of the message and a Cd element
                    // in others. An entry without a status is taken as booked.
                    const QString status = first(leaves, {"Sts", "Sts/Cd"});
                    if (!status.isEmpty() && status != u"BOOK") { // pending or information only
                        ++out.skippedRows;
                    } else if (const auto m = amount(leaves.value(QStringLiteral("Amt")), QStringLiteral("金额"))) {
                        ImportedLine l;
                        l.source = entryNo;
                        l.statement = statement;
                        l.date = dateOf(leaves, "BookgDt");
                        // The value date only fills in for a missing or unreadable booking date.
                        if (!l.date.isValid())
                            l.date = dateOf(leaves, "ValDt");
                        const bool credit = leaves.value(QStringLiteral("CdtDbtInd")) == u"CRDT";
                        if (!credit && leaves.value(QStringLiteral("CdtDbtInd")) != u"DBIT") {
                            out.error = QStringLiteral("第 %1 笔记录没有收支方向（CdtDbtInd）！").arg(entryNo);
                            // Leaves the read loop itself, not just this entry.
                            break;
                        }
                        if (!l.date.isValid()) {
                            out.error = QStringLiteral("第 %1 笔记录没有有效的记账日期！").arg(entryNo);
                            break;
                        }
                        (credit ? l.bankCredit : l.bankDebit) = m->abs();
                        // The bank's own reference; entry numbers (NtryRef) restart with every statement.
                        l.transactionId = first(leaves, {"AcctSvcrRef", "NtryDtls/TxDtls/Refs/AcctSvcrRef", "NtryDtls/TxDtls/Refs/TxId"});
                        l.settlementNo = first(leaves, {"NtryDtls/TxDtls/Refs/ChqNb"});
                        if (l.settlementNo.isEmpty()) {
                            QStringList e2e = distinct(leaves, "NtryDtls/TxDtls/Refs/EndToEndId");
                            // NOTPROVIDED is the filler for a payment without a reference. Kept as
                            // a settlement number, it would make unrelated entries look alike.
                            e2e.removeIf([](const QString &id) { return id.compare(QStringLiteral("NOTPROVIDED"), Qt::CaseInsensitive) == 0; });
                            l.settlementNo = e2e.join(QStringLiteral(", "));
                        }
                        // A batch is one line of the booked amount, naming everyone in it.
                        l.counterparty = credit
                            ? first(leaves, {"NtryDtls/TxDtls/RltdPties/Dbtr/Pty/Nm", "NtryDtls/TxDtls/RltdPties/Dbtr/Nm"}, u"、")
                            : first(leaves, {"NtryDtls/TxDtls/RltdPties/Cdtr/Pty/Nm", "NtryDtls/TxDtls/RltdPties/Cdtr/Nm"}, u"、");
                        l.summary = joined(leaves, "NtryDtls/TxDtls/RmtInf/Ustrd");
                        if (l.summary.isEmpty())
                            l.summary = first(leaves, {"NtryDtls/TxDtls/AddtlTxInf", "AddtlNtryInf"});
                        // An entry that moves no money is counted as skipped instead of becoming a
                        // line.
                        if (l.bankCredit.isZero() && l.bankDebit.isZero())
                            ++out.skippedRows;
                        else
                            out.lines << l;
                    }
                }
                scope = -1;
            }
            // Comes last, since the depth tests above need the closing element still on the path.
            path.removeLast();
        }
    }
    if (out.ok() && x.hasError())
        out.error = QStringLiteral("文件不是有效的XML文件：%1（第 %2 行）").arg(x.errorString()).arg(x.lineNumber());
    if (out.ok() && !sawStatement)
        out.error = QStringLiteral("文件不是CAMT.053格式的银行对账单！");
    // The result has room for one account number, and lines of two accounts would end up mixed in
    // one list.
    if (out.ok() && accounts.size() > 1)
        out.error = QStringLiteral("文件中包含 %1 个账户的对账单，请每个账户分别导出和导入！").arg(accounts.size());
    if (!out.ok())
        return out;
    if (accounts.size() == 1)
        out.accountNumber = *accounts.begin();
    // Each statement gets its balance record, even with nothing stated, so that a line's statement
    // number stays a valid index into out.balances.
    for (int s = 0; s < stated.size(); ++s) {
        StatedBalances b;
        b.label = stated[s].id;
        if (stated[s].closing) {
            // Without an opening the account's statement gives it.
            b.openingStated = stated[s].opening.has_value();
            b.opening = stated[s].opening.value_or(Money());
            b.closing = *stated[s].closing;
        } else {
            // Nothing stated: lines of this statement join no check.
            for (qsizetype i = 0; i < out.lines.size(); ++i)
                if (out.lines.statement(i) == s)
                    out.lines.setStatement(i, -1);
        }
        out.balances << b;
    }
    return out;
}
