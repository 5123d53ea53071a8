/*
 * Finds forced page breaks in one walk over the tags, with a stack of open elements, and cuts
 * where that stack is empty. Each break that makes a cut is overwritten with as many spaces, so
 * tag offsets taken from the original HTML stay valid in the edited copy. Slicing waits until the
 * walk is over; if an element is still open then, the untouched original is returned.
 */
#include "PageBreaks.h"

#include "HtmlTags.h"

#include <QRegularExpression>

namespace {

struct Open {
    // Kept until the end tag arrives, when the opening tag is searched for a break after the
    // element.
    QString name;
    qsizetype start, end; // the opening tag
};

// Blanks the break in the tag's text, keeping every position of the body.
bool takeBreak(QString &text, qsizetype start, qsizetype end, const char *property)
{
    const QRegularExpression re(QStringLiteral("%1\\s*:\\s*always").arg(QLatin1String(property)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QStringView(text).mid(start, end - start));
    if (!m.hasMatch())
        return false;
    // Match positions count from the tag's start, so it is added back.
    text.replace(start + m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), u' '));
    return true;
}

} // namespace

QStringList SplitAtPageBreaks(const QString &html)
{
    if (!html.contains(QStringLiteral("page-break"), Qt::CaseInsensitive) || html.contains(QStringLiteral("<!--")))
        return {html};
    QString text = html;
    QList<qsizetype> cuts;
    QList<Open> open;
    qsizetype lastCut = 0;
    auto hasContent = [&](qsizetype to) { return !QStringView(text).mid(lastCut, to - lastCut).trimmed().isEmpty(); };
    for (const HtmlTag &t : HtmlTagsOf(html)) {
        if (!t.closing) {
            // takeBreak must come last: it edits the text, and may do so only once the cut is
            // certain.
            if (open.isEmpty() && hasContent(t.start) && takeBreak(text, t.start, t.end, "page-break-before")) {
                cuts.append(t.start);
                lastCut = t.start;
            }
            if (!IgnoredForNesting(t.name))
                open.append({t.name, t.start, t.end});
            continue;
        }
        qsizetype at = open.size() - 1;
        while (at >= 0 && open[at].name != t.name)
            --at;
        if (at < 0)
            continue; // a stray end tag
        // Copied first, because the resize removes this entry along with the elements left open
        // inside it.
        const Open element = open[at];
        open.resize(at);
        if (open.isEmpty() && takeBreak(text, element.start, element.end, "page-break-after")) {
            cuts.append(t.end);
            lastCut = t.end;
        }
    }
    if (!open.isEmpty() || cuts.isEmpty())
        return {html};

    const QString styles = StyleElementsOf(html);
    QStringList pieces;
    qsizetype from = 0;
    // The end of the text serves as a last cut, so the loop also takes the tail. With cuts at 50
    // and 100 in a text of 100, the third piece [100, 100) is blank and gets dropped.
    cuts.append(text.size());
    for (qsizetype cut : cuts) {
        const QString piece = text.mid(from, cut - from);
        if (!piece.trimmed().isEmpty())
            pieces.append(pieces.isEmpty() ? piece : styles + piece);
        from = cut;
    }
    return pieces.isEmpty() ? QStringList{html} : pieces;
}
