#pragma once

#include <QString>

#include <compare>
#include <concepts>
#include <optional>

namespace qnvex {

/// An exact decimal of up to 38 digits. Rounding is half away from zero. Sums and products are exact while they fit
/// and give up their last decimals when they do not; quotients keep 18 decimals.
/// Overflow of the whole part and division by zero throw Error.
class Decimal {
public:
    constexpr Decimal() = default;
    template <std::integral T>
    constexpr Decimal(T whole) : units_(whole) {}
    Decimal(double) = delete; // write 0.05_d

    /// units × 10^-scale
    static constexpr Decimal scaled(__int128 units, int scale) {
        Decimal number;
        number.units_ = units;
        number.scale_ = scale;
        return number;
    }
    /// A sign, digits and a point, with blanks around; nothing for any other text.
    static std::optional<Decimal> parse(QStringView text);
    /// The number that the text begins with, or 0: "12箱" is 12.
    static Decimal leading(QStringView text);
    /// The decimal of 15 significant digits nearest to `number`, for SQLite, scripts and spreadsheets.
    static Decimal fromDouble(double number);

    Decimal rounded(int decimals) const { return decimals >= scale_ ? *this : roundedTo(decimals); }
    Decimal truncated(int decimals = 0) const;
    Decimal floor() const;
    Decimal ceil() const;
    Decimal abs() const { return units_ < 0 ? -*this : *this; }
    bool isZero() const { return units_ == 0; }
    int sign() const { return (units_ > 0) - (units_ < 0); }

    /// The whole part.
    qint64 toInt() const;
    double toDouble() const;
    /// The shortest exact form: "1.5", "-3".
    QString toString() const;
    /// Rounded to exactly that many decimals: "1234.50".
    QString toFixed(int decimals) const;
    /// The same with thousands separators: "1,234.50".
    QString toGrouped(int decimals) const;

    __int128 units() const { return units_; }
    int scale() const { return scale_; }

    constexpr Decimal operator-() const { return scaled(-units_, scale_); }
    // Figures of one scale and of up to 18 digits, as a document's are, add and multiply at once.
    friend Decimal operator+(const Decimal& a, const Decimal& b) {
        return a.scale_ == b.scale_ && isShort(a.units_) && isShort(b.units_) ? scaled(a.units_ + b.units_, a.scale_)
                                                                              : sum(a, b);
    }
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return a + -b; }
    friend Decimal operator*(const Decimal& a, const Decimal& b) {
        return isShort(a.units_) && isShort(b.units_) && a.scale_ + b.scale_ <= maxDigits
                   ? scaled(a.units_ * b.units_, a.scale_ + b.scale_)
                   : product(a, b);
    }
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    /// The remainder, with the sign of `a`.
    friend Decimal operator%(const Decimal& a, const Decimal& b);
    [[gnu::always_inline]] Decimal& operator+=(const Decimal& other) {
        if (scale_ == other.scale_ && isShort(units_) && isShort(other.units_)) [[likely]]
            units_ += other.units_;
        else
            *this = sum(*this, other);
        return *this;
    }
    Decimal& operator-=(const Decimal& other) { return *this += -other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
    Decimal& operator/=(const Decimal& other) { return *this = *this / other; }

    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return a.scale_ == b.scale_ ? a.units_ <=> b.units_ : compare(a, b);
    }
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

    /// The most digits that a decimal holds.
    static constexpr int maxDigits = 38;

private:
    /// Whether the units fit 64 bits: any two such multiply within 38 digits, and two of one scale add.
    static constexpr bool isShort(__int128 units) { return units == __int128(qint64(units)); }
    Decimal roundedTo(int decimals) const;
    static Decimal sum(const Decimal& a, const Decimal& b);
    static Decimal product(const Decimal& a, const Decimal& b);
    static std::strong_ordering compare(const Decimal& a, const Decimal& b);

    __int128 units_ = 0;
    int scale_ = 0;
};

/// An exact literal: 0.05_d.
consteval Decimal operator""_d(const char* digits) {
    __int128 units = 0;
    int scale = 0;
    for (bool fraction = false; *digits; ++digits) {
        if (*digits == '.') {
            fraction = true;
        } else if (*digits != '\'') {
            units = units * 10 + (*digits - '0');
            scale += fraction;
        }
    }
    return Decimal::scaled(units, scale);
}

} // namespace qnvex
