/*
 * Converts, compares and hashes whatever one cell of data holds. The conversions ask the variant
 * for each type in turn and end in a blank result, so a type without a branch gives a blank
 * instead of an error. Dates, moments and truth values partly lean on one another: toDate falls
 * back on toDateTime, and toBool on toDecimal. Ordering and hashing both start from the variant's
 * index, which keeps the types apart.
 */
#include "platform/values/value.h"

#include "platform/values/big5.h"

#include <QHash>

namespace qnvex {

bool Value::isBlank() const {
    // Null passes too, since a monostate equals a fresh monostate.
    return std::visit([]<class T>(const T& held) { return held == T(); }, held_);
}

QString Value::toText() const {
    if (const auto* text = std::get_if<QString>(&held_))
        return *text;
    if (const auto* number = std::get_if<Decimal>(&held_))
        return number->toString();
    if (const auto* date = std::get_if<Date>(&held_))
        return date->toIso();
    if (const auto* moment = std::get_if<DateTime>(&held_))
        return moment->toIso();
    if (const auto* flag = std::get_if<bool>(&held_))
        return *flag ? QStringLiteral("T") : QStringLiteral("F");
    return {};
}

Decimal Value::toDecimal() const {
    if (const auto* number = std::get_if<Decimal>(&held_))
        return *number;
    if (const auto* text = std::get_if<QString>(&held_))
        return Decimal::leading(*text);
    if (const auto* flag = std::get_if<bool>(&held_))
        return int(*flag);
    return {};
}

Date Value::toDate() const {
    const auto* date = std::get_if<Date>(&held_);
    // A text goes through toDateTime, so it is read by the same ISO rules whether a date or a
    // moment is wanted.
    return date ? *date : toDateTime().date();
}

DateTime Value::toDateTime() const {
    if (const auto* moment = std::get_if<DateTime>(&held_))
        return *moment;
    if (const auto* date = std::get_if<Date>(&held_))
        return {*date, QTime()};
    if (const auto* text = std::get_if<QString>(&held_))
        return DateTime::fromIso(*text);
    return {};
}

bool Value::toBool() const {
    if (const auto* flag = std::get_if<bool>(&held_))
        return *flag;
    if (const auto* text = std::get_if<QString>(&held_); text && !text->isEmpty())
        if (QStringView(u"TtYy").contains(text->front()))
            return true;
    // Numbers, flags and texts such as "1" are judged here. A date counts as 0 and is therefore
    // false.
    return !toDecimal().isZero();
}

size_t Value::hash(size_t seed) const {
    const Value& value = *this;
    seed = qHashMulti(seed, value.held_.index());
    if (const auto* text = std::get_if<QString>(&value.held_))
        return qHash(*text, seed);
    if (const auto* number = std::get_if<Decimal>(&value.held_)) {
        __int128 units = number->units();
        int scale = number->scale();
        // Trailing decimal zeros are dropped so that equal numbers hash alike: 1.50 is 150 at
        // scale 2 and becomes 15 at scale 1, as 1.5 is. The scale bound also ends the loop for
        // zero, and leaves 100 at scale 0 whole.
        for (; scale > 0 && units % 10 == 0; --scale)
            units /= 10;
        return qHashMulti(seed, quint64(units), quint64(units >> 64), scale);
    }
    if (const auto* date = std::get_if<Date>(&value.held_))
        return qHashMulti(seed, date->year(), date->month(), date->day());
    if (const auto* moment = std::get_if<DateTime>(&value.held_))
        return qHashMulti(seed, moment->date().year(), moment->date().month(), moment->date().day(),
                          moment->time().msecsSinceStartOfDay());
    if (const auto* flag = std::get_if<bool>(&value.held_))
        return qHashMulti(seed, *flag);
    return seed;
}

std::strong_ordering operator<=>(const Value& a, const Value& b) {
    // Different types order by their place in the variant: null, text, number, date, moment, flag.
    // The text "9" thus comes before the number 1. Past this test std::get<T> on b cannot throw.
    if (a.held_.index() != b.held_.index())
        return a.held_.index() <=> b.held_.index();
    return std::visit(
        [&b]<class T>(const T& held) {
            if constexpr (std::same_as<T, QString>)
                return big5::compare(held, std::get<T>(b.held_)) <=> 0;
            else
                return held <=> std::get<T>(b.held_);
        },
        a.held_);
}

} // namespace qnvex
