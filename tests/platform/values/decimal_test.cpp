/*
 * Tests Decimal's rounding, arithmetic, limits and text, and its way to a double and back. Fixed
 * examples cover the edge cases, and seeded random numbers the breadth, so a failure repeats on
 * the next run. The last test hands operands and results to a Python process, which works them out
 * again at 200 digits and prints just the lines that disagree.
 */
#include "platform/values/error.h"
#include "platform/values/text.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <limits>

namespace qnvex {
namespace {

TEST(Decimal, RoundsHalfAwayFromZero) {
    // The tie is exact in decimal. The double nearest to 1.005 lies a little below it and would
    // round to 1.00.
    EXPECT_EQ((1.005_d).rounded(2), 1.01_d);
    EXPECT_EQ((-2.5_d).rounded(0), -3);
    EXPECT_EQ((2.4999_d).rounded(0), 2);
    // Negative places round to the left of the point: -2 rounds to hundreds.
    EXPECT_EQ((1250_d).rounded(-2), 1300);
    EXPECT_EQ((-1.99_d).truncated(1), -1.9_d);
    // floor goes down to -2, where cutting off the decimals, as truncated does, would give -1.
    EXPECT_EQ((-1.1_d).floor(), -2);
    EXPECT_EQ((1.1_d).ceil(), 2);
}

TEST(Decimal, SumsAndProductsOfMoneyAreExact) {
    Decimal sum;
    for (int i = 0; i < 1'000'000; ++i)
        sum += 0.1_d;
    EXPECT_EQ(sum, 100'000);
    // The exact product has 25 digits before the point and 14 after, 39 together, one more than
    // the 38 that the largest number below has. The four decimals asked for must still be right.
    EXPECT_EQ((9999999999.9999_d * 9999999999.9999_d * 99999.999999_d).toFixed(4), "9999999999899800000000002.0010");
    // Neither 1/3 nor 1/7 ends in decimal, so the product may miss 100 by a trace, which rounding
    // to ten decimals removes.
    EXPECT_EQ((1_d / 3 * (1_d / 7) * 21 * 100_d).rounded(10), 100);
}

TEST(Decimal, ReportsOverflowAndDivisionByZero) {
    // Thirty-eight nines: adding 1 reaches 10^38, which no longer fits.
    const Decimal huge = *Decimal::parse(QString(38, u'9'));
    EXPECT_THROW(huge + 1, Error);
    EXPECT_THROW(huge + huge, Error);
    EXPECT_THROW(huge * huge, Error);
    EXPECT_THROW(huge / 0.1_d, Error);
    EXPECT_THROW(huge.toInt(), Error);
    EXPECT_THROW(1_d / 0, Error);
    EXPECT_THROW(1_d % 0, Error);
    EXPECT_THROW(Decimal::fromDouble(qQNaN()), Error);
    // Written out to three decimals, huge would need 41 digits, so comparing must manage without
    // throwing an overflow.
    EXPECT_GT(huge, 0.001_d);
    EXPECT_LT(-huge, -0.001_d);
}

TEST(Decimal, ReadsAndWritesText) {
    EXPECT_EQ(Decimal::parse(u" -.50 "), -0.5_d);
    for (const QString text : {"", "-", ".", "1.2.3", "1,000", "12箱", "1e3"})
        EXPECT_EQ(Decimal::parse(text), std::nullopt) << text.toStdString();
    // leading reads the number in front and passes over what follows, where parse refuses the
    // similar "12箱".
    EXPECT_EQ(Decimal::leading(u" 12.5箱"), 12.5_d);
    EXPECT_EQ((100.500_d).toString(), "100.5");
    // A number that rounds to zero loses its minus sign.
    EXPECT_EQ((-0.004_d).toFixed(2), "0.00");
    EXPECT_EQ((-1234567.895_d).toGrouped(2), "-1,234,567.90");
    EXPECT_EQ((123_d).toGrouped(1), "123.0");
    EXPECT_EQ(fixedWidth(1.5_d, 6, 2), "  1.50");
    // A number wider than the field is written whole, not cut.
    EXPECT_EQ(fixedWidth(12345, 3), "12345");
    EXPECT_EQ(zeroFilled(7, 4), "0007");
}

TEST(Decimal, FifteenDigitsSurviveADouble) {
    QRandomGenerator random(1);
    for (int i = 0; i < 20'000; ++i) {
        const qint64 units = random.bounded(qint64(-999'999'999'999'999), qint64(999'999'999'999'999));
        // The shift of 0 to 44 bits spreads the sizes, so that short numbers turn up as well as
        // those of fifteen digits.
        const Decimal number = Decimal::scaled(units >> random.bounded(45), random.bounded(25));
        ASSERT_EQ(Decimal::fromDouble(number.toDouble()), number);
    }
    // In doubles the sum is 0.30000000000000004. fromDouble must drop that tail, which lies beyond
    // the fifteenth digit.
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2), 0.3_d);
    EXPECT_EQ(Decimal::fromDouble(1e20), 100000000000000000000_d);
    EXPECT_EQ(Decimal::fromDouble(1e-300), 0);
    // The fewest of 0, 2, 4 or 6 decimals that hold a stored number are its scale, as it prints.
    const std::pair<double, int> scales[] = {{5, 0},         {-97.5, 2},      {0.125, 4}, {1.000001, 6},
                                             {1.0000001, 7}, {2e9 + 0.25, 2}, {0.1, 2}};
    // -97.5 would do with one decimal but gets 2, the next in the series, and 1.0000001 needs more
    // than 6 and gets its own 7.
    for (const auto& [number, scale] : scales)
        EXPECT_EQ(Decimal::fromDouble(number).scale(), scale) << number;
}

// The first digit is 1 to 9 and at most 37 follow, so the number is not zero and has no more than
// 38 digits, with 0 to 38 of them decimals.
Decimal randomNumber(QRandomGenerator& random) {
    __int128 units = random.bounded(1, 10);
    for (int digits = random.bounded(38); digits > 0; --digits)
        units = units * 10 + random.bounded(10);
    return Decimal::scaled(random.bounded(2) ? units : -units, random.bounded(39));
}

TEST(Decimal, ProductsQuotientsAndRemaindersAgreeWithPython) {
    // An input line is operand, operation, operand, our result; for "round" the second operand is
    // the number of decimals. The expected value keeps 38 significant digits, but at most 18
    // decimals in a quotient and 38 otherwise. For 1/3, adjusted() is -1, so the last place is
    // max(-38, -18) = -18. ROUND_HALF_UP in Python takes ties away from zero, as rounded does.
    const QString script = R"(
import decimal, operator, sys
decimal.setcontext(decimal.Context(prec=200, rounding=decimal.ROUND_HALF_UP))
for line in sys.stdin:
    a, name, b, ours = line.split()
    if name == "round":
        exact = decimal.Decimal(a).quantize(decimal.Decimal(1).scaleb(-int(b)))
    else:
        exact = getattr(operator, name)(decimal.Decimal(a), decimal.Decimal(b))
    last = max(exact.adjusted() - 37, -18 if name == "truediv" else -38)
    expected = exact.quantize(decimal.Decimal(1).scaleb(last))
    if (ours == "overflow") != (abs(expected) >= 10**38) or ours != "overflow" and decimal.Decimal(ours) != expected:
        print(line, expected)
)";
    const std::pair<QString, std::function<Decimal(Decimal, Decimal)>> operations[] = {
        {"mul", std::multiplies()}, {"truediv", std::divides()}, {"mod", std::modulus()}};
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script});
    const auto ask = [&](const Decimal& a, const QString& name, const Decimal& b, const auto& operation) {
        QString result;
        try {
            // The divisors from randomNumber are not zero, so an Error here stands for an
            // overflow, and the script checks that the true result is indeed 10^38 or more.
            result = operation(a, b).toString();
        } catch (const Error&) {
            result = "overflow";
        }
        python.write(QStringList{a.toString(), name, b.toString(), result + u'\n'}.join(u' ').toLatin1());
    };
    QRandomGenerator random(2);
    for (int i = 0; i < 5000; ++i) {
        const Decimal a = randomNumber(random);
        const Decimal b = randomNumber(random);
        for (const auto& [name, operation] : operations)
            ask(a, name, b, operation);
    }
    // Figures of up to 19 digits and 18 decimals, which sum, multiply and round exactly, around the edge of 64 bits
    // too.
    const std::pair<QString, std::function<Decimal(Decimal, Decimal)>> exact[] = {
        {"add", std::plus()},
        {"sub", std::minus()},
        {"mul", std::multiplies()},
        {"round", [](const Decimal& a, const Decimal& b) { return a.rounded(int(b.toInt())); }}};
    constexpr qint64 edge = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5000; ++i) {
        const auto figure = [&] {
            // One figure in ten starts within two of the largest qint64, and one in twenty then
            // gets 2 added, which puts it between that limit and two past it. The others are
            // shifted by up to 62 bits to vary their length.
            const qint64 units = i % 10 == 0 ? edge - random.bounded(3) : random.bounded(edge) >> random.bounded(63);
            const __int128 beyond = i % 20 == 0 ? __int128(units) + 2 : units;
            return Decimal::scaled(random.bounded(2) ? beyond : -beyond, random.bounded(19));
        };
        const Decimal a = figure(), b = figure();
        // For "round" the second operand is a count of decimals from 0 to 7 in place of the figure
        // b.
        for (const auto& [name, operation] : exact)
            ask(a, name, name == "round" ? Decimal(random.bounded(8)) : b, operation);
    }
    // The script reads until its input ends, so without closing the channel the wait below would
    // run out.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished());
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(python.readAll().left(1000).toStdString(), "");
}

} // namespace
} // namespace qnvex
