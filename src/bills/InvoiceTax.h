#pragma once

#include "core/Money.h"

#include <QString>
#include <QVariant>
#include <optional>

// A tax rate as a fraction, held exactly in millionths: 0.17 is 170000.
// The column is a floating one, so the stored value is the nearest double
// and reads back to the same millionths.
class TaxRate {
public:
    static constexpr int64_t kScale = 1000000;

    constexpr TaxRate() = default;
    static constexpr TaxRate fromMillionths(int64_t n) { TaxRate r; r.millionths_ = n; return r; }

    // "0.17", " .04 ", "1": up to six decimals, never negative; else nothing.
    static std::optional<TaxRate> parse(const QString &text);
    // A stored rate; null reads as zero.
    static TaxRate fromDb(const QVariant &v);
    QVariant toDb() const;

    constexpr int64_t millionths() const { return millionths_; }
    constexpr bool isZero() const { return millionths_ == 0; }
    QString toString() const; // shortest exact form: "0.17", "0"
    constexpr auto operator<=>(const TaxRate &) const = default;

    // amount × rate, rounded half away from zero to the money scale.
    Money taxOn(Money amount) const;

private:
    int64_t millionths_ = 0;
};
