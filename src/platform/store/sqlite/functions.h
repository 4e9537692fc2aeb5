#pragma once

// What we teach SQLite: Big5 order and exact numbers.

#include "platform/store/term.h"

#include <exception>

struct sqlite3;
struct sqlite3_value;

namespace qnvex {

/// Registers the collation and the functions that Connection describes, and returns SQLite's result code.
/// An exception cannot pass through SQLite: it fails the statement and is left in `failure`.
int registerFunctions(sqlite3* database, std::exception_ptr& failure);

/// The call that fits a computed value to a column.
Sql fitCall(const ColumnDef& column, const Term& term);

Value valueOf(sqlite3_value* value);
/// The number as one of SQLite's integers, if it is one.
std::optional<qint64> wholeOf(const Decimal& number);

} // namespace qnvex
