/*
 * Does the decimal arithmetic that is too long for the header's inline paths, and converts
 * decimals from and to text and doubles. A number is an integer of 128 bits with a scale, the
 * count of its decimals. Decimal::scaled() checks nothing, so the code here has to keep the units
 * below 10^38 in size and the scale from 0 to 38 before calling it. Results that may break those
 * bounds go through normalized(), which gives up a digit, fills in zeros or throws.
 */
#include "platform/values/decimal.h"

#include "platform/values/error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace qnvex {
namespace {

using Units = __int128;
using Magnitude = unsigned __int128;

constexpr int maxDigits = Decimal::maxDigits;
constexpr int quotientDecimals = 18;

// 10^38 is the greatest power of ten that a signed 128-bit integer holds, so the table ends there
// and valid indexes are 0 to 38.
constexpr auto powerOfTen = [] {
    std::array<Units, maxDigits + 1> powers{1};
    for (int i = 1; i <= maxDigits; ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

// Being noreturn lets a function that returns a value end with this call.
[[noreturn]] void overflow() {
    throw Error("數值太大，無法計算");
}

void checkDivisor(const Decimal& divisor) {
    if (divisor.isZero())
        throw Error("除數不可為零");
}

// Converting before negating keeps this defined even for the lowest value, whose negation Units
// cannot hold.
Magnitude magnitude(Units units) {
    return units < 0 ? -Magnitude(units) : Magnitude(units);
}

// Units reaches about 1.7 × 10^38, so a calculation can stay within the type and still have a
// digit too many.
bool fits(Units units) {
    return magnitude(units) < Magnitude(powerOfTen[maxDigits]);
}

/// Two numbers of 64 bits whose scales are this far apart at most add within 38 digits.
constexpr int shortScaleStep = 18;

// Counts the powers of ten that are not above the number: 0 has 0 digits, 999 has 3 and 1000 has
// 4.
int digitCount(Units positive) {
    return int(std::ranges::upper_bound(powerOfTen, positive) - powerOfTen.begin());
}

/// units ÷ 10^digits, half away from zero.
Units dropDigits(Units units, int digits) {
    // Even the greatest Units is less than a fifth of 10^39, so it rounds to 0.
    if (digits > maxDigits)
        return 0;
    const Units divisor = powerOfTen[digits];
    const Units quotient = units / divisor;
    // The doubled rest may exceed the signed range, hence the unsigned type. Dropping one digit of
    // -25 leaves -2 and a rest of 5; 10 >= 10, so the result is -3.
    const bool away = 2 * magnitude(units - quotient * divisor) >= Magnitude(divisor);
    return away ? quotient + (units < 0 ? -1 : 1) : quotient;
}

/// The number in units of 10^-scale, rounded if it has more decimals; nothing if that takes too many digits.
std::optional<Units> unitsAt(const Decimal& number, int scale) {
    if (scale == number.scale())
        return number.units();
    if (scale < number.scale())
        return dropDigits(number.units(), number.scale() - scale);
    Units units = 0;
    // 1.5 is 15 at scale 1 and becomes 1500 at scale 3.
    if (__builtin_mul_overflow(number.units(), powerOfTen[scale - number.scale()], &units) || !fits(units))
        return {};
    return units;
}

/// Accepts a negative scale, and the 39th digit that rounding up can bring.
Decimal normalized(Units units, int scale) {
    if (!fits(units)) {
        units = dropDigits(units, 1);
        --scale;
    }
    if (scale >= 0)
        return Decimal::scaled(units, scale);
    // A negative scale stands for zeros before the point, which are written out: 5 at scale -3
    // becomes 5000 at scale 0.
    if (-scale > maxDigits || __builtin_mul_overflow(units, powerOfTen[-scale], &units) || !fits(units))
        overflow();
    return Decimal::scaled(units, 0);
}

Decimal shortest(const Decimal& number) {
    Units units = number.units();
    int scale = number.scale();
    // Six zeros at a time saves 128-bit divisions; the second loop takes off the remaining ones.
    for (; scale >= 6 && units % 1'000'000 == 0; scale -= 6)
        units /= 1'000'000;
    for (; scale > 0 && units % 10 == 0; --scale)
        units /= 10;
    return Decimal::scaled(units, scale);
}

/// Long multiplication in halves of 19 digits, for a product that has to give up decimals.
Decimal wideProduct(const Decimal& a, const Decimal& b) {
    constexpr Magnitude half = powerOfTen[maxDigits / 2];
    constexpr Magnitude full = powerOfTen[maxDigits];
    const Magnitude x = magnitude(a.units());
    const Magnitude y = magnitude(b.units());
    // Each half is below 10^19, so a cross product is below 10^38 and the sum of two still fits
    // the unsigned type.
    const Magnitude middle = (x / half) * (y % half) + (x % half) * (y / half);
    const Magnitude low = (x % half) * (y % half) + (middle % half) * half;
    const Units high = Units((x / half) * (y / half) + middle / half + low / full);

    const int scale = a.scale() + b.scale();
    // The product is high × 10^38 plus the low 38 digits. Enough digits go to leave at most 38,
    // and at most 38 decimals. If `high` has 3 digits, it moves up 35 places and the low part
    // keeps its first 35.
    const int dropped = std::max(digitCount(high), scale - maxDigits);
    const Units units = high * powerOfTen[maxDigits - dropped] + dropDigits(Units(low % full), dropped);
    // A scale below 0 here means that the whole part alone exceeds 38 digits, and normalized()
    // throws.
    return normalized(units * a.sign() * b.sign(), scale - dropped);
}

/// One step of long division. Adds ten times over, since ten times the remainder may not fit 128 bits.
int nextDigit(Magnitude& remainder, Magnitude divisor) {
    // The remainder must start below the divisor; then each addition calls for one subtraction at
    // most. Remainder 2 by divisor 3 gives digit 6 and leaves 2, as 20 = 6 × 3 + 2.
    const Magnitude step = std::exchange(remainder, 0);
    int digit = 0;
    for (int i = 0; i < 10; ++i) {
        remainder += step;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++digit;
        }
    }
    return digit;
}

/// Reads a number from the start of the text and leaves the rest. Nothing if there is none, or it is too great.
std::optional<Decimal> takeNumber(QStringView& text) {
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    Units units = 0;
    int scale = 0;
    bool fraction = false;
    bool anyDigit = false;
    for (; !text.isEmpty(); text = text.sliced(1)) {
        const char16_t c = text.front().unicode();
        // A second point ends the number: "1.2.3" leaves ".3" in the text.
        if (c == u'.' && !fraction) {
            fraction = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        anyDigit = true;
        // With 38 digits or 38 decimals taken, further decimals are read but cut off without
        // rounding. One more whole digit would change the number's size, so it gives nothing.
        if (units < powerOfTen[maxDigits - 1] && scale < maxDigits) {
            units = units * 10 + (c - u'0');
            scale += fraction;
        } else if (!fraction) {
            return {};
        }
    }
    // A lone sign or point is no number, while "5." and ".5" are.
    if (!anyDigit)
        return {};
    return Decimal::scaled(negative ? -units : units, scale);
}

/// `decimals` is at least the number's scale.
QString format(const Decimal& number, int decimals, bool grouped) {
    std::array<char, 2 * maxDigits> buffer{};
    char* const end = buffer.data() + buffer.size();
    char* first = end;
    Magnitude rest = magnitude(number.units());
    // Writes from the right, where `place` is the digit's power of ten. Running on through place 0
    // gives a whole digit even to small numbers: 5 at scale 2 comes out as "0.05".
    for (int place = -number.scale(); rest > 0 || place <= 0; ++place, rest /= 10) {
        if (place == 0 && decimals > 0)
            *--first = '.';
        else if (grouped && place > 0 && place % 3 == 0)
            *--first = ',';
        *--first = char('0' + rest % 10);
    }
    if (number.sign() < 0)
        *--first = '-';
    QString text = QString::fromLatin1(first, end - first);
    // The point is already there when decimals are asked of a whole number: "5." is filled up to
    // "5.00".
    if (decimals > number.scale())
        text.resize(text.size() + decimals - number.scale(), u'0');
    return text;
}

} // namespace

std::optional<Decimal> Decimal::parse(QStringView text) {
    text = text.trimmed();
    const auto number = takeNumber(text);
    // Whatever takeNumber() leaves over makes the text invalid here, whereas leading() ignores it.
    return text.isEmpty() ? number : std::nullopt;
}

Decimal Decimal::leading(QStringView text) {
    text = text.trimmed();
    return takeNumber(text).value_or(0);
}

Decimal Decimal::fromDouble(double number) {
    // Written as a negation so that NaN, which fails every such comparison, is turned away as
    // well.
    if (!(std::abs(number) < 1e38))
        overflow();
    // Most stored numbers have few decimals. If 15 digits give the same double again, they are the nearest ones.
    // Of six decimals at most, one product finds them, and the fewest of 0, 2, 4 or 6 that hold them are the scale,
    // as the tries below find it.
    if (std::abs(number) < 1e9) {
        const double units = std::rint(number * 1e6);
        if (units / 1e6 == number) {
            qint64 whole = qint64(units);
            int scale = 6;
            // 1234.5 starts as 1234500000 at scale 6 and stops at 123450 at scale 2, since 50 is
            // left over by 100.
            for (; scale > 0 && whole % 100 == 0; scale -= 2)
                whole /= 100;
            return scaled(whole, scale);
        }
    }
    for (const int scale : {0, 2, 4, 6}) {
        const auto factor = double(qint64(powerOfTen[scale]));
        const double units = std::rint(number * factor);
        if (std::abs(units) < 1e15 && units / factor == number)
            return scaled(qint64(units), scale);
    }
    // One digit before the point and 14 after it make the 15 significant ones.
    constexpr int decimals = 14;
    std::array<char, 32> text{}; // d.dddddddddddddde+dd
    std::to_chars(text.data(), text.data() + text.size(), std::abs(number), std::chars_format::scientific, decimals);
    qint64 units = text[0] - '0';
    for (int i = 0; i < decimals; ++i)
        units = units * 10 + (text[2 + i] - '0');
    // The exponent's sign stands right after the "e", and the zeroed buffer ends the text for
    // atoi(). 1.5e-7 has units 150000000000000 and scale 14 + 7 = 21.
    const int scale = decimals - std::atoi(&text[decimals + 3]);
    // A tiny number would need more than 38 decimals; those beyond are rounded off first, since
    // normalized() does not lower a scale that is too great.
    const int excess = std::max(scale - maxDigits, 0);
    return shortest(normalized(dropDigits(number < 0 ? -units : units, excess), scale - excess));
}

Decimal Decimal::roundedTo(int decimals) const {
    // rounded() calls this only for fewer decimals than the number has, so the power's index is
    // positive. Up to 18 dropped digits the divisor fits 64 bits, and the faster division does:
    // 2.345 to 2 decimals is 234 with rest 5, so 235.
    if (decimals >= 0 && scale_ - decimals <= shortScaleStep && isShort(units_)) {
        const qint64 units = qint64(units_);
        const qint64 divisor = qint64(powerOfTen[scale_ - decimals]);
        const qint64 quotient = units / divisor;
        const qint64 rest = units - quotient * divisor;
        const bool away = 2 * quint64(rest < 0 ? -rest : rest) >= quint64(divisor);
        return scaled(away ? quotient + (units < 0 ? -1 : 1) : quotient, decimals);
    }
    // Negative decimals round before the point: 1250 to -2 is 13 at scale -2, so 1300. Beyond -38
    // the units are already 0, and the bound on the scale keeps normalized() from throwing for
    // them.
    return normalized(dropDigits(units_, scale_ - decimals), std::max(decimals, -maxDigits));
}

Decimal Decimal::truncated(int decimals) const {
    if (decimals >= scale_)
        return *this;
    // Integer division cuts toward zero, for negative numbers too.
    return scale_ - decimals > maxDigits ? Decimal() : normalized(units_ / powerOfTen[scale_ - decimals], decimals);
}

Decimal Decimal::floor() const {
    const Decimal whole = truncated();
    // Cutting moves a negative fraction up: -1.5 becomes -1, which is greater, so 1 is taken off
    // to reach -2.
    return whole > *this ? whole - 1 : whole;
}

Decimal Decimal::ceil() const {
    return -(-*this).floor();
}

qint64 Decimal::toInt() const {
    const Units whole = truncated().units_;
    // The units change on the way through qint64 exactly when they do not fit it.
    if (whole != qint64(whole))
        overflow();
    return qint64(whole);
}

double Decimal::toDouble() const {
    // Both operands are exact doubles here, so the quotient is the nearest one.
    if (magnitude(units_) <= Magnitude(1) << 53 && scale_ <= 18)
        return double(qint64(units_)) / double(qint64(powerOfTen[scale_]));
    // A longer number goes through its exact text, so that it is rounded once, at the conversion.
    return toString().toDouble();
}

QString Decimal::toString() const {
    const Decimal number = shortest(*this);
    return format(number, number.scale_, false);
}

QString Decimal::toFixed(int decimals) const {
    // Rounding first brings the scale down to `decimals` at most, as format() requires.
    return format(rounded(decimals), decimals, false);
}

QString Decimal::toGrouped(int decimals) const {
    return format(rounded(decimals), decimals, true);
}

Decimal Decimal::sum(const Decimal& a, const Decimal& b) {
    if (isShort(a.units_) && isShort(b.units_) && std::abs(a.scale_ - b.scale_) <= shortScaleStep) {
        const int scale = std::max(a.scale_, b.scale_);
        // A 64-bit number times 10^18 stays below 10^37, so neither the products nor their sum can
        // overflow.
        return Decimal::scaled(a.units_ * powerOfTen[scale - a.scale_] + b.units_ * powerOfTen[scale - b.scale_],
                               scale);
    }
    // Tries the finer scale first and gives up one decimal at a time until both numbers and their
    // sum fit. 10^37 + 0.5 does not fit at scale 1; at scale 0 the 0.5 rounds to 1 and the sum is
    // 10^37 + 1.
    for (int scale = std::max(a.scale_, b.scale_); scale >= 0; --scale) {
        const auto x = unitsAt(a, scale);
        const auto y = unitsAt(b, scale);
        Units sum = 0;
        if (x && y && !__builtin_add_overflow(*x, *y, &sum) && fits(sum))
            return Decimal::scaled(sum, scale);
    }
    overflow();
}

Decimal Decimal::product(const Decimal& a, const Decimal& b) {
    const int scale = a.scale_ + b.scale_;
    Units product = 0;
    if (scale <= maxDigits && !__builtin_mul_overflow(a.units_, b.units_, &product) && fits(product))
        return Decimal::scaled(product, scale);
    return shortest(wideProduct(a, b));
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    checkDivisor(b);
    const Magnitude divisor = magnitude(b.units_);
    int scale = a.scale_ - b.scale_;
    // Bring down at once as many zeros as fit, and the others one by one.
    const int zeros = std::clamp(quotientDecimals - scale, 0, maxDigits - std::max(digitCount(a.abs().units_), 1));
    const Magnitude dividend = magnitude(a.units_) * powerOfTen[zeros];
    auto quotient = Units(dividend / divisor);
    Magnitude remainder = dividend % divisor;
    for (scale += zeros; remainder != 0 && scale < quotientDecimals && quotient < powerOfTen[maxDigits - 1]; ++scale)
        quotient = quotient * 10 + nextDigit(remainder, divisor);
    // 2 ÷ 3 leaves remainder 2, and 4 >= 3 turns the last 6 into 7. A quotient with more than 18
    // decimals is left cut, because rounding it here and again below could carry a digit up twice.
    if (scale <= quotientDecimals && 2 * remainder >= divisor)
        ++quotient;
    if (quotient == 0)
        return {};
    return shortest(normalized(quotient * a.sign() * b.sign(), scale).rounded(quotientDecimals));
}

Decimal operator%(const Decimal& a, const Decimal& b) {
    checkDivisor(b);
    // Besides being the answer, this ensures that the divisor fits at the common scale below.
    if (a.abs() < b.abs())
        return a;
    const int scale = std::max(a.scale_, b.scale_);
    const Magnitude divisor = magnitude(*unitsAt(b, scale)); // no greater than `a`, so it fits
    Magnitude remainder = magnitude(a.units_) % divisor;
    // Each step multiplies by ten modulo the divisor, so `a` need not fit at the common scale. For
    // 7 % 0.4 the divisor is 4, 7 leaves 3, and 30 leaves 2: the result is 0.2.
    for (int i = a.scale_; i < scale; ++i)
        nextDigit(remainder, divisor);
    return Decimal::scaled(Units(remainder) * a.sign(), scale);
}

std::strong_ordering Decimal::compare(const Decimal& a, const Decimal& b) {
    // At the greater scale nothing is rounded, so 1.5 and 1.50 are both 150 and equal. One of the
    // two already has that scale, so at most one can fail to fit.
    const int scale = std::max(a.scale_, b.scale_);
    const auto x = unitsAt(a, scale);
    const auto y = unitsAt(b, scale);
    // A number too long for the common scale is the one further from zero.
    if (!x)
        return a.sign() <=> 0;
    if (!y)
        return 0 <=> b.sign();
    return *x <=> *y;
}

} // namespace qnvex
