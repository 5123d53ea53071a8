#pragma once

#include <QCollator>
#include <QList>
#include <QString>

#include <algorithm>

// Chinese names in pinyin order, the same on every engine (the server's
// collation would differ between SQLite and PostgreSQL).
inline const QCollator &PinyinCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}

// Stable sort by a group text first (compared plainly), then by a name in
// pinyin order; empty names last within their group.
template <typename T, typename Group, typename Name>
void SortByPinyin(QList<T> &rows, Group group, Name name)
{
    const QCollator &c = PinyinCollator();
    std::stable_sort(rows.begin(), rows.end(), [&](const T &a, const T &b) {
        const QString ga = group(a), gb = group(b);
        if (ga != gb)
            return ga < gb;
        const QString na = name(a), nb = name(b);
        if (na.isEmpty() != nb.isEmpty())
            return nb.isEmpty();
        return c.compare(na, nb) < 0;
    });
}
