#pragma once

// The values that go to the server with a statement: as texts, in arrays, written into the statement.

#include "platform/store/term.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace qnvex {

/// The most values of a statement that the server prepares for the connection: as many as the driver, which bound them
/// before they were written in, counted in its 16-bit integer.
constexpr size_t mostBound = 32'767;

/// What the server reads of a value that is not null: everything goes as text, so that no number passes through
/// floating point.
QString textOf(const Value& value);
/// The values of one column, every `step`th from `first`, as the literal of an array: each quoted, with its quotes
/// and backslashes escaped.
QString arrayOf(std::span<const Value> values, size_t first, size_t step);
/// The statement with each of its question marks that stands outside quotes, a parameter, in place of what `named`
/// calls it by its number, from 1.
std::string withParameters(std::string_view text, const std::function<std::string(int parameter)>& named);
/// The statement with each of its parameters written in as a literal: the text of the value as it would be bound,
/// in an escaped string whose quotes and backslashes are doubled, which the server reads alike whatever its settings.
/// A question mark inside a quoted name or text is no parameter.
Sql withValuesWritten(const Sql& sql);

} // namespace qnvex
