/*
 * Turns workbooks, HTML tables and delimited text into rows of strings. ReadSheetRows picks a
 * reader by the file's first bytes, and that reader appends to one SheetRows. SheetRows holds all
 * text as UTF-8 in a single buffer, with one array of cell ends and one of row ends, so cells go
 * in strictly in order and a row exists once endRow has closed it. A reader that fails returns
 * false and fills error if the caller passed one; rows may then still hold what was read before
 * the failure. ReadFirstSheet goes one step further and splits off a header row.
 */
#include "SheetReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
#include <minizip/unzip.h>

#include <limits>
#include <map>
#include <stdexcept>

namespace {

// Rows as read into a sheet: the first row is the header, blank trailing
// titles are dropped and every row is cut or padded to the header.
Sheet toSheet(QList<QStringList> rows)
{
    Sheet s;
    // all_of is true for a row without cells, so empty rows before the header are skipped like
    // blank ones.
    while (!rows.isEmpty() && std::all_of(rows.first().begin(), rows.first().end(), [](const QString &c) { return c.trimmed().isEmpty(); }))
        rows.removeFirst();
    if (rows.isEmpty())
        return s;
    s.header = rows.takeFirst();
    for (QString &h : s.header)
        h = h.trimmed();
    // Only titles at the end go; a blank one in the middle stays, or the columns after it would
    // shift.
    while (!s.header.isEmpty() && s.header.last().isEmpty())
        s.header.removeLast();
    // Blank rows are left out, so a position in s.rows is not the row's number in the file.
    for (QStringList &r : rows) {
        if (std::all_of(r.begin(), r.end(), [](const QString &c) { return c.trimmed().isEmpty(); }))
            continue;
        r = r.mid(0, s.header.size());
        while (r.size() < s.header.size())
            r << QString();
        s.rows << r;
    }
    return s;
}

// A number as a person typed it: 13800138000, not 1.38e10; 12.5 stays 12.5.
QString numberText(double v)
{
    if (v == double(qint64(v)) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as 0.3, not
    // 0.30000000000000004.
    return QString::number(v, 'g', 15);
}

bool readXls(const QString &file, SheetRows &rows, QString *error)
{
    const void *handle = nullptr;
    const QByteArray path = QFile::encodeName(file);
    int rc = freexl_open(path.constData(), &handle);
    // Closes the workbook on every return below. It copies the handle, so it has to be built after
    // freexl_open has set it.
    struct Closer {
        const void *h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    } closer{handle};
    unsigned int nRows = 0;
    unsigned short nCols = 0;
    // Each call runs only if the one before succeeded, so rc still holds the first failure when
    // the message is made.
    if (rc == FREEXL_OK)
        rc = freexl_select_active_worksheet(handle, 0);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(handle, &nRows, &nCols);
    if (rc != FREEXL_OK) {
        if (error)
            *error = QStringLiteral("无法读取Excel文件（错误 %1）").arg(rc);
        return false;
    }
    for (unsigned int r = 0; r < nRows; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < nCols; ++c) {
            FreeXL_CellValue v;
            QString text;
            // A cell that cannot be read, or has a type not listed, still adds an empty string, so
            // each row is nCols wide and the columns stay in place.
            if (freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK) {
                switch (v.type) {
                case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = numberText(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // FreeXL hands dates and times over as formatted text, in the same text_value
                // field as strings.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
                default: break;
                }
            }
            row << text;
        }
        rows.appendRow(row);
    }
    return true;
}

// An .xlsx is a zip of XML parts.
class Zip {
public:
    // unzOpen64 gives null on failure, so isOpen() has to be asked before read().
    explicit Zip(const QString &file) : z_(unzOpen64(QFile::encodeName(file).constData())) {}
    ~Zip()
    {
        if (z_)
            unzClose(z_);
    }
    bool isOpen() const { return z_ != nullptr; }
    // Unpacks one part of the archive into out. When the part is not found, out keeps its former
    // contents, so callers must go by the result.
    bool read(const QString &name, QByteArray &out)
    {
        if (unzLocateFile(z_, name.toUtf8().constData(), 0) != UNZ_OK || unzOpenCurrentFile(z_) != UNZ_OK)
            return false;
        out.clear();
        char buf[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(z_, buf, sizeof buf)) > 0)
            out.append(buf, n);
        // A negative n is a read error, 0 the end of the part. Closing after a full read also
        // reports a checksum mismatch, so damaged data returns false.
        return unzCloseCurrentFile(z_) == UNZ_OK && n == 0;
    }

private:
    unzFile z_;
};

int columnIndex(QStringView ref)
{
    // Counts in base 26 with A as 1 and stops at the first non-letter: "AB12" gives 1 * 26 + 2 - 1
    // = 27. A reference without letters gives -1, which readXlsx drops.
    int col = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        col = col * 26 + (ch.toUpper().unicode() - 'A' + 1);
    }
    return col - 1;
}

