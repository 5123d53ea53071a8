#pragma once

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

// An exact amount of money: a count of 1/10000 yuan, the scale amounts are
// stored at. Nothing here goes through floating point.
class Money {
public:
    static constexpr int64_t kScale = 10000;     // units per yuan
    static constexpr int kMaxIntegerDigits = 13; // largest amount a person may type

    constexpr Money() = default;
    static constexpr Money fromUnits(int64_t units) { Money m; m.units_ = units; return m; }
    static constexpr Money fromYuan(int64_t yuan) { return fromUnits(yuan * kScale); }
    static constexpr Money fromCents(int64_t cents) { return fromUnits(cents * 100); }

    // Strict parse of what a person types: optional blanks around, optional
    // sign, digits with optional "," thousands groups, up to four decimals.
    // Anything else ("abc", "1e5", "12.3.4", a 14-digit integer part) is refused.
    static std::optional<Money> parse(const QString &text);

    // A value read from a BIGINT money column; null reads as zero.
    static Money fromDb(const QVariant &v);
    QVariant toDb() const { return QVariant::fromValue<qlonglong>(units_); }

    constexpr int64_t units() const { return units_; }
    constexpr bool isZero() const { return units_ == 0; }
    // Money that changes hands is counted in whole fen (分).
    constexpr bool isWholeFen() const { return units_ % 100 == 0; }
    constexpr bool isNegative() const { return units_ < 0; }
    constexpr Money abs() const { return fromUnits(units_ < 0 ? -units_ : units_); }

    // Whole cents, rounded half away from zero (how amounts are shown).
    int64_t roundedCents() const;

    QString toString() const;        // "0.00": -1234.5 -> "-1234.50"
    QString toGroupedString() const; // "#,##0.00": -1234.5 -> "-1,234.50"
    QString toPlainString() const;   // shortest exact form: 100 -> "100", 1.5 -> "1.5"

    constexpr Money operator-() const { return fromUnits(-units_); }
    constexpr Money operator+(Money o) const { return fromUnits(units_ + o.units_); }
    constexpr Money operator-(Money o) const { return fromUnits(units_ - o.units_); }
    constexpr Money &operator+=(Money o) { units_ += o.units_; return *this; }
    constexpr Money &operator-=(Money o) { units_ -= o.units_; return *this; }
    Money operator*(int64_t n) const { return fromUnits(units_ * n); }
    constexpr auto operator<=>(const Money &) const = default;

private:
    int64_t units_ = 0;
};

Q_DECLARE_METATYPE(Money)
