/*
 * Scans HTML text with regular expressions, without building a document tree. It lists the tags in
 * text order with position, lowercase name and closing flag, tells which names a nesting check can
 * pass over, and collects the style elements.
 */
#include "HtmlTags.h"

#include <QRegularExpression>
#include <QSet>

QList<HtmlTag> HtmlTagsOf(const QString &html)
{
    // A letter must follow "<" or "</", so "<!DOCTYPE" is not matched. "<BR/>" gives the name br,
    // not closing.
    static const QRegularExpression re(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)[^>]*>"));
    QList<HtmlTag> tags;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        tags.append({m.capturedStart(), m.capturedEnd(), m.captured(2).toLower(), !m.captured(1).isEmpty()});
    }
    return tags;
}

// Expects lowercase names, as HtmlTagsOf returns them. The set holds elements that have no end tag
// or may omit it.
bool IgnoredForNesting(const QString &name)
{
    static const QSet<QString> names = {
        QStringLiteral("area"), QStringLiteral("base"), QStringLiteral("br"),   QStringLiteral("col"),
        QStringLiteral("embed"), QStringLiteral("hr"),  QStringLiteral("img"),  QStringLiteral("input"),
        QStringLiteral("link"), QStringLiteral("meta"), QStringLiteral("source"), QStringLiteral("track"),
        QStringLiteral("wbr"),  QStringLiteral("p"),    QStringLiteral("li"),   QStringLiteral("dt"),
        QStringLiteral("dd"),   QStringLiteral("option"), QStringLiteral("html"), QStringLiteral("body"),
        QStringLiteral("head")};
    return names.contains(name);
}

QString StyleElementsOf(const QString &html)
{
    // The lazy match stops at the first end tag, so text between two style elements stays out.
    static const QRegularExpression style(QStringLiteral("<style\\b[^>]*>.*?</style\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    QString out;
    for (auto it = style.globalMatch(html); it.hasNext();)
        out += it.next().captured(0);
    return out;
}