// Text of the <t> elements inside the current element (rich text runs joined).
QString innerText(QXmlStreamReader &x, QStringView end)
{
    // The reader must stand on the start of the element named by end; it is left on that element's
    // end tag.
    QString text;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"t")
            text += x.readElementText();
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return text;
}

bool readXlsx(const QString &file, SheetRows &rows, QString *error)
{
    Zip zip(file);
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!zip.isOpen())
        return fail(QStringLiteral("文件不是有效的Excel文件"));

    // The first sheet of the workbook and the part it lives in.
    QByteArray part;
    if (!zip.read(QStringLiteral("xl/workbook.xml"), part))
        return fail(QStringLiteral("文件不是有效的Excel文件"));
    // Attributes are compared by local name, so "r:id" matches under whatever prefix the file
    // uses, while "sheetId" does not.
    QString relId;
    {
        QXmlStreamReader x(part);
        while (!x.atEnd() && relId.isEmpty())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
                for (const auto &a : x.attributes())
                    if (a.name() == u"id")
                        relId = a.value().toString();
    }
    // Stays in force when the relationships part is missing or has no entry for relId.
    QString target = QStringLiteral("worksheets/sheet1.xml");
    if (zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), part)) {
        QXmlStreamReader x(part);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship" &&
                x.attributes().value(QStringLiteral("Id")) == relId)
                target = x.attributes().value(QStringLiteral("Target")).toString();
    }
    // A target with a leading slash counts from the root of the archive, others from xl/:
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    if (target.startsWith(u'/'))
        target = target.mid(1);
    else
        target = QStringLiteral("xl/") + target;

    // Cells refer to these strings by position, so each <si> adds one entry, even an empty one,
    // and the list must be complete before the sheet is read. A workbook without this part is
    // accepted.
    QStringList shared;
    if (zip.read(QStringLiteral("xl/sharedStrings.xml"), part)) {
        QXmlStreamReader x(part);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
                shared << innerText(x, u"si");
    }

    if (!zip.read(target, part))
        return fail(QStringLiteral("Excel文件中没有工作表"));
    // Rows come in order; each is written out when the next begins. A cell
    // or row without its optional "r" follows the one before it.
    QXmlStreamReader x(part);
    part = QByteArray(); // the reader keeps its own copy
    // rowNo is the zero-based row being collected, -1 before the first; written counts the rows
    // already passed on.
    int rowNo = -1, written = 0, nextCol = 0;
    std::map<int, QString> cells;
    auto flush = [&] {
        if (rowNo < 0)
            return;
        // A row without cells writes nothing by itself; the next row with cells fills the gap.
        // With cells in rows 1 and 4, written is 1 and rowNo 3, so two empty rows go in first.
        // Blank rows at the end of the sheet are thus left out.
        if (!cells.empty()) {
            while (written < rowNo) { // blank rows keep their place
                rows.endRow();
                ++written;
            }
            QStringList row;
            // The map runs in column order, so cells 0 and 3 give four entries with two blanks
            // between them.
            for (const auto &[c, v] : cells) {
                while (row.size() < c)
                    row << QString();
                row << v;
            }
            rows.appendRow(row);
            ++written;
        }
        cells.clear();
    };
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == u"row") {
            flush();
            const auto r = x.attributes().value(QStringLiteral("r"));
            // "r" counts from 1. The maximum keeps row numbers rising even when one repeats or
            // goes back: after index 4, r="3" gives index 5, not 2.
            rowNo = r.isEmpty() ? rowNo + 1 : std::max(rowNo + 1, r.toInt() - 1);
            nextCol = 0;
        } else if (x.name() == u"c") {
            const QString ref = x.attributes().value(QStringLiteral("r")).toString();
            const QString type = x.attributes().value(QStringLiteral("t")).toString();
            const int col = ref.isEmpty() ? nextCol : columnIndex(ref);
            nextCol = col + 1;
            QString value;
            // Reads up to the cell's own end tag, so the outer loop goes on with the next cell or
            // row.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"v")
                    value = x.readElementText();
                else if (x.isStartElement() && x.name() == u"is")
                    value = innerText(x, u"is");
                else if (x.isEndElement() && x.name() == u"c")
                    break;
            }
            // The value is a position in shared; one outside the list gives an empty cell.
            if (type == u"s") {
                const int i = value.toInt();
                value = i >= 0 && i < shared.size() ? shared[i] : QString();
            } else if (type.isEmpty() || type == u"n") {
                // Numbers may be stored in exponent form: "1.38E+10" becomes 13800000000. Text
                // that does not parse is kept as it stands.
                bool ok = false;
                const double d = value.toDouble(&ok);
                if (ok)
                    value = numberText(d);
            }
            // 16384 is the number of columns an .xlsx sheet can have; the limit also bounds the
            // padding that flush adds. Empty values are not stored, so a row holding nothing else
            // counts as blank.
            if (col >= 0 && col < 16384 && rowNo >= 0 && !value.isEmpty())
                cells[col] = value;
        }
    }
    // No further <row> follows the last one to trigger its flush.
    flush();
    if (x.hasError())
        return fail(QStringLiteral("Excel文件已损坏：") + x.errorString());
    return true;
}

