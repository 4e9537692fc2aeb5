#pragma once

#include "platform/values/value.h"

#include <functional>
#include <map>
#include <span>

namespace qnvex::report {

using Arguments = std::span<const Value>;

struct Function {
    static constexpr int many = 99;

    int fewestArguments;
    int mostArguments;
    std::function<Value(Arguments)> call;
};

/// By lower-case name.
using Functions = std::map<QString, Function>;

/// The functions that choose among their arguments, for `count` arguments of which `argument(index)` works out one
/// when asked: the others need not be worked out.
/// `if` and `iif`: pairs of a condition and its result, then perhaps the result when none holds.
template <class Argument>
Value firstThatHolds(size_t count, const Argument& argument) {
    size_t index = 0;
    for (; index + 1 < count; index += 2)
        if (!argument(index).isBlank())
            return argument(index + 1);
    return index < count ? argument(index) : Value();
}
/// `either`: the first that is not blank, or else the last.
template <class Argument>
Value firstNotBlank(size_t count, const Argument& argument) {
    for (size_t index = 0; index + 1 < count; ++index)
        if (Value value = argument(index); !value.isBlank())
            return value;
    return argument(count - 1);
}

/// The operators and the functions that need nothing but their arguments.
Functions standardFunctions(DateStyle dateStyle);

/// How a value prints when nothing else is asked for.
QString plainText(const Value& value, DateStyle dateStyle);
/// A value that stands for a count of decimals, held to what can be printed.
int decimalsOf(const Value& value);

} // namespace qnvex::report
