// OFX bank and card statements, both the SGML form of 1.x (leaf elements
// left unclosed) and the XML form of 2.x, read by one tolerant tokenizer.
#include "StatementImport.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace {

// UTF-8 is tried first, whatever the header declares, and kept only if no invalid sequence turns
// up. Otherwise the first 512 bytes choose between windows-1252 and GB18030, and Latin-1 is the
// last resort when Qt has no such decoder.
QString decode(const QByteArray &data)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    const QByteArray head = data.left(512).toUpper();
    QStringDecoder legacy(head.contains("CHARSET:1252") ? "windows-1252" : "GB18030");
    return legacy.isValid() ? legacy.decode(data) : QString::fromLatin1(data);
}

QString unescape(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // The ampersand goes last: an escaped ampersand followed by "lt;" must end as that literal
    // text and not be unescaped a second time into a bracket.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.trimmed();
}

// OFX amounts may use a decimal comma.
QString amountText(QString t)
{
    t = t.trimmed();
    // A comma counts as the decimal sign only when there is no point: "12,50" becomes "12.50",
    // while "1,234.50" is passed on unchanged.
    if (t.contains(u',') && !t.contains(u'.'))
        t.replace(u',', u'.');
    return t;
}

// Aggregates every complete statement closes; one left open means the file
// was cut short (a download broken off, a copy stopped half way).
bool mustClose(const QString &tag)
{
    static const QSet<QString> aggregates = {QStringLiteral("OFX"), QStringLiteral("BANKMSGSRSV1"),
                                             QStringLiteral("CREDITCARDMSGSRSV1"), QStringLiteral("STMTTRNRS"),
                                             QStringLiteral("CCSTMTTRNRS"), QStringLiteral("STMTRS"),
                                             QStringLiteral("CCSTMTRS"), QStringLiteral("BANKTRANLIST"),
                                             QStringLiteral("STMTTRN"), QStringLiteral("LEDGERBAL")};
    return aggregates.contains(tag);
}

QString truncated(const QString &tag)
{
    return QStringLiteral("OFX文件不完整：<%1> 没有结束标记，文件可能没有下载完整或已被截断。\n"
                          "请重新从网上银行下载对账单，本次没有导入任何对账单！").arg(tag);
}

} // namespace