// Delimited text read as it is decoded, a piece at a time: quotes, doubled
// quotes and line breaks inside quotes as spreadsheet programs write them.
class CsvParser {
public:
    CsvParser(SheetRows &rows, QChar separator) : rows_(rows), sep_(separator) {}
    // All parsing state is in the members, so a piece may end anywhere, even inside a quoted field
    // or between the two characters of a doubled quote or a CR LF.
    void feed(QStringView text)
    {
        for (QChar c : text) {
            // The CR before has already ended the row; an LF right after it belongs to the same
            // line break and must not end a second one.
            if (skipLf_) {
                skipLf_ = false;
                if (c == u'\n')
                    continue;
            }
            if (quoted_) {
                // Whether a quote inside quoted text closes it depends on the next character. For
                // "x""y" the second quote of the pair is added to the field; before a comma it
                // would have closed it.
                if (quoteSeen_) {
                    quoteSeen_ = false;
                    if (c == u'"') { // a doubled quote is one quote
                        field_ += c;
                        continue;
                    }
                    quoted_ = false; // the closing quote; c is read below
                } else if (c == u'"') {
                    quoteSeen_ = true;
                    continue;
                } else {
                    field_ += c;
                    continue;
                }
            }
            // A quote opens quoted text in mid-field as well: ab"c"d reads as abcd.
            if (c == u'"') {
                quoted_ = true;
                any_ = true;
            } else if (c == sep_) {
                rows_.addCell(field_);
                field_.resize(0); // keeps its room for the next field
                any_ = true;
            } else if (c == u'\n' || c == u'\r') {
                rows_.addCell(field_);
                rows_.endRow();
                field_.resize(0);
                // With any_ false and the field empty, finish() adds no extra row after a file
                // that ends in a line break.
                any_ = false;
                skipLf_ = c == u'\r';
            } else {
                field_ += c;
                any_ = true;
            }
        }
    }
    void finish()
    {
        // Writes the last row when no line break closed it, including text whose closing quote
        // never came. Call it once, after the last feed().
        if (any_ || !field_.isEmpty() || quoted_) {
            rows_.addCell(field_);
            rows_.endRow();
        }
    }

private:
    SheetRows &rows_;
    QChar sep_;
    QString field_;
    bool quoted_ = false, quoteSeen_ = false, any_ = false, skipLf_ = false;
};

