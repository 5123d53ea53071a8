/*
 * Does its arithmetic on the characters of the number, so no integer type limits its length and
 * leading zeros survive.
 */
#include "RunNumbering.h"

bool IsDigitString(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString IncrementDigits(const QString &digits)
{
    Q_ASSERT(IsDigitString(digits));
    QString next = digits;
    // "1299": both nines turn to 0 and carry, the 2 becomes 3, and the loop ends with "1300".
    for (qsizetype i = next.size() - 1; i >= 0; --i) {
        if (next[i] != u'9') {
            next[i] = QChar(next[i].unicode() + 1);
            return next;
        }
        next[i] = u'0';
    }
    return QLatin1Char('1') + next; // every digit carried
}

QStringList RunNumbers(const QString &prefix, const QString &start, int count)
{
    Q_ASSERT(IsDigitString(start));
    QStringList numbers;
    if (count <= 0)
        return numbers;
    numbers.reserve(count);
    QString number = start;
    for (int i = 0; i < count; ++i) {
        // The first number is start itself, so a count of 3 takes two increments.
        if (i > 0)
            number = IncrementDigits(number);
        numbers << prefix + number;
    }
    return numbers;
}
