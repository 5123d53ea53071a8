/*
 * Cuts a body at its longest top-level table and puts runs of its rows back together as tables
 * that stand alone. The tags are walked once, and each top-level table is read into offsets;
 * strings are copied out only for the one with the most rows. A single top-level table that cannot
 * be read refuses the whole body, whatever its size. The caller then asks for pieces by row range,
 * each with the head repeated.
 */
#include "LongTable.h"

#include "HtmlTags.h"

#include <QRegularExpression>

namespace {

// Half-open character offsets into the body.
struct Span {
    qsizetype start = 0, end = 0;
};

// A table as offsets into the body. `openEnd` is the end of its opening tag, and a head starting
// at -1 means there is none.
struct Candidate {
    qsizetype start = 0, openEnd = 0, end = 0;
    Span head{-1, -1};
    QList<Span> rows;
};

// An empty or reversed range counts as blank, so tags that touch pass.
bool blank(const QString &html, qsizetype from, qsizetype to)
{
    return to <= from || QStringView(html).mid(from, to - from).trimmed().isEmpty();
}

// Reads the table opening at tags[i]; false when its shape is not one of
// plain rows, an optional head and optional row groups. `i` ends on </table>.
bool readTable(const QString &html, const QList<HtmlTag> &tags, qsizetype &i, Candidate &c)
{
    c.start = tags[i].start;
    c.openEnd = tags[i].end;
    int depth = 1;
    // `lastEnd` is where the last row or group tag ended. With no row open, the text from there to
    // the next tag must be blank, as a cut would lose it.
    qsizetype rowStart = -1, lastEnd = c.openEnd;
    bool inHead = false;
    // Rows of the head are not recorded, since the head is kept whole as one span. With no row
    // open, the call just moves `lastEnd`.
    auto closeRow = [&](qsizetype at) {
        if (rowStart >= 0 && !inHead)
            c.rows.append({rowStart, at});
        rowStart = -1;
        lastEnd = at;
    };
    for (++i; i < tags.size(); ++i) {
        const HtmlTag &t = tags[i];
        if (t.name == u"table") {
            depth += t.closing ? -1 : 1;
            if (depth == 0) {
                if (rowStart < 0 && !blank(html, lastEnd, t.start))
                    return false;
                // The table's end also ends a last row whose end tag was left out.
                closeRow(t.start);
                c.end = t.end;
                return !inHead;
            }
            continue;
        }
        // Tags of an inner table are part of the outer row around them.
        if (depth > 1)
            continue;
        const bool betweenRows = rowStart < 0;
        if (t.name == u"tr" && !t.closing) {
            if (betweenRows && !blank(html, lastEnd, t.start))
                return false;
            // A new row ends one left open: <tr><td>a<tr><td>b gives two rows, the first stopping
            // where the second starts.
            closeRow(t.start);
            rowStart = t.start;
        } else if (t.name == u"tr") {
            if (betweenRows)
                return false;
            closeRow(t.end);
        } else if (t.name == u"thead" || t.name == u"tbody") {
            if (betweenRows && !blank(html, lastEnd, t.start))
                return false;
            // Must come before `inHead` changes, or a head row left open would be recorded as a
            // body row. `lastEnd` then moves past the group tag, whose own text would otherwise
            // count as stray content.
            closeRow(t.start);
            lastEnd = t.end;
            if (t.name == u"tbody" && !t.closing && inHead) { // the head's end tag left out
                c.head.end = t.start;
                inHead = false;
            }
            if (t.name == u"thead" && !t.closing) {
                if (c.head.start >= 0)
                    return false;
                c.head.start = t.start;
                inHead = true;
            } else if (t.name == u"thead") {
                c.head.end = t.end;
                inHead = false;
            }
        } else if (betweenRows) {
            return false; // a caption, footer, column group or stray cell
        }
    }
    return false;
}

// Every cell of the head's first row has a width of its own and spans one column.
bool widthsFixed(const QString &head)
{
    // The first row runs to its end tag, to the next row's start when that tag is left out, or to
    // the end of the head.
    static const QRegularExpression row(QStringLiteral("<tr\\b.*?(?:</tr\\s*>|(?=<tr\\b)|$)"),
                                        QRegularExpression::CaseInsensitiveOption
                                            | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<t[dh]\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QString first = row.match(head).captured(0);
    // Cells of an inner table would be mistaken for the head's columns.
    if (first.isEmpty() || first.contains(QStringLiteral("<table"), Qt::CaseInsensitive))
        return false;
    int cells = 0;
    for (auto it = cell.globalMatch(first); it.hasNext(); ++cells) {
        const QString tag = it.next().captured(0);
        if (!tag.contains(QStringLiteral("width"), Qt::CaseInsensitive)
            || tag.contains(QStringLiteral("colspan"), Qt::CaseInsensitive))
            return false;
    }
    // A row without cells sets no widths.
    return cells > 0;
}

} // namespace

// Expects 0 <= from <= to <= rows.size(). Of 150 rows, piece(0, 60) opens with `before`, piece(60,
// 120) with `styles` alone, and piece(120, 150) ends with `after`.
QString LongTable::piece(int from, int to) const
{
    QString html = from == 0 ? before : styles;
    html += open;
    html += head;
    for (int r = from; r < to; ++r)
        html += rows[r];
    // The last row's span stops short of the table's end tag, so each piece needs its own.
    html += QStringLiteral("</table>");
    if (to == rows.size())
        html += after;
    return html;
}

std::optional<LongTable> SplitLongTable(const QString &html, int minRows, bool freeWidths)
{
    if (html.contains(QStringLiteral("<!--")))
        return std::nullopt;
    const QList<HtmlTag> tags = HtmlTagsOf(html);
    QStringList open;
    std::optional<Candidate> best;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const HtmlTag &t = tags[i];
        // Tables inside other elements are never cut; they nest like any element.
        if (t.name == u"table" && !t.closing && open.isEmpty()) {
            Candidate c;
            if (!readTable(html, tags, i, c))
                return std::nullopt;
            // On equal row counts the earlier table stays.
            if (c.rows.size() >= minRows && (!best || c.rows.size() > best->rows.size()))
                best = c;
            // readTable has left `i` on the table's end tag, so the loop goes on behind it and the
            // table never enters `open`.
            continue;
        }
        if (IgnoredForNesting(t.name))
            continue;
        if (!t.closing) {
            open.append(t.name);
        } else {
            // Elements left open inside the closed one go with it; an end tag matching nothing is
            // ignored.
            const qsizetype at = open.lastIndexOf(t.name);
            if (at >= 0)
                open.resize(at);
        }
    }
    if (!best)
        return std::nullopt;

