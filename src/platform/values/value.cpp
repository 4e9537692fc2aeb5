#include "platform/values/value.h"

#include "platform/values/big5.h"

namespace qnvex {

bool Value::isBlank() const {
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
    return !toDecimal().isZero();
}

std::strong_ordering operator<=>(const Value& a, const Value& b) {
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
