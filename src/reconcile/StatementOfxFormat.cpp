// OFX bank and card statements, both the SGML form of 1.x (leaf elements
// left unclosed) and the XML form of 2.x, read by one tolerant tokenizer.
#include "StatementImport.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace {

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
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.trimmed();
}

// OFX amounts may use a decimal comma.
QString amountText(QString t)
{
    t = t.trimmed();
    if (t.contains(u',') && !t.contains(u'.'))
        t.replace(u',', u'.');
    return t;
}

} // namespace

StatementFile ParseOfx(const QByteArray &data)
{
    StatementFile out;
    out.format = StatementFormat::Ofx;
    const QString text = decode(data);
    const qsizetype start = text.indexOf(QStringLiteral("<OFX>"), 0, Qt::CaseInsensitive);
    if (start < 0) {
        out.error = QStringLiteral("文件不是OFX格式的银行对账单！");
        return out;
    }

    // Aggregates open until their closing tag; a tag followed by text is a
    // leaf whether or not it is closed.
    QStringList open;
    QHash<QString, QString> trn; // leaves of the current STMTTRN by path below it
    int trnDepth = -1;
    QSet<QString> accounts; // the accounts the statements are of
    int entryNo = 0;
    qsizetype i = start;
    while (i < text.size() && out.ok()) {
        const qsizetype lt = text.indexOf(u'<', i);
        if (lt < 0)
            break;
        const qsizetype gt = text.indexOf(u'>', lt);
        if (gt < 0)
            break;
        const QString tag = text.mid(lt + 1, gt - lt - 1).trimmed().toUpper();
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
            if (name == u"STMTTRN" && trnDepth == at + 1) {
                ++entryNo;
                ImportedLine l;
                l.source = entryNo;
                l.date = ParseStatementDate(trn.value(QStringLiteral("DTPOSTED")).left(8), QStringLiteral("yyyyMMdd"))
                             .value_or(ParseStatementDate(trn.value(QStringLiteral("DTUSER")).left(8), QStringLiteral("yyyyMMdd"))
                                           .value_or(QDate()));
                const QString amt = trn.value(QStringLiteral("TRNAMT"));
                const std::optional<Money> m = amt.isEmpty() ? std::nullopt : ParseStatementAmount(amountText(amt));
                if (!m) {
                    out.error = QStringLiteral("第 %1 笔交易的金额“%2”不是有效的金额！").arg(entryNo).arg(amt);
                    break;
                }
                if (!l.date.isValid()) {
                    out.error = QStringLiteral("第 %1 笔交易的日期“%2”无法识别！").arg(entryNo).arg(trn.value(QStringLiteral("DTPOSTED")));
                    break;
                }
                if (*m > Money())
                    l.bankCredit = *m; // money received
                else
                    l.bankDebit = -*m;
                l.transactionId = trn.value(QStringLiteral("FITID"));
                l.settlementNo = trn.value(QStringLiteral("CHECKNUM"));
                l.counterparty = trn.value(QStringLiteral("NAME"));
                if (l.counterparty.isEmpty())
                    l.counterparty = trn.value(QStringLiteral("PAYEE/NAME"));
                l.summary = trn.value(QStringLiteral("MEMO"));
                if (m->isZero())
                    ++out.skippedRows;
                else
                    out.lines << l;
                trnDepth = -1;
                trn.clear();
            }
            open.resize(at);
            continue;
        }
        if (!value.isEmpty()) { // a leaf
            if (trnDepth > 0 && open.size() >= trnDepth)
                trn.insert((open.mid(trnDepth) << tag).join(u'/'), value);
            else if (tag == u"ACCTID" && !open.isEmpty() && open.last().endsWith(QStringLiteral("ACCTFROM")))
                accounts.insert(value);
            continue;
        }
        open << tag;
        if (tag == u"STMTTRN") {
            trnDepth = int(open.size());
            trn.clear();
        }
    }
    if (out.ok() && accounts.size() > 1)
        out.error = QStringLiteral("文件中包含 %1 个账户的对账单，请每个账户分别导出和导入！").arg(accounts.size());
    return out;
}