// The charset an HTML page declares for itself, as a decoder name.
QString declaredCharset(const QByteArray &head)
{
    static const QRegularExpression meta(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps each byte to one character, so the ASCII declaration can be found before the
    // real encoding is known.
    const QRegularExpressionMatch m = meta.match(QString::fromLatin1(head));
    if (!m.hasMatch())
        return {};
    const QString name = m.captured(1).toLower();
    // GB18030 covers the characters of the older sets with the same codes, so one decoder serves
    // all four names.
    if (name == u"gb2312" || name == u"gbk" || name == u"gb18030" || name == u"cp936")
        return QStringLiteral("GB18030");
    if (name == u"big5" || name == u"big5-hkscs")
        return QStringLiteral("Big5");
    if (name == u"utf-8" || name == u"utf8")
        return QStringLiteral("UTF-8");
    // A name not listed counts as no declaration, and readText keeps its own guess.
    return {};
}

bool looksLikeHtml(QStringView head)
{
    const QString lower = head.left(65536).trimmed().toString().toLower();
    // The text must begin with "<", so delimited text that merely has a tag in some cell is not
    // taken for a page.
    return lower.startsWith(u'<') && (lower.contains(QStringLiteral("<table")) || lower.contains(QStringLiteral("<html")));
}

QString decodeEntities(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        const qsizetype semi = text.indexOf(u';', i);
        // An entity ends within ten characters of its "&"; otherwise the sign is ordinary text, as
        // in "A & B".
        if (semi < 0 || semi - i > 10) {
            out += text[i];
            continue;
        }
        const QStringView name = text.mid(i + 1, semi - i - 1);
        char32_t code = 0;
        if (name.startsWith(u"#x") || name.startsWith(u"#X"))
            code = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(u'#'))
            code = name.mid(1).toUInt();
        else
            for (const auto &[entity, c] : {std::pair{u"nbsp", u' '}, {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'},
                                            {u"quot", u'"'}, {u"apos", u'\''}})
                if (name == entity)
                    code = c;
        // Unknown names and unreadable numbers leave code at 0. Only the "&" is copied here; the
        // loop then copies the rest as plain text.
        if (code == 0 || code > 0x10FFFF) {
            out += text[i];
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i = semi;
    }
    return out;
}

// The rows of an HTML page as a spreadsheet program opens it: every table
// row in order, and the lines of text above and between the tables (a
// bank's titles) as rows of one cell.
void readHtml(QStringView html, SheetRows &rows)
{
    QString text; // of the open cell, or of the page outside tables
    QStringList row;
    int colspan = 1, tables = 0;
    bool inRow = false, inCell = false;
    // Entities are decoded once the tags are gone, so "&lt;" cannot start a tag. A cell with
    // colspan 3 is followed by two blanks, which keeps the later cells in their columns.
    auto endCell = [&] {
        if (!inCell)
            return;
        row << decodeEntities(text).simplified();
        for (int k = 1; k < colspan; ++k)
            row << QString();
        text.clear();
        inCell = false;
    };
    // Called at the start and the end of a row and at the end of a table, so a missing </tr> or
    // </td> does no harm; with no row open it adds nothing.
    auto endRow = [&] {
        endCell();
        if (inRow)
            rows.appendRow(row);
        row.clear();
        inRow = false;
    };
    auto endLine = [&] { // text outside the tables
        if (tables == 0) {
            const QString line = decodeEntities(text).simplified();
            if (!line.isEmpty())
                rows.appendRow({line});
            text.clear();
        }
    };
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype lt = html.indexOf(u'<', i);
        const qsizetype stop = lt < 0 ? html.size() : lt;
        // Text inside a table but outside its cells, such as the indentation between tags, is
        // dropped.
        if (inCell || tables == 0)
            text += html.mid(i, stop - i);
        if (lt < 0)
            break;
        // Comes before the search for ">" because a comment may contain that character.
        if (html.mid(lt, 4) == u"<!--") {
            const qsizetype end = html.indexOf(u"-->", lt);
            i = end < 0 ? html.size() : end + 3;
            continue;
        }
        const qsizetype gt = html.indexOf(u'>', lt);
        if (gt < 0)
            break;
        const QStringView tag = html.mid(lt + 1, gt - lt - 1).trimmed();
        i = gt + 1;
        const bool closing = tag.startsWith(u'/');
        qsizetype n = closing ? 1 : 0;
        while (n < tag.size() && tag[n].isLetterOrNumber())
            ++n;
        const QString name = tag.mid(closing ? 1 : 0, n - (closing ? 1 : 0)).toString().toLower();
        // Skips to the closing tag, since scripts and styles may contain "<". That tag is then
        // read as an ordinary one and has no effect.
        if (!closing && (name == u"script" || name == u"style" || name == u"title")) {
            const qsizetype end = html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
            i = end < 0 ? html.size() : end;
            continue;
        }
        // tables is the nesting depth. A table inside a cell is flattened: its first <tr> ends the
        // outer row, and its rows follow as rows of their own.
        if (name == u"table") {
            if (closing) {
                endRow();
                tables = std::max(0, tables - 1);
            } else {
                endLine();
                ++tables;
            }
        } else if (tables > 0 && name == u"tr") {
            endRow();
            inRow = !closing;
        } else if (tables > 0 && (name == u"td" || name == u"th")) {
            endCell();
            if (!closing) {
                if (!inRow) // a cell without its row
                    inRow = true;
                inCell = true;
                static const QRegularExpression span(QStringLiteral("colspan\\s*=\\s*[\"']?(\\d+)"),
                                                     QRegularExpression::CaseInsensitiveOption);
                const QRegularExpressionMatch m = span.match(tag);
                // The upper bound limits how many blank cells one attribute can add.
                colspan = m.hasMatch() ? std::clamp(m.captured(1).toInt(), 1, 100) : 1;
            }
        } else if (name == u"br" || name == u"p" || name == u"div" || name == u"tr" || name == u"caption"
                   || (name.size() == 2 && name[0] == u'h' && name[1].isDigit())) {
            // In a cell a break is just a space, so "a<br>b" reads "a b"; outside the tables it
            // ends a line. A <tr> outside any table ends up here too.
            if (inCell)
                text += u' ';
            else
                endLine();
        }
    }
    // Closes what the page left open: first a row without its end tag, then trailing text outside
    // the tables.
    endRow();
    endLine();
}

