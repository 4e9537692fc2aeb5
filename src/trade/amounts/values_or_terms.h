#pragma once

// The words in which a rule of figures is written once for both kinds of arithmetic: values (Decimal, bool), worked
// out by the program, and terms of a question to the store (Term, Condition), which a store that adds up many lines
// works out for each of them. A choice between values works out only the side chosen.

#include "platform/store/term.h"
#include "platform/values/decimal.h"

namespace qnvex::trade {

inline Decimal chosen(bool when, const auto& then, const auto& otherwise) {
    return when ? Decimal(then()) : Decimal(otherwise());
}
inline Term chosen(const Condition& when, const auto& then, const auto& otherwise) {
    return sql::choose(when, then(), otherwise());
}

template <class Truth>
Truth always();
template <>
inline bool always<bool>() {
    return true;
}
template <>
inline Condition always<Condition>() {
    return Condition();
}

template <class Truth>
Truth never();
template <>
inline bool never<bool>() {
    return false;
}
template <>
inline Condition never<Condition>() {
    return Condition::never();
}

inline bool isZero(const Decimal& number) {
    return number.isZero();
}
inline Condition isZero(const Term& number) {
    return number == 0;
}

inline Decimal roundedTo(const Decimal& number, int decimals) {
    return number.rounded(decimals);
}
inline Term roundedTo(const Term& number, int decimals) {
    return sql::round(number, decimals);
}

} // namespace qnvex::trade
