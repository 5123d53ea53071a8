#include "SheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
#include <minizip/unzip.h>

#include <map>

namespace {

// Rows as read into a sheet: the first row is the header, blank trailing
// titles are dropped and every row is cut or padded to the header.
Sheet toSheet(QList<QStringList> rows)
{
    Sheet s;
    while (!rows.isEmpty() && std::all_of(rows.first().begin(), rows.first().end(), [](const QString &c) { return c.trimmed().isEmpty(); }))
        rows.removeFirst();
    if (rows.isEmpty())
        return s;
    s.header = rows.takeFirst();
    for (QString &h : s.header)
        h = h.trimmed();
    while (!s.header.isEmpty() && s.header.last().isEmpty())
        s.header.removeLast();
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
    return QString::number(v, 'g', 15);
}

bool readCsv(const QString &file, QList<QStringList> &rows, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // "Unicode text" as spreadsheet programs save it.
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = utf16.decode(bytes.mid(2));
        rows = ParseCsv(text, GuessCsvSeparator(text));
        return true;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // Spreadsheets saved on Chinese Windows write GB18030.
        QStringDecoder gb("GB18030");
        text = gb.isValid() ? gb.decode(bytes) : QString::fromLocal8Bit(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    rows = ParseCsv(text, GuessCsvSeparator(text));
    return true;
}

bool readXls(const QString &file, QList<QStringList> &rows, QString *error)
{
    const void *handle = nullptr;
    const QByteArray path = QFile::encodeName(file);
    int rc = freexl_open(path.constData(), &handle);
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
            if (freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK) {
                switch (v.type) {
                case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = numberText(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
                default: break;
                }
            }
            row << text;
        }
        rows << row;
    }
    return true;
}

// An .xlsx is a zip of XML parts.
class Zip {
public:
    explicit Zip(const QString &file) : z_(unzOpen64(QFile::encodeName(file).constData())) {}
    ~Zip()
    {
        if (z_)
            unzClose(z_);
    }
    bool isOpen() const { return z_ != nullptr; }
    bool read(const QString &name, QByteArray &out)
    {
        if (unzLocateFile(z_, name.toUtf8().constData(), 0) != UNZ_OK || unzOpenCurrentFile(z_) != UNZ_OK)
            return false;
        out.clear();
        char buf[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(z_, buf, sizeof buf)) > 0)
            out.append(buf, n);
        return unzCloseCurrentFile(z_) == UNZ_OK && n == 0;
    }

private:
    unzFile z_;
};

int columnIndex(QStringView ref)
{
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

bool readXlsx(const QString &file, QList<QStringList> &rows, QString *error)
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
    QString relId;
    {
        QXmlStreamReader x(part);
        while (!x.atEnd() && relId.isEmpty())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
                for (const auto &a : x.attributes())
                    if (a.name() == u"id")
                        relId = a.value().toString();
    }
    QString target = QStringLiteral("worksheets/sheet1.xml");
    if (zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), part)) {
        QXmlStreamReader x(part);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship" &&
                x.attributes().value(QStringLiteral("Id")) == relId)
                target = x.attributes().value(QStringLiteral("Target")).toString();
    }
    if (target.startsWith(u'/'))
        target = target.mid(1);
    else
        target = QStringLiteral("xl/") + target;

    QStringList shared;
    if (zip.read(QStringLiteral("xl/sharedStrings.xml"), part)) {
        QXmlStreamReader x(part);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
                shared << innerText(x, u"si");
    }

    if (!zip.read(target, part))
        return fail(QStringLiteral("Excel文件中没有工作表"));
    std::map<int, std::map<int, QString>> cells;
    int maxCol = -1;
    QXmlStreamReader x(part);
    int rowNo = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == u"row") {
            const auto r = x.attributes().value(QStringLiteral("r"));
            rowNo = r.isEmpty() ? rowNo + 1 : r.toInt() - 1;
        } else if (x.name() == u"c") {
            const QString ref = x.attributes().value(QStringLiteral("r")).toString();
            const QString type = x.attributes().value(QStringLiteral("t")).toString();
            const int col = columnIndex(QStringView(ref).mid(0));
            QString value;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"v")
                    value = x.readElementText();
                else if (x.isStartElement() && x.name() == u"is")
                    value = innerText(x, u"is");
                else if (x.isEndElement() && x.name() == u"c")
                    break;
            }
            if (type == u"s") {
                const int i = value.toInt();
                value = i >= 0 && i < shared.size() ? shared[i] : QString();
            } else if (type.isEmpty() || type == u"n") {
                bool ok = false;
                const double d = value.toDouble(&ok);
                if (ok)
                    value = numberText(d);
            }
            if (col >= 0 && rowNo >= 0 && !value.isEmpty()) {
                cells[rowNo][col] = value;
                maxCol = std::max(maxCol, col);
            }
        }
    }
    if (x.hasError())
        return fail(QStringLiteral("Excel文件已损坏：") + x.errorString());
    int expected = 0;
    for (const auto &[r, cols] : cells) {
        while (expected < r) { // blank rows keep their place
            rows << QStringList();
            ++expected;
        }
        QStringList row;
        for (int c = 0; c <= maxCol; ++c) {
            const auto it = cols.find(c);
            row << (it == cols.end() ? QString() : it->second);
        }
        rows << row;
        ++expected;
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
    if (tabs > commas && tabs >= semicolons)
        return u'\t';
    if (semicolons > commas)
        return u';';
    return u',';
}

QList<QStringList> ParseCsv(const QString &text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == separator) {
            row << field;
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row << field;
            rows << row;
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

bool ReadSheetRows(const QString &file, QList<QStringList> &rows, QString *error)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    rows.clear();
    if (!QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("文件不存在");
        return false;
    }
    // A workbook saved under the other suffix is still read by what it is.
    QByteArray magic;
    if (QFile f(file); f.open(QIODevice::ReadOnly))
        magic = f.read(8);
    if (magic.startsWith("PK\x03\x04"))
        return readXlsx(file, rows, error);
    if (magic.startsWith("\xD0\xCF\x11\xE0"))
        return readXls(file, rows, error);
    if (suffix == u"csv" || suffix == u"txt")
        return readCsv(file, rows, error);
    if (suffix == u"xlsx")
        return readXlsx(file, rows, error);
    return readXls(file, rows, error);
}

bool ReadFirstSheet(const QString &file, Sheet &out, QString *error)
{
    QList<QStringList> rows;
    if (!ReadSheetRows(file, rows, error))
        return false;
    out = toSheet(rows);
    return true;
}
