/*
 * Builds the table of functions that expressions call by name, operators included under their
 * signs. Each entry pairs the fewest and most arguments with the code that computes the result.
 * That code indexes its arguments directly, so their number has to be checked before a call. The
 * date style is fixed when the table is built and shapes every value that is turned into text.
 * Null stands for a missing result and passes through most of the arithmetic, while a blank value
 * counts as false.
 */
#include "platform/report/expression/functions.h"

#include "platform/values/big5.h"

namespace qnvex::report {
namespace {

constexpr int many = Function::many;

bool isDay(const Value& value) {
    return value.is<Date>() || value.is<DateTime>();
}

/// A width or a position.
int count(const Value& value) {
    // Negative values become 0 and large ones 10000, which also bounds how far repeat and padl can
    // stretch a text.
    return int(std::clamp<qint64>(value.toDecimal().toInt(), 0, 10000));
}

// The type of either side decides for both. A number makes both numbers, so a text is compared by
// its numeric value. Failing that, a date reduces both to days, so a date equals any time on that
// day. Two times are compared in full.
std::strong_ordering compare(const Value& a, const Value& b) {
    if (a.is<Decimal>() || b.is<Decimal>())
        return a.toDecimal() <=> b.toDecimal();
    if (a.is<Date>() || b.is<Date>())
        return a.toDate() <=> b.toDate();
    return a <=> b;
}

// The test sees only the order, so all six operators agree with compare on what is equal.
Function comparison(bool (*holds)(std::partial_ordering)) {
    return {2, 2, [holds](Arguments a) { return holds(compare(a[0], a[1])); }};
}

/// Null, which is what a division by zero gives, carries through arithmetic and prints as a blank.
Function arithmetic(int fewest, int most, std::function<Value(const Decimal&, const Decimal&)> compute) {
    // A missing second argument arrives as zero, which is why round with one argument rounds to a
    // whole number.
    return {fewest, most, [compute](Arguments a) {
                if (std::ranges::any_of(a, &Value::isNull))
                    return Value();
                return compute(a[0].toDecimal(), a.size() > 1 ? a[1].toDecimal() : Decimal());
            }};
}

// A text on either side makes this a joining of texts, even when the other side is null, so that
// test comes before the one for null. Days are added only when the date is on the left, and a time
// of day is dropped.
Value plus(const Value& a, const Value& b, DateStyle style) {
    if (a.is<QString>() || b.is<QString>())
        return QString(plainText(a, style) + plainText(b, style));
    if (a.isNull() || b.isNull())
        return {};
    return isDay(a) ? Value(a.toDate().addDays(b.to<int>())) : Value(a.toDecimal() + b.toDecimal());
}

// Two dates give the days between them: 10 March minus 1 March is 9. A date minus a number goes
// back that many days, and anything else is subtracted as numbers.
Value minus(Arguments a) {
    if (a[0].isNull() || a[1].isNull())
        return {};
    if (!isDay(a[0]))
        return a[0].toDecimal() - a[1].toDecimal();
    return isDay(a[1]) ? Value(a[1].toDate().daysTo(a[0].toDate())) : Value(a[0].toDate().addDays(-a[1].to<int>()));
}

/// The arguments, worked out already, as a function that chooses among them asks for them.
auto given(Arguments a) {
    // Keeps a view of the arguments, not copies of them, so it must not outlive the call it is
    // made in.
    return [a](size_t index) -> const Value& { return a[index]; };
}

Functions logic() {
    // Shared by between, min and max, so they order values just as the comparison operators do.
    // Between includes both of its ends.
    const auto less = [](const Value& a, const Value& b) { return compare(a, b) < 0; };
    return {
        {"=", comparison([](auto order) { return order == 0; })},
        {"<>", comparison([](auto order) { return order != 0; })},
        {"<", comparison([](auto order) { return order < 0; })},
        {"<=", comparison([](auto order) { return order <= 0; })},
        {">", comparison([](auto order) { return order > 0; })},
        {">=", comparison([](auto order) { return order >= 0; })},
        {"and", {2, 2, [](Arguments a) { return !a[0].isBlank() && !a[1].isBlank(); }}},
        {"or", {2, 2, [](Arguments a) { return !a[0].isBlank() || !a[1].isBlank(); }}},
        {"not", {1, 1, [](Arguments a) { return a[0].isBlank(); }}},
        {"empty", {1, 1, [](Arguments a) { return a[0].isBlank(); }}},
        {"if", {2, many, [](Arguments a) { return firstThatHolds(a.size(), given(a)); }}},
        {"iif", {3, 3, [](Arguments a) { return firstThatHolds(a.size(), given(a)); }}},
        {"choose",
         {2, many,
          [](Arguments a) {
              // The first argument is the position itself, so the choices count from 1 without any
              // shift: choose(2, 'a', 'b') gives 'b'. Position 0, a negative one or one past the
              // end gives null.
              const size_t chosen = count(a[0]);
              return chosen >= 1 && chosen < a.size() ? a[chosen] : Value();
          }}},
        {"either", {2, many, [](Arguments a) { return firstNotBlank(a.size(), given(a)); }}},
        {"between", {3, 3, [=](Arguments a) { return !less(a[0], a[1]) && !less(a[2], a[0]); }}},
        {"inlist",
         {2, many,
          [](Arguments a) {
              // The first argument is what is looked for, so the search starts at the second. By
              // the rules of compare, a number can match a text here.
              return std::ranges::any_of(a.subspan(1), [&](const Value& b) { return compare(a[0], b) == 0; });
          }}},
        {"min", {2, many, [=](Arguments a) { return std::ranges::min(a, less); }}},
        {"max", {2, many, [=](Arguments a) { return std::ranges::max(a, less); }}},
    };
}

Functions numbers(DateStyle style) {
    // Serves both % and mod. As with division, a zero divisor gives null instead of a number.
    const Function remainder = arithmetic(2, 2, [](auto a, auto b) { return b.isZero() ? Value() : Value(a % b); });
    // All entries but +, - and val are built by arithmetic and so return null for a null argument.
    // The first two test for null themselves, and val turns its argument into a number whatever it
    // is.
    return {
        {"+", {2, 2, [=](Arguments a) { return plus(a[0], a[1], style); }}},
        {"-", {2, 2, minus}},
        {"*", arithmetic(2, 2, [](auto a, auto b) { return a * b; })},
        {"/", arithmetic(2, 2, [](auto a, auto b) { return b.isZero() ? Value() : Value(a / b); })},
        {"%", remainder},
        {"mod", remainder},
        {"round", arithmetic(1, 2, [](auto a, auto decimals) { return a.rounded(decimalsOf(decimals)); })},
        {"int", arithmetic(1, 1, [](auto a, auto) { return a.truncated(); })},
        {"floor", arithmetic(1, 1, [](auto a, auto) { return a.floor(); })},
        {"ceiling", arithmetic(1, 1, [](auto a, auto) { return a.ceil(); })},
        {"abs", arithmetic(1, 1, [](auto a, auto) { return a.abs(); })},
        {"commas", arithmetic(1, 2, [](auto a, auto decimals) { return a.toGrouped(decimalsOf(decimals)); })},
        {"val", {1, 1, [](Arguments a) { return a[0].toDecimal(); }}},
    };
}

Functions texts(DateStyle style) {
    // Hands over the first argument as it would be printed, so a number or a date can be trimmed
    // or cut like a text. The others are passed on as values.
    const auto ofText = [=](int fewest, int most, auto compute) {
        return Function{fewest, most, [=](Arguments a) -> Value { return compute(plainText(a[0], style), a); }};
    };
    // Empty parts are dropped before joining, so no separator is doubled or left at an end:
    // join('A', '', 'B') gives "A B".
    const auto joined = [=](const QString& separator) {
        return Function{1, many, [=](Arguments a) {
                            QStringList parts;
                            for (const Value& value : a)
                                parts << plainText(value, style);
                            parts.removeAll(QString());
                            return Value(parts.join(separator));
                        }};
    };
    return {
        {"text", joined("")},
        {"join", joined(" ")},
        {"lines", joined("\n")},
        {"trim", ofText(1, 1, [](QString text, Arguments) { return text.trimmed(); })},
        {"upper", ofText(1, 1, [](QString text, Arguments) { return text.toUpper(); })},
        {"lower", ofText(1, 1, [](QString text, Arguments) { return text.toLower(); })},
        {"len", ofText(1, 1, [](QString text, Arguments) { return big5::width(text); })},
        {"left", ofText(2, 2, [](QString text, Arguments a) { return big5::left(text, count(a[1])); })},
        {"right", ofText(2, 2,
                         [](QString text, Arguments a) {
                             // Positions are counted in Big5 width, not in characters. For a width
                             // of 10 and a count of 4 the piece starts at 6. A count beyond the
                             // width starts at 0 and takes the whole text.
                             return big5::mid(text, std::max(big5::width(text) - count(a[1]), 0), count(a[1]));
                         })},
        {"substr", ofText(2, 3,
                          [](QString text, Arguments a) {
                              // Positions count from 1, and 0 is treated as 1. Without a length,
                              // the full width is enough to reach the end from any start.
                              return big5::mid(text, std::max(count(a[1]) - 1, 0),
                                               a.size() > 2 ? count(a[2]) : big5::width(text));
                          })},
        {"contains", ofText(2, 2, [](QString text, Arguments a) { return text.contains(a[1].toText()); })},
        {"replace", ofText(3, 3, [](QString text, Arguments a) { return text.replace(a[1].toText(), a[2].toText()); })},
        {"repeat", ofText(2, 2, [](QString text, Arguments a) { return text.repeated(count(a[1])); })},
        {"padl", ofText(2, 3,
                        [](QString text, Arguments a) {
                            // Only the first character of the third argument fills. The blank
                            // added to it gives front something to return when that argument is
                            // empty.
                            return big5::padLeft(text, count(a[1]),
                                                 a.size() > 2 ? (a[2].toText() + ' ').front() : u' ');
                        })},
    };
}

Functions dates() {
    // An empty date gives null before compute runs, so none of the functions built on it has to
    // deal with one.
    const auto ofDay = [](int arguments, auto compute) {
        return Function{arguments, arguments, [=](Arguments a) {
                            return a[0].toDate().isEmpty() ? Value() : Value(compute(a[0].toDate(), a));
                        }};
    };
    // The era year is the year less 1911, so 2024 gives 113. The parts given to date pass through
    // count, so a negative one arrives as 0.
    return {
        {"year", ofDay(1, [](Date day, Arguments) { return day.year(); })},
        {"erayear", ofDay(1, [](Date day, Arguments) { return day.year() - 1911; })},
        {"month", ofDay(1, [](Date day, Arguments) { return day.month(); })},
        {"day", ofDay(1, [](Date day, Arguments) { return day.day(); })},
        {"dtos", ofDay(1, [](Date day, Arguments) { return day.toDigits(); })},
        {"addmonths", ofDay(2, [](Date day, Arguments a) { return day.addMonths(a[1].to<int>()); })},
        {"date", {3, 3, [](Arguments a) { return Date(count(a[0]), count(a[1]), count(a[2])); }}},
    };
}

} // namespace

// The four groups have no name in common, so the order of merging does not matter. New names must
// be in lower case, as the parser lowers every name it reads.
Functions standardFunctions(DateStyle dateStyle) {
    Functions all = logic();
    all.merge(numbers(dateStyle));
    all.merge(texts(dateStyle));
    all.merge(dates());
    return all;
}

// Numbers are rounded to six decimals, so a third prints as 0.333333. False prints as nothing,
// which lets joined leave it out.
QString plainText(const Value& value, DateStyle dateStyle) {
    if (value.is<Date>())
        return value.toDate().toString(dateStyle);
    if (value.is<DateTime>())
        return value.toDateTime().toString(dateStyle);
    if (value.is<Decimal>())
        return value.toDecimal().rounded(6).toString();
    if (value.is<bool>())
        return value.toBool() ? "是" : "";
    return value.toText();
}

// Keeps the number of decimals between 0 and 12: -2 becomes 0 and 20 becomes 12.
int decimalsOf(const Value& value) {
    return std::min(count(value), 12);
}

} // namespace qnvex::report
