/*
 * Reads a postal code table from CSV bytes and stores it. ParsePostCodeCsv decodes the text,
 * splits it into lines and fields, and has toRow repair and check each row; one bad data line
 * discards the whole result. ImportPostCodes then takes the accepted rows and writes them through
 * InsertRows. It does not check them again, so parsing and the error test come first.
 */
#include "PostCodeImport.h"

#include "ReferenceData.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>

namespace {

QString decode(const QByteArray &bytes)
{
    // UTF-8 is tried first because its strict byte patterns expose text in another encoding,
    // whereas GB18030 would accept many UTF-8 sequences as wrong characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Spreadsheets on Chinese systems save in the local code page.
    QStringDecoder gb("GB18030");
    // Without a GB18030 converter the UTF-8 attempt is returned, replacement characters included.
    return gb.isValid() ? gb(bytes) : text;
}

// One CSV line: fields separated by sep, optionally in double quotes with
// doubled quotes inside.
QStringList splitLine(const QString &line, QChar sep)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a""b" yields a"b. The extra step of i
            // skips the second quote, which would otherwise close the field.
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == sep) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it, so it is added here; even an empty line yields one
    // field.
    fields << field.trimmed();
    return fields;
}

bool allDigits(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}

// The row, or nullopt when the fields are not one.
std::optional<PostCodeRow> toRow(const QStringList &f)
{
    // Fields after the fourth are ignored.
    if (f.size() < 4)
        return std::nullopt;
    PostCodeRow r{f[0], f[1], f[2], f[3]};
    // A spreadsheet turns 050000 into 50000; five digits therefore get their zero back before the
    // length test below.
    if (r.postCode.size() == 5 && allDigits(r.postCode))
        r.postCode.prepend(u'0');
    // allDigits is false for empty text, so a blank area code has to be let through explicitly.
    if (!allDigits(r.areaNo) && !r.areaNo.isEmpty())
        return std::nullopt;
    // 10 becomes 010.
    if (!r.areaNo.isEmpty() && !r.areaNo.startsWith(u'0'))
        r.areaNo.prepend(u'0');
    if (r.postCode.size() != 6 || !allDigits(r.postCode) || r.areaNo.size() > 10 || r.province.isEmpty()
        || r.county.isEmpty() || r.province.size() > 100 || r.county.size() > 200)
        return std::nullopt;
    return r;
}

} // namespace

PostCodeFile ParsePostCodeCsv(const QByteArray &bytes)
{
    PostCodeFile out;
    QString text = decode(bytes);
    // A byte order mark left in place would stick to the first area code, fail its digit test and
    // make a data row pass for a title.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Lines are cut before quotes are read, so a quoted field cannot contain a line break.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    bool first = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        // Chosen for each line: a tab anywhere makes commas ordinary text.
        const QChar sep = lines[i].contains(u'\t') ? u'\t' : u',';
        const std::optional<PostCodeRow> row = toRow(splitLine(lines[i], sep));
        // Just the first non-blank line may fail without an error.
        if (!row && first) {
            first = false; // a title row
            continue;
        }
        first = false;
        if (!row) {
            out.rows.clear();
            // i counts blank lines too, so the number matches what a text editor shows.
            out.error = QStringLiteral("第%1行的数据不正确：每行应为区号、省名、县市名、邮政编码（6位数字）。").arg(i + 1);
            return out;
        }
        out.rows << *row;
    }
    if (out.rows.isEmpty())
        out.error = QStringLiteral("文件中没有邮政编码数据。");
    return out;
}

int ImportPostCodes(Database &db, const QList<PostCodeRow> &rows)
{
    Transaction tx(db);
    Database::Prepared remove = db.prepare(QStringLiteral("DELETE FROM postcode WHERE province = ? AND county = ?"));
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const PostCodeRow &r : rows) {
        // All deletes run before the insert, so several codes for one county in the file are all
        // kept; deleting and inserting row by row would leave the last one.
        remove.run({r.province, r.county});
        values << QVariantList{r.areaNo, r.province, r.county, r.postCode};
    }
    InsertRows(db, QStringLiteral("postcode"),
               {QStringLiteral("areano"), QStringLiteral("province"), QStringLiteral("county"), QStringLiteral("postcode")},
               values);
    tx.commit();
    return int(rows.size());
}
