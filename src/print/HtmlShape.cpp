/*
 * Turns a piece of HTML into a key of its tags and a list of its texts in one pass over the tags.
 * The stretch ahead of a tag is added to the running text before the tag takes effect, so it is
 * judged by the elements open around it. The running text becomes an entry when its cell or
 * paragraph ends. Colours are cut out of style declarations in the key and travel with the texts
 * instead, found through a stack of open elements. Callers look at `fillable` before they rely on
 * the texts.
 */
#include "HtmlShape.h"

#include "HtmlTags.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Elements that end a paragraph of text outside the tables.
bool breaksParagraph(const QString &name)
{
    static const QSet<QString> names = {
        QStringLiteral("p"),  QStringLiteral("div"), QStringLiteral("h1"),    QStringLiteral("h2"), QStringLiteral("h3"),
        QStringLiteral("h4"), QStringLiteral("h5"),  QStringLiteral("h6"),    QStringLiteral("table"),
        QStringLiteral("hr"), QStringLiteral("pre"), QStringLiteral("center"), QStringLiteral("blockquote")};
    return names.contains(name);
}

// Elements a fill could not follow: one of these anywhere outside a style sheet makes the whole
// piece unfillable, though the walk goes on.
bool refused(const QString &name)
{
    static const QSet<QString> names = {QStringLiteral("img"), QStringLiteral("ul"), QStringLiteral("ol"),
                                        QStringLiteral("li"),  QStringLiteral("pre"), QStringLiteral("hr"),
                                        QStringLiteral("caption"), QStringLiteral("script")};
    return names.contains(name);
}

