#pragma once

#include "platform/values/value.h"

#include <vector>

namespace qnvex::report {

/// A parsed expression. Names are in lower case, and an operator is a call of the function named by its sign.
struct Expression {
    enum class Form { constant, name, call, lookUp };

    Form form = Form::constant;
    Value constant;
    QString name;                      // of the field, the function, or the table that is looked into
    QString column;                    // that a look-up delivers
    std::vector<Expression> arguments; // of a call; the keys of a look-up

    /// Throws Error for bad syntax.
    static Expression parse(QStringView text);
    static Expression of(Value constant) { return {.constant = std::move(constant)}; }
    static Expression named(const QString& name) { return {.form = Form::name, .name = name.toLower()}; }
    static Expression call(const QString& function, std::vector<Expression> arguments) {
        return {.form = Form::call, .name = function, .arguments = std::move(arguments)};
    }

    friend bool operator==(const Expression&, const Expression&) = default;
};

} // namespace qnvex::report