    LongTable t;
    t.before = html.left(best->start);
    t.open = html.mid(best->start, best->openEnd - best->start);
    if (best->head.start >= 0)
        t.head = html.mid(best->head.start, best->head.end - best->head.start);
    static const QRegularExpression spans(QStringLiteral("rowspan"), QRegularExpression::CaseInsensitiveOption);
    for (const Span &r : best->rows) {
        t.rows.append(html.mid(r.start, r.end - r.start));
        // A cell reaching into following rows could be cut from them at a piece boundary, so one
        // such row refuses the table.
        if (t.rows.last().contains(spans))
            return std::nullopt;
    }
    // Pieces laid out apart keep one column layout only when the widths are
    // the template's, not taken from the rows' text: the table's own and its
    // columns' in the head, which goes into every piece.
    if (t.head.isEmpty())
        return std::nullopt;
    t.fixedWidths = widthsFixed(t.head) && t.open.contains(QStringLiteral("width"), Qt::CaseInsensitive);
    if (!t.fixedWidths && !freeWidths)
        return std::nullopt;
    t.after = html.mid(best->end);
    // Sheets from both sides are gathered, because a middle piece has neither `before` nor `after`
    // to bring them.
    t.styles = StyleElementsOf(t.before) + StyleElementsOf(t.after);
    return t;
}