// Reads the entities in one pass over the source, so what an entity yields is not read again:
// "&amp;lt;" becomes "&lt;", not "<". Named entities are compared in lower case.
QString decodeEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    static const QRegularExpression re(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|[A-Za-z]+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QString e = m.captured(1);
        if (e.startsWith(u"#x"))
            out += QChar(char16_t(e.mid(2).toUInt(nullptr, 16)));
        else if (e.startsWith(u'#'))
            out += QChar(char16_t(e.mid(1).toUInt()));
        else if (e == u"amp")
            out += u'&';
        else if (e == u"lt")
            out += u'<';
        else if (e == u"gt")
            out += u'>';
        else if (e == u"quot")
            out += u'"';
        else if (e == u"apos")
            out += u'\'';
        else if (e == u"nbsp")
            out += QChar(QChar::Nbsp);
        else
            out += m.captured(0); // left to the check against the laid-out text
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// White space: runs become one space.
void appendCollapsed(QString &to, QStringView text)
{
    for (QChar c : text) {
        // As the rich-text reader has it: every space but the non-breaking
        // one, the ideographic space too.
        const bool space = c.isSpace() && c != QChar(QChar::Nbsp) && c != QChar(QChar::LineSeparator);
        if (space) {
            // Looking at what `to` already ends with joins runs across calls: "a " followed by "
            // b" gives "a b". Leading space is dropped because `to` is still empty.
            if (!to.isEmpty() && !to.endsWith(u' '))
                to += u' ';
        } else {
            to += c;
        }
    }
}

QColor colorOf(QStringView tag)
{
    // What may stand before "color" keeps longer property names out: in
    // "background-color:red;color:#00f" the hyphen rules out the first, so the result is #00f.
    static const QRegularExpression style(QStringLiteral("(?:^|[;\"'\\s])color\\s*:\\s*([^;\"']+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attr(QStringLiteral("\\scolor\\s*=\\s*[\"']?([^\"'\\s>]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A style declaration wins over a color attribute. With neither, the colour is invalid, which
    // lets colorNow look further out.
    auto m = style.match(tag);
    if (!m.hasMatch())
        m = attr.match(tag);
    return m.hasMatch() ? QColor(m.captured(1).trimmed()) : QColor();
}

} // namespace

HtmlShape ShapeOf(const QString &html)
{
    HtmlShape s;
    if (html.contains(QStringLiteral("<!--"))) {
        // This return leaves the shape and texts empty, so `fillable` must be tested before the
        // shape is used as a key.
        s.fillable = false;
        return s;
    }
    // The character ahead of the declaration is captured and put back, so the attribute's opening
    // quote survives: style="color:red;width:5px" becomes style="width:5px".
    static const QRegularExpression colorInStyle(QStringLiteral("(^|[;\"'\\s])color\\s*:\\s*[^;\"']*;?"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QList<HtmlTag> tags = HtmlTagsOf(html);
    struct Open {
        QString name;
        QColor color;
    };
    QList<Open> open;
    int tableDepth = 0, cellDepth = 0;
    bool inStyle = false, firstRow = false, sawFirstRow = false;
    QString current;
    QColor currentColor;
    bool currentInCell = false;
    // A cell gives an entry even when it is empty, since a skipped one would shift every later
    // text into the wrong slot. Paragraphs count only when something is left after trimming, which
    // also takes non-breaking spaces and line separators off the ends.
    auto flush = [&] {
        QString text = current.trimmed();
        if (currentInCell || !text.isEmpty())
            s.texts.append({text, currentColor, currentInCell});
        current.clear();
        currentColor = QColor();
    };
    // The innermost open element with a valid colour decides; elements without one are passed
    // over.
    auto colorNow = [&] {
        for (auto it = open.crbegin(); it != open.crend(); ++it)
            if (it->color.isValid())
                return it->color;
        return QColor();
    };
    auto addText = [&](qsizetype from, qsizetype to) {
        if (inStyle || to <= from)
            return;
        const QString text = decodeEntities(html.mid(from, to - from));
        // Inside a table but outside its cells, white space is mere source formatting and is
        // dropped. Anything else there has no slot to go to.
        if (tableDepth > 0 && cellDepth == 0) {
            if (!text.trimmed().isEmpty())
                s.fillable = false; // text between cells
            return;
        }
        // An entry has one colour, that of its first visible text. In a cell holding "a" and then
        // a red "b", the whole entry keeps the colour in force at "a".
        const bool wasBlank = current.trimmed().isEmpty();
        appendCollapsed(current, text);
        if (wasBlank && !current.trimmed().isEmpty())
            currentColor = colorNow();
    };

    qsizetype pos = 0;
    for (const HtmlTag &t : tags) {
        addText(pos, t.start);
        pos = t.end;
        const QStringView tag = QStringView(html).mid(t.start, t.end - t.start);
        QString shapeTag = tag.toString();
        shapeTag.replace(colorInStyle, QStringLiteral("\\1"));
        s.shape += shapeTag;
        // The separator marks where one tag ends and the next begins in the key.
        s.shape += u'\x1f';
        if (t.name == u"style") {
            inStyle = !t.closing;
            continue;
        }
        if (inStyle)
            continue;
        if (refused(t.name))
            s.fillable = false;
        if (t.name == u"table") {
            if (!t.closing) {
                // Text standing ahead of a table is a paragraph of its own and must be stored
                // before the table's cells, to keep the entries in document order.
                if (cellDepth == 0 && !current.trimmed().isEmpty())
                    flush();
                current.clear();
                if (++tableDepth > 1)
                    s.fillable = false;
                if (!tag.contains(QStringLiteral("width"), Qt::CaseInsensitive))
                    s.fixedColumns = false;
                // Reset for each table, so that every table's first row is checked for widths.
                sawFirstRow = false;
            } else {
                --tableDepth;
            }
            continue;
        }
        if (t.name == u"tr" && !t.closing) {
            firstRow = !sawFirstRow;
            sawFirstRow = true;
            continue;
        }
        if (t.name == u"td" || t.name == u"th") {
            if (cellDepth > 0) // the cell ends, or one left open does
                flush();
            // The state is cleared only after the flush, which reads `currentInCell` to decide
            // whether an empty text counts.
            cellDepth = 0;
            currentInCell = false;
            if (!t.closing) {
                // One first-row cell without a width, or spanning columns, is enough to let texts
                // move the columns. Later rows are not checked.
                if (firstRow && (!tag.contains(QStringLiteral("width"), Qt::CaseInsensitive)
                                 || tag.contains(QStringLiteral("colspan"), Qt::CaseInsensitive)))
                    s.fixedColumns = false;
                cellDepth = 1;
                currentInCell = true;
                current.clear();
                open.append({t.name, colorOf(tag)});
            } else {
                // Finds the innermost open cell of this name. Cutting the stack there also drops
                // elements left open inside it: after <td><b>x</td> both the b and the td are
                // gone.
                const qsizetype at = [&] {
                    for (qsizetype i = open.size() - 1; i >= 0; --i)
                        if (open[i].name == t.name)
                            return i;
                    return qsizetype(-1);
                }();
                if (at >= 0)
                    open.resize(at);
            }
            continue;
        }
        // A row's end closes a cell whose end tag was left out. Without this, the white space
        // before the next row would be added to that cell.
        if (t.name == u"tr" && t.closing && cellDepth > 0) {
            flush();
            cellDepth = 0;
            currentInCell = false;
            continue;
        }
        if (t.name == u"br") {
            // A rich-text document holds a line break within a paragraph as this character, so the
            // text can be compared with the laid-out one.
            current += QChar(QChar::LineSeparator);
            continue;
        }
        // Both the start and the end of such an element end the running paragraph. Inside a table
        // they do not, as a cell gives one entry whatever elements it holds.
        if (breaksParagraph(t.name) && tableDepth == 0) {
            if (!current.trimmed().isEmpty())
                flush();
            current.clear();
        }
        // A p goes on the stack even though its end tag may be missing, because it can carry the
        // colour of its text.
        if (IgnoredForNesting(t.name) && t.name != u"p")
            continue;
        if (!t.closing) {
            open.append({t.name, colorOf(tag)});
        } else {
            // An end tag takes its element and whatever was left open inside it off the stack; one
            // that matches nothing changes nothing.
            for (qsizetype i = open.size() - 1; i >= 0; --i) {
                if (open[i].name == t.name) {
                    open.resize(i);
                    break;
                }
            }
        }
    }
    // The loop adds the text ahead of each tag, so what follows the last tag is still outstanding.
    addText(pos, html.size());
    if (!current.trimmed().isEmpty())
        flush();
    return s;
}