// Walks the text tag by tag. Leaves are collected until their aggregate closes, and only then
// become a line or a closing balance. An error ends the walk but leaves the lines read so far in
// the result, so callers must check ok() before using them.
StatementFile ParseOfx(const QByteArray &data)
{
    StatementFile out;
    out.format = StatementFormat::Ofx;
    const QString text = decode(data);
    // Whatever stands before the root tag, such as the 1.x header, is skipped.
    const qsizetype start = text.indexOf(QStringLiteral("<OFX>"), 0, Qt::CaseInsensitive);
    if (start < 0) {
        out.error = QStringLiteral("文件不是OFX格式的银行对账单！");
        return out;
    }

    // Aggregates open until their closing tag; a tag followed by text is a
    // leaf whether or not it is closed.
    QStringList open;
    QHash<QString, QString> trn; // leaves of the current STMTTRN by path below it
    // Size of open just after STMTTRN was pushed; -1 outside a transaction.
    int trnDepth = -1;
    QHash<QString, QString> ledger; // leaves of the current LEDGERBAL
    int statement = -1; // the STMTRS being read
    // Filled from ACCTID leaves directly under an aggregate ending in ACCTFROM, outside
    // transactions. Being a set, it counts two statements of one account once.
    QSet<QString> accounts; // the accounts the statements are of
    bool closed = false; // </OFX> seen
    int entryNo = 0;
    qsizetype i = start;
    while (i < text.size() && out.ok() && !closed) {
        const qsizetype lt = text.indexOf(u'<', i);
        if (lt < 0)
            break;
        const qsizetype gt = text.indexOf(u'>', lt);
        if (gt < 0) {
            out.error = truncated(open.isEmpty() ? QStringLiteral("OFX") : open.last());
            break;
        }
        const QString tag = text.mid(lt + 1, gt - lt - 1).trimmed().toUpper();
        // The value is the text up to the next tag, so a leaf ends there even without a closing
        // tag. At the end of the text the value runs to the end.
        qsizetype next = text.indexOf(u'<', gt);
        if (next < 0)
            next = text.size();
        const QString value = unescape(text.mid(gt + 1, next - gt - 1));
        i = next;
        if (tag.startsWith(u'?') || tag.startsWith(u'!'))
            continue;
        if (tag.startsWith(u'/')) {
            const QString name = tag.mid(1);
            const qsizetype at = open.lastIndexOf(name);
            if (at < 0)
                continue; // the closing tag of a leaf
            // Tags opened after the one now closing were never closed themselves. An empty leaf
            // lands in open like an aggregate and is simply dropped, but a tag from mustClose
            // means the file was cut.
            for (qsizetype k = at + 1; k < open.size(); ++k)
                if (mustClose(open[k])) {
                    out.error = truncated(open[k]);
                    break;
                }
            if (!out.ok())
                break;
            // Matches only the STMTTRN being collected: pushed as the sixth open tag it set
            // trnDepth to 6, and its index here is 5.
            if (name == u"STMTTRN" && trnDepth == at + 1) {
                ++entryNo;
                ImportedLine l;
                l.source = entryNo;
                l.statement = statement;
                // Only the first eight characters count, so 20240315120000 is read as 2024-03-15
                // and the time and zone are ignored. DTUSER stands in when DTPOSTED gives no date.
                l.date = ParseStatementDate(trn.value(QStringLiteral("DTPOSTED")).left(8), QStringLiteral("yyyyMMdd"))
                             .value_or(ParseStatementDate(trn.value(QStringLiteral("DTUSER")).left(8), QStringLiteral("yyyyMMdd"))
                                           .value_or(QDate()));
                const QString amt = trn.value(QStringLiteral("TRNAMT"));
                // A missing amount is refused like an unreadable one, not taken as zero.
                const std::optional<Money> m = amt.isEmpty() ? std::nullopt : ParseStatementAmount(amountText(amt));
                if (!m) {
                    out.error = QStringLiteral("第 %1 笔交易的金额“%2”不是有效的金额！").arg(entryNo).arg(amt);
                    break;
                }
                if (!l.date.isValid()) {
                    out.error = QStringLiteral("第 %1 笔交易的日期“%2”无法识别！").arg(entryNo).arg(trn.value(QStringLiteral("DTPOSTED")));
                    break;
                }
                // The sign picks the side and the amount is kept positive: -25.00 becomes a bank
                // debit of 25.00.
                if (*m > Money())
                    l.bankCredit = *m; // money received
                else
                    l.bankDebit = -*m;
                l.transactionId = trn.value(QStringLiteral("FITID"));
                l.settlementNo = trn.value(QStringLiteral("CHECKNUM"));
                l.counterparty = trn.value(QStringLiteral("NAME"));
                // The keys are paths below STMTTRN, so a name inside PAYEE does not collide with
                // the transaction's own NAME.
                if (l.counterparty.isEmpty())
                    l.counterparty = trn.value(QStringLiteral("PAYEE/NAME"));
                l.summary = trn.value(QStringLiteral("MEMO"));
                // Zero amounts are counted but not kept. entryNo has already moved on, so the
                // source numbers of later lines still match their place in the file.
                if (m->isZero())
                    ++out.skippedRows;
                else
                    out.lines << l;
                trnDepth = -1;
                trn.clear();
            } else if (name == u"LEDGERBAL" && statement >= 0) {
                const QString amt = ledger.value(QStringLiteral("BALAMT"));
                const std::optional<Money> m = amt.isEmpty() ? std::nullopt : ParseStatementAmount(amountText(amt));
                if (!m) {
                    out.error = QStringLiteral("文件中的期末余额（LEDGERBAL）“%1”不是有效的金额！").arg(amt);
                    break;
                }
                // statement is the index of the entry pushed at the latest STMTRS or CCSTMTRS;
                // lines carry the same index, which ties them to this balance.
                StatedBalances &b = out.balances[statement];
                b.closing = *m;
                b.closingStated = true;
                b.asOf = ParseStatementDate(ledger.value(QStringLiteral("DTASOF")).left(8), QStringLiteral("yyyyMMdd"))
                             .value_or(QDate());
                b.label = b.asOf.isValid() ? QStringLiteral("截至 %1").arg(b.asOf.toString(QStringLiteral("yyyy-MM-dd"))) : QString();
            } else if (name == u"OFX") {
                closed = true;
            }
            // Cuts open back to the parent of the closed tag, taking any empty leaves above it
            // along.
            open.resize(at);
            continue;
        }
        if (!value.isEmpty()) { // a leaf
            // With STMTTRN sixth in open and PAYEE seventh, mid(6) yields PAYEE, so its NAME leaf
            // is stored as PAYEE/NAME.
            if (trnDepth > 0 && open.size() >= trnDepth)
                trn.insert((open.mid(trnDepth) << tag).join(u'/'), value);
            else if (!open.isEmpty() && open.last() == u"LEDGERBAL")
                ledger.insert(tag, value);
            else if (tag == u"ACCTID" && !open.isEmpty() && open.last().endsWith(QStringLiteral("ACCTFROM")))
                accounts.insert(value);
            continue;
        }
        open << tag;
        if (tag == u"STMTTRN") {
            trnDepth = int(open.size());
            trn.clear();
        } else if (tag == u"STMTRS" || tag == u"CCSTMTRS") {
            // Opening unknown until the account's statement gives it.
            StatedBalances b;
            b.openingStated = false;
            b.closingStated = false;
            out.balances << b;
            statement = int(out.balances.size()) - 1;
        } else if (tag == u"LEDGERBAL") {
            ledger.clear();
        }
    }
    // The text ran out before the root was closed. The message names the last tag still open, or
    // OFX when the root is not among them.
    if (out.ok() && !closed)
        out.error = truncated(open.isEmpty() || !open.contains(QStringLiteral("OFX")) ? QStringLiteral("OFX") : open.last());
    if (out.ok() && accounts.size() > 1)
        out.error = QStringLiteral("文件中包含 %1 个账户的对账单，请每个账户分别导出和导入！").arg(accounts.size());
    // Set even when an error is reported, as long as exactly one account was seen.
    if (accounts.size() == 1)
        out.accountNumber = *accounts.begin();
    return out;
}