// UTF-8 checked a piece at a time: a sequence cut at the end of one piece
// is finished by the next.
class Utf8Check {
public:
    void feed(QByteArrayView bytes)
    {
        for (char ch : bytes) {
            const auto c = static_cast<unsigned char>(ch);
            // more_ counts the continuation bytes still due and outlives the call, which is how a
            // sequence carries over into the next piece.
            if (more_ > 0) {
                if ((c & 0xC0) != 0x80)
                    ok_ = false;
                --more_;
                continue;
            }
            if (c < 0x80)
                continue;
            nonAscii_ = true;
            // The first byte gives the length: E4 B8 AD starts with E4, so two more bytes are due.
            // C0, C1, F5 and above, or a continuation byte with no start, cannot begin a sequence.
            more_ = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
            if (more_ < 0) {
                ok_ = false;
                more_ = 0;
            }
        }
    }
    // Between pieces a sequence may still be open, so this can be false there for good text;
    // broken() can be asked at any time.
    bool valid() const { return ok_ && more_ == 0; } // at the end of the text
    bool broken() const { return !ok_; }
    bool nonAscii() const { return nonAscii_; }

private:
    int more_ = 0;
    bool ok_ = true, nonAscii_ = false;
};

// What the first bytes alone tell: a byte-order mark, or UTF-16 by the zero
// high bytes of its many ASCII characters; empty when they cannot tell.
QString encodingByHead(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    // Rounded down to an even number, so the loop reads whole two-byte units.
    const qsizetype sample = std::min<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < sample; i += 2) {
        even += bytes[i] == 0;
        odd += bytes[i + 1] == 0;
    }
    // Needs a zero high byte in over a quarter of the units, and at most an eighth as many zeros
    // on the other side. "AB" as 41 00 42 00 has odd 2 and even 0: 8 > 2 and 0 <= 2, so
    // little-endian.
    if (sample >= 4 && odd * 4 > sample / 2 && even * 8 <= odd)
        return QStringLiteral("UTF-16LE");
    if (sample >= 4 && even * 4 > sample / 2 && odd * 8 <= even)
        return QStringLiteral("UTF-16BE");
    return {};
}

