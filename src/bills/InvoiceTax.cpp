/*
 * Holds a tax rate as a whole number of millionths and converts it from and to typed text and the
 * database's fraction, so that taxOn works in integers and floating point stays at the database
 * boundary.
 */
#include "InvoiceTax.h"

#include <QRegularExpression>
#include <cmath>

std::optional<TaxRate> TaxRate::parse(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{0,6})(?:\\.(\\d{0,6}))?$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = re.match(t);
    if (t.isEmpty() || t == u"." || !m.hasMatch())
        return std::nullopt;
    const int64_t whole = m.captured(1).isEmpty() ? 0 : m.captured(1).toLongLong();
    // Padding to six digits turns the fraction into millionths: "0.17" gives 170000 and ".5" gives
    // 500000.
    const QString fraction = m.captured(2).leftJustified(6, u'0');
    return fromMillionths(whole * kScale + fraction.toLongLong());
}

TaxRate TaxRate::fromDb(const QVariant &v)
{
    if (v.isNull())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? fromMillionths(std::llround(d * double(kScale))) : TaxRate();
}

QVariant TaxRate::toDb() const
{
    return double(millionths_) / double(kScale);
}

QString TaxRate::toString() const
{
    const int64_t whole = millionths_ / kScale;
    QString fraction = QStringLiteral("%1").arg(millionths_ % kScale, 6, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return fraction.isEmpty() ? QString::number(whole) : QString::number(whole) + u'.' + fraction;
}

Money TaxRate::taxOn(Money amount) const
{
    const __int128 product = __int128(amount.units()) * millionths_;
    const __int128 magnitude = product < 0 ? -product : product;
    // Adding half the scale to the magnitude rounds halves away from zero for both signs: 50 units
    // at 0.01 give 1, and -50 give -1.
    const __int128 rounded = (magnitude + kScale / 2) / kScale;
    return Money::fromUnits(int64_t(product < 0 ? -rounded : rounded));
}
