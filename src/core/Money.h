#pragma once

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

// Arithmetic on Money that would leave the 64-bit range. Never wraps.
class MoneyOverflow : public std::overflow_error {
public:
    MoneyOverflow() : std::overflow_error("金额超出可记录的范围") {}
};

// An exact amount of money: a count of 1/10000 yuan, the scale amounts are
// stored at. Nothing here goes through floating point.
class Money {
public:
    static constexpr int64_t kScale = 10000;     // units per yuan
    // One amount (a voucher, a statement line, an opening balance) stays under
    // a trillion yuan; a running balance stays within ±100 trillion, well
    // inside the 64-bit range, so sums of many rows cannot wrap.
    static constexpr int kMaxIntegerDigits = 12;
    static constexpr int64_t kAmountLimitUnits = 1'000'000'000'000LL * kScale;   // exclusive
    static constexpr int64_t kBalanceLimitUnits = 100'000'000'000'000LL * kScale; // exclusive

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
    constexpr Money abs() const { return units_ < 0 ? -*this : *this; }
    constexpr bool isWithinAmountLimit() const { return units_ > -kAmountLimitUnits && units_ < kAmountLimitUnits; }
    constexpr bool isWithinBalanceLimit() const { return units_ > -kBalanceLimitUnits && units_ < kBalanceLimitUnits; }
    // The refusal shown for an amount over the limit.
    static QString amountLimitMessage();
    static QString balanceLimitMessage();

    // Whole cents, rounded half away from zero (how amounts are shown).
    int64_t roundedCents() const;

    QString toString() const;        // "0.00": -1234.5 -> "-1234.50"
    QString toGroupedString() const; // "#,##0.00": -1234.5 -> "-1,234.50"
    // The same text appended to UTF-8 bytes, without a string in between
    // (long exports write hundreds of thousands).
    void appendText(QByteArray &out, bool grouped = false) const;
    QString toPlainString() const;   // shortest exact form: 100 -> "100", 1.5 -> "1.5"

    // Checked: a result outside the 64-bit range throws MoneyOverflow.
    constexpr Money operator-() const { return fromUnits(0) - *this; }
    constexpr Money operator+(Money o) const
    {
        int64_t r = 0;
        if (__builtin_add_overflow(units_, o.units_, &r))
            throw MoneyOverflow();
        return fromUnits(r);
    }
    constexpr Money operator-(Money o) const
    {
        int64_t r = 0;
        if (__builtin_sub_overflow(units_, o.units_, &r))
            throw MoneyOverflow();
        return fromUnits(r);
    }
    constexpr Money &operator+=(Money o) { return *this = *this + o; }
    constexpr Money &operator-=(Money o) { return *this = *this - o; }
    constexpr Money operator*(int64_t n) const
    {
        int64_t r = 0;
        if (__builtin_mul_overflow(units_, n, &r))
            throw MoneyOverflow();
        return fromUnits(r);
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    int64_t units_ = 0;
};

Q_DECLARE_METATYPE(Money)