bool readText(const QString &file, SheetRows &rows, QString *error, SheetEncoding *encoding)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // Read a piece at a time, twice when the encoding must be found: a file
    // of any size is never held whole.
    constexpr qint64 kPiece = 1 << 20;
    // peek leaves the position at 0, so the passes below still start at the first byte.
    const QByteArray head = f.peek(65536);
    // The order of trust: the encoding asked for, then the head of the file, then a check of all
    // its bytes.
    QString name = encoding ? encoding->asked : QString();
    if (name.isEmpty())
        name = encodingByHead(head);
    if (name.isEmpty()) {
        Utf8Check check;
        while (!f.atEnd() && !check.broken())
            check.feed(f.read(kPiece));
        name = check.valid() ? QStringLiteral("UTF-8") : QStringLiteral("GB18030");
        // A page that names its charset, unless its bytes say otherwise.
        if (!check.valid() || !check.nonAscii())
            if (const QString declared = declaredCharset(head.left(4096)); !declared.isEmpty())
                name = declared;
        // The check moved the position; without this the decoding would start in mid-file.
        f.seek(0);
    }
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid()) {
        if (error)
            *error = QStringLiteral("不支持的文字编码：%1").arg(name);
        return false;
    }
    if (encoding)
        encoding->used = name;
    // The decoder keeps its state between calls, so a character cut at the end of one piece is
    // completed by the next.
    QString piece = decoder.decode(f.read(kPiece));
    // A byte-order mark left in the text would become part of the first cell, and would keep
    // looksLikeHtml from seeing the opening "<".
    if (piece.startsWith(QChar(0xFEFF)))
        piece.remove(0, 1);
    if (looksLikeHtml(piece)) {
        // A page is the exception to reading in pieces: readHtml searches ahead for the ends of
        // tags and comments, so it needs the whole text.
        while (!f.atEnd())
            piece += decoder.decode(f.read(kPiece));
        readHtml(piece, rows);
        return true;
    }
    // The separator is settled on the first piece and holds for the whole file.
    CsvParser parser(rows, GuessCsvSeparator(piece));
    parser.feed(piece);
    // Room for the whole file as its first piece suggests, so the rows grow
    // once instead of doubling their way up.
    if (const qint64 read = f.pos(); read > 0 && read < f.size()) {
        // Taken after the first piece is parsed, so its counts can be scaled: 1 MiB read of 10 MiB
        // gives 10 * 1.05 = 10.5 times the present sizes.
        const double scale = double(f.size()) / double(read) * 1.05;
        rows.reserve(qsizetype(double(rows.textBytes()) * scale), qsizetype(double(rows.cellCount()) * scale),
                     qsizetype(double(rows.size()) * scale));
    }
    while (!f.atEnd()) {
        piece = decoder.decode(f.read(kPiece));
        parser.feed(piece);
    }
    parser.finish();
    rows.squeeze();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

