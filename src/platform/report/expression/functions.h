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

/// The operators and the functions that need nothing but their arguments.
Functions standardFunctions(DateStyle dateStyle);

/// How a value prints when nothing else is asked for.
QString plainText(const Value& value, DateStyle dateStyle);
/// A value that stands for a count of decimals, held to what can be printed.
int decimalsOf(const Value& value);

} // namespace qnvex::report
