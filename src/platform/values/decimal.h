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

    Decimal rounded(int decimals) const;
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
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    /// The remainder, with the sign of `a`.
    friend Decimal operator%(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
    Decimal& operator/=(const Decimal& other) { return *this = *this / other; }

    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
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
