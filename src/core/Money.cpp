/*
 * Converts Money to and from text and reads it from database values. Input becomes a whole count
 * of 1/10000 yuan by integer arithmetic alone. Display text goes through roundedCents() and one
 * shared formatter, while toPlainString() works on the exact units and drops nothing but trailing
 * zeros.
 */
#include "Money.h"

std::optional<Money> Money::parse(const QString &input)
{
    const QString text = input.trimmed();
    int pos = 0;
    const int n = text.size();
    bool negative = false;
    if (pos < n && (text[pos] == u'-' || text[pos] == u'+')) {
        negative = text[pos] == u'-';
        ++pos;
    }

    // Integer part: digits, optionally grouped by "," in threes.
    QString intDigits;
    int groupLen = 0;
    bool grouped = false;
    bool firstGroup = true;
    for (; pos < n && text[pos] != u'.'; ++pos) {
        const QChar c = text[pos];
        if (c == u',') {
            // A comma must close a group of one to three digits at the start and exactly three
            // afterwards, so ",123", "1234,567" and "1,,234" are refused here.
            if (groupLen == 0 || (firstGroup && groupLen > 3) || (!firstGroup && groupLen != 3))
                return std::nullopt;
            grouped = true;
            firstGroup = false;
            groupLen = 0;
        } else if (c >= u'0' && c <= u'9') {
            intDigits += c;
            ++groupLen;
        } else {
            return std::nullopt;
        }
    }
    // The last group has no comma after it to trigger the check above; this refuses "12,34".
    if (grouped && groupLen != 3)
        return std::nullopt;

    QString fracDigits;
    if (pos < n) { // at the "."
        ++pos;
        for (; pos < n; ++pos) {
            const QChar c = text[pos];
            if (c < u'0' || c > u'9')
                return std::nullopt;
            fracDigits += c;
        }
        if (fracDigits.size() > 4)
            return std::nullopt;
    }
    // One side of the point may be empty (".5", "5."), but a lone sign or point is no number.
    if (intDigits.isEmpty() && fracDigits.isEmpty())
        return std::nullopt;

    // Leading zeros go before the length check, so padding does not count towards the limit.
    while (intDigits.size() > 1 && intDigits.startsWith(u'0'))
        intDigits.remove(0, 1);
    if (intDigits.size() > kMaxIntegerDigits)
        return std::nullopt;

    // At most 12 digits times kScale stays below 10^16, so this plain arithmetic cannot overflow.
    int64_t units = 0;
    for (QChar c : intDigits)
        units = units * 10 + (c.unicode() - u'0');
    units *= kScale;
    int64_t frac = 0;
    // Missing decimals count as zeros: "1,234.5" gives 12340000 + 5000 = 12345000 units.
    for (int i = 0; i < 4; ++i)
        frac = frac * 10 + (i < fracDigits.size() ? fracDigits[i].unicode() - u'0' : 0);
    units += frac;
    return fromUnits(negative ? -units : units);
}

QString Money::amountLimitMessage()
{
    // The limit is exclusive, so the message names the largest whole-cent amount below it: 100
    // units, one cent, less.
    return QStringLiteral("金额不能超过%1元，请修改！").arg(fromUnits(kAmountLimitUnits - 100).toGroupedString());
}

QString Money::balanceLimitMessage()
{
    return QStringLiteral("保存后余额将超出可记录的范围（绝对值须小于%1元），未保存！")
        .arg(fromUnits(kBalanceLimitUnits).toGroupedString());
}

Money Money::fromDb(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    const qlonglong units = v.toLongLong(&ok);
    if (ok)
        return fromUnits(units);
    // A text column from an old set could hold "12.50"; read it exactly.
    return parse(v.toString()).value_or(Money{});
}

int64_t Money::roundedCents() const
{
    // Rounding the magnitude keeps both signs symmetric: 12350 units give 124 cents and -12350
    // give -124. From -49 to 49 units the result is 0, so no "-0.00" appears.
    const int64_t a = units_ < 0 ? -units_ : units_;
    const int64_t cents = (a + 50) / 100;
    return units_ < 0 ? -cents : cents;
}

// Cents as "-1,234.50" into the end of buf (32 chars); returns where the text begins.
static char *formatCents(int64_t cents, bool grouped, char *end)
{
    const bool negative = cents < 0;
    // Negating as unsigned is defined even for the smallest int64_t.
    uint64_t a = negative ? uint64_t(0) - uint64_t(cents) : uint64_t(cents);
    // Digits come out lowest first, so the text is built backwards. No terminator is written;
    // callers take the length from the end of their buffer.
    char *p = end;
    *--p = char('0' + a % 10);
    *--p = char('0' + a / 10 % 10);
    *--p = '.';
    a /= 100;
    int digits = 0;
    // The body runs at least once, which gives 5 cents its leading zero: "0.05".
    do {
        if (grouped && digits > 0 && digits % 3 == 0)
            *--p = ',';
        *--p = char('0' + a % 10);
        a /= 10;
        ++digits;
    } while (a > 0);
    if (negative)
        *--p = '-';
    return p;
}

QString Money::toString() const
{
    char buf[40];
    const char *from = formatCents(roundedCents(), false, buf + sizeof buf);
    return QString::fromLatin1(from, buf + sizeof buf - from);
}

QString Money::toGroupedString() const
{
    char buf[40];
    const char *from = formatCents(roundedCents(), true, buf + sizeof buf);
    return QString::fromLatin1(from, buf + sizeof buf - from);
}

void Money::appendText(QByteArray &out, bool grouped) const
{
    char buf[40];
    const char *from = formatCents(roundedCents(), grouped, buf + sizeof buf);
    out.append(from, buf + sizeof buf - from);
}

QString Money::toPlainString() const
{
    const bool negative = units_ < 0;
    const uint64_t a = negative ? uint64_t(0) - uint64_t(units_) : uint64_t(units_);
    QString s = QString::number(a / kScale);
    uint64_t frac = a % kScale;
    if (frac != 0) {
        // Padding to four places keeps the leading zeros: 50 units become "0050", then "0.005".
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return negative ? u'-' + s : s;
}
