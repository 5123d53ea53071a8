#pragma once

#include <QList>
#include <QString>

// The tags of a report body in order, for cutting it into pieces that lay
// out apart. Attribute values holding ">" are not expected in report HTML.
struct HtmlTag {
    qsizetype start = 0, end = 0; // the tag's text: [start, end)
    QString name;                 // lower case
    bool closing = false;
};

QList<HtmlTag> HtmlTagsOf(const QString &html);

// Elements that never hold what follows in a way a cut would lose: empty
// ones, ones whose end tag may be left out, and the document's own wrappers.
bool IgnoredForNesting(const QString &name);

// The <style> elements of the text, for pieces that lose the part holding them.
QString StyleElementsOf(const QString &html);