QChar GuessCsvSeparator(const QString &text)
{
    // Count outside quotes over the first few lines only.
    int commas = 0, tabs = 0, semicolons = 0, lines = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size() && lines < 20; ++i) {
        const QChar c = text[i];
        // A doubled quote flips the flag twice, so the state is right again after it.
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u',')
            ++commas;
        else if (c == u'\t')
            ++tabs;
        else if (c == u';')
            ++semicolons;
        else if (c == u'\n')
            ++lines;
    }
    // The comma wins a tie with either of the others, and is the answer when no separator is
    // found; a tab wins a tie with the semicolon.
    if (tabs > commas && tabs >= semicolons)
        return u'\t';
    if (semicolons > commas)
        return u';';
    return u',';
}

QList<QStringList> ParseCsv(const QString &text, QChar separator)
{
    SheetRows rows;
    CsvParser parser(rows, separator);
    parser.feed(text);
    parser.finish();
    return rows.toList();
}

QStringList SheetTextEncodings()
{
    // Holds every name that readText can choose by itself; one added there belongs here as well.
    return {QStringLiteral("UTF-8"), QStringLiteral("GB18030"), QStringLiteral("Big5"), QStringLiteral("UTF-16LE"),
            QStringLiteral("UTF-16BE")};
}


bool ReadSheetRows(const QString &file, SheetRows &rows, QString *error, SheetEncoding *encoding)
{
    // Cleared before any check, so rows from an earlier call do not survive a failure.
    // encoding->used stays empty for workbooks, which do not go through readText.
    rows = SheetRows();
    if (encoding)
        encoding->used.clear();
    if (!QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("文件不存在");
        return false;
    }
    // By what the file holds: a workbook under another name is read as one,
    // and ".xls" text or web pages as text.
    QByteArray magic;
    // The file is closed again at the end of this if, before a reader opens it for itself.
    if (QFile f(file); f.open(QIODevice::ReadOnly))
        magic = f.read(8);
    // These four bytes begin any zip archive; readXlsx then finds out whether it holds a workbook.
    if (magic.startsWith("PK\x03\x04"))
        return readXlsx(file, rows, error);
    if (magic.startsWith("\xD0\xCF\x11\xE0"))
        return readXls(file, rows, error);
    if (!readText(file, rows, error, encoding))
        return false;
    // Named a workbook but holding text: only a table is taken for one.
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Under a workbook's name, text with no row of two cells is refused, for instance a plain
    // message saved as .xls. The same text named .csv is accepted.
    if ((suffix == u"xls" || suffix == u"xlsx") && rows.maxWidth() < 2) {
        rows = SheetRows();
        if (error)
            *error = QStringLiteral("文件不是有效的Excel文件，也不是表格形式的文本");
        return false;
    }
    return true;
}

bool ReadSheetRows(const QString &file, QList<QStringList> &rows, QString *error)
{
    SheetRows all;
    const bool ok = ReadSheetRows(file, all, error);
    // Copied even on failure, so rows then holds whatever was read up to that point.
    rows = all.toList();
    return ok;
}

bool ReadFirstSheet(const QString &file, Sheet &out, QString *error)
{
    QList<QStringList> rows;
    // On failure out is left as the caller had it.
    if (!ReadSheetRows(file, rows, error))
        return false;
    out = toSheet(rows);
    return true;
}

SheetRows::SheetRows(const QList<QStringList> &rows)
{
    for (const QStringList &r : rows)
        appendRow(r);
}

int SheetRows::width(qsizetype row) const
{
    if (row < 0 || row >= size())
        return 0;
    // rowEnd_ holds running totals of cells: rows of 3 and 2 cells store 3 and 5, so the second is
    // 5 - 3 = 2 wide. A row out of range has width 0, which makes cell() and row() return empty
    // for it.
    return int(rowEnd_[row] - (row > 0 ? rowEnd_[row - 1] : 0));
}

