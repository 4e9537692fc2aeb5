#pragma once

#include "platform/values/date.h"
#include "platform/values/decimal.h"

#include <variant>

namespace qnvex {

/// What a column, a variable or an expression holds. A default Value is null.
class Value {
public:
    Value() = default;
    Value(QString text) : held_(std::move(text)) {}
    Value(const char* text) : held_(QString::fromUtf8(text)) {}
    Value(Decimal number) : held_(number) {}
    Value(int number) : held_(Decimal(number)) {}
    Value(qint64 number) : held_(Decimal(number)) {}
    Value(Date date) : held_(date) {}
    Value(DateTime moment) : held_(moment) {}
    template <std::same_as<bool> Bool>
    Value(Bool flag) : held_(flag) {}
    Value(double) = delete;

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(held_);
    }
    bool isNull() const { return is<std::monostate>(); }
    /// Null, empty text, zero, the empty date or false.
    bool isBlank() const;

    /// Conversions never fail: a text gives its leading number or its ISO date, and what has no sense gives a blank.
    /// A flag is "T" or "F", 1 or 0; a text is true when it begins with T, Y or a number other than 0.
    QString toText() const;
    Decimal toDecimal() const;
    Date toDate() const;
    DateTime toDateTime() const;
    bool toBool() const;

    template <class T>
    T to() const {
        if constexpr (std::same_as<T, QString>)
            return toText();
        else if constexpr (std::same_as<T, Decimal>)
            return toDecimal();
        else if constexpr (std::same_as<T, int>)
            return int(toDecimal().toInt());
        else if constexpr (std::same_as<T, Date>)
            return toDate();
        else if constexpr (std::same_as<T, DateTime>)
            return toDateTime();
        else
            return toBool();
    }

    /// Texts are in Big5 order, null sorts first, and values of different types are never equal.
    friend std::strong_ordering operator<=>(const Value& a, const Value& b);
    friend bool operator==(const Value& a, const Value& b) { return a.held_ == b.held_; }

    /// Equal values hash alike: numbers by their value, whatever their decimals.
    size_t hash(size_t seed) const;

private:
    std::variant<std::monostate, QString, Decimal, Date, DateTime, bool> held_;
};

inline size_t qHash(const Value& value, size_t seed = 0) {
    return value.hash(seed);
}

} // namespace qnvex
