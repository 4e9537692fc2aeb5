/*
 * Writes decimals and dates through Value's text form, and strings in quotes.
 */
#pragma once

// Lets a failed expectation show our values readably.

#include "platform/values/value.h"

#include <ostream>

// Global like QString, so that argument-dependent lookup finds it.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace qnvex {

inline void PrintTo(const Value& value, std::ostream* out) {
    *out << value.toText().toStdString();
}

inline void PrintTo(const Decimal& number, std::ostream* out) {
    // Wrapping selects the Value overload; the bare number would recurse endlessly.
    PrintTo(Value(number), out);
}

inline void PrintTo(const Date& date, std::ostream* out) {
    PrintTo(Value(date), out);
}

} // namespace qnvex