QString SheetRows::cell(qsizetype row, int column) const
{
    if (column < 0 || column >= width(row))
        return {};
    // The cell's position among all cells of the sheet; its text begins where the one before it
    // ends. With "ab" and "c" cellEnd_ is 2, 3, so index 1 covers byte 2 alone.
    const quint32 index = (row > 0 ? rowEnd_[row - 1] : 0) + quint32(column);
    const quint32 from = index > 0 ? cellEnd_[index - 1] : 0;
    return QString::fromUtf8(text_.constData() + from, cellEnd_[index] - from);
}

QStringList SheetRows::row(qsizetype row) const
{
    QStringList out;
    const int n = width(row);
    out.reserve(n);
    for (int c = 0; c < n; ++c)
        out << cell(row, c);
    return out;
}

QList<QStringList> SheetRows::toList(qsizetype rows) const
{
    QList<QStringList> out;
    // A negative count means all rows; a larger one than there are is cut to size().
    const qsizetype n = rows < 0 ? size() : std::min(rows, size());
    out.reserve(n);
    for (qsizetype r = 0; r < n; ++r)
        out << row(r);
    return out;
}


void SheetRows::addCell(QStringView text)
{
    // Encoded in place: a cell at a time would otherwise cost an allocation each.
    const qsizetype at = text_.size();
    // Three bytes per UTF-16 unit is the most that can be needed, since a surrogate pair takes
    // four bytes for two units. At least doubling the capacity keeps the number of reallocations
    // low.
    if (text_.capacity() < at + text.size() * 3)
        text_.reserve(std::max(text_.capacity() * 2, at + text.size() * 3 + 4096));
    text_.resize(at + text.size() * 3);
    char *out = text_.data() + at;
    qsizetype w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        // Joins a pair into one code point and steps over its second half through ++i.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            u = QChar::surrogateToUcs4(char16_t(u), text[++i].unicode());
        if (u < 0x80) {
            out[w++] = char(u);
        } else if (u < 0x800) {
            out[w++] = char(0xC0 | (u >> 6));
            out[w++] = char(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            // U+4E2D, for example, is written as E4 B8 AD.
            out[w++] = char(0xE0 | (u >> 12));
            out[w++] = char(0x80 | ((u >> 6) & 0x3F));
            out[w++] = char(0x80 | (u & 0x3F));
        } else {
            out[w++] = char(0xF0 | (u >> 18));
            out[w++] = char(0x80 | ((u >> 12) & 0x3F));
            out[w++] = char(0x80 | ((u >> 6) & 0x3F));
            out[w++] = char(0x80 | (u & 0x3F));
        }
    }
    // Gives back the part of the worst-case room that was not used, so the next cell starts right
    // after this one.
    text_.resize(at + w);
    // Cell ends are stored in 32 bits, so larger text has to be refused before the cast below.
    // This is thrown, not reported through error, and passes through the readers to their caller.
    if (text_.size() > std::numeric_limits<quint32>::max() - 1)
        throw std::length_error("sheet too large");
    cellEnd_.push_back(quint32(text_.size()));
}

void SheetRows::endRow()
{
    // Pushed first, because width() reads this entry for the new last row. A row without cells
    // repeats the previous total and has width 0.
    rowEnd_.push_back(quint32(cellEnd_.size()));
    maxWidth_ = std::max(maxWidth_, width(size() - 1));
}

void SheetRows::appendRow(const QStringList &cells)
{
    for (const QString &c : cells)
        addCell(c);
    endRow();
}

void SheetRows::reserve(qsizetype bytes, qsizetype cells, qsizetype rows)
{
    text_.reserve(bytes);
    cellEnd_.reserve(size_t(cells));
    rowEnd_.reserve(size_t(rows));
}

void SheetRows::squeeze()
{
    text_.squeeze();
    cellEnd_.shrink_to_fit();
    rowEnd_.shrink_to_fit();
}
