#pragma once

#include <QString>
#include <QStringList>

// A report body cut where it asks for a new page anyway: before a top-level
// element styled "page-break-before: always" and after one styled
// "page-break-after: always". Each piece starts a page, so the pieces laid
// out one by one give the pages of the whole, at a fraction of the cost for
// a book of hundreds of pages. The break that made a cut is taken out of the
// piece (it would open with an empty page); pieces after the first carry the
// body's style sheets. A body with comments, or not closing what it opens,
// comes back whole.
QStringList SplitAtPageBreaks(const QString &html);
