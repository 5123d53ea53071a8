/*
 * Builds LIKE conditions in which typed wildcards are escaped, so only the % signs added here
 * match freely.
 */
#include "SqlLike.h"

namespace {
// Must stay the same character as in the ESCAPE clause of like().
const QChar kEscape = u'!';

SqlCondition like(const QString &column, const QString &pattern)
{
    return {QStringLiteral("lower(%1) LIKE ? ESCAPE '!'").arg(column), {pattern.toLower()}};
}
} // namespace

QString EscapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    // Typed 50% becomes 50!%, and LikeContains() binds %50!%%.
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == kEscape)
            out += kEscape;
        out += c;
    }
    return out;
}

SqlCondition LikeContains(const QString &column, const QString &text)
{
    return like(column, u'%' + EscapeLike(text) + u'%');
}

SqlCondition LikePrefix(const QString &column, const QString &text)
{
    return like(column, EscapeLike(text) + u'%');
}
