#pragma once

// A component calculation: each line is a component of a goods category, and the category's formulas work out the
// line's values from its list price and the values typed. What the lines come to at their list prices is the quoted
// amount, and what they come to at the goods' costs is the total cost.

#include "core/session/session.h"

#include <array>

namespace qnvex::salesdocs {

/// The values `a1` to `a15` of a line, and their formulas `cfun1` to `cfun15`.
inline constexpr int componentValues = 15;

/// The names that a category gives its values, by number from 1 at index 0; blank where it names none.
using ValueNames = std::array<QString, componentValues>;
ValueNames valueNames(Store& store, const QString& category);

/// Gives the line its category's formulas, which the calculation keeps from then on as they were.
void takeFormulas(Store& store, Row& line);

/// What a line comes to, quoted and at cost.
struct ComponentAmounts {
    Decimal quoted;
    Decimal cost;
};

/// Works out each value of the line that has a formula, in order, to the decimals of components, and returns the value
/// of its last formula, or the price where it has none. A formula reads the price as 定價 or `listprice`, the values
/// as `a1` to `a15` and by the category's names of them. Refuses one that cannot be worked out, naming the line and
/// the value.
Decimal workOut(Row& line, const ValueNames& names, int decimals, const Decimal& price);

/// The line worked out at its list price, its values kept, and at the goods' cost by the cost rule, the goods' stock
/// value cost standing in the list price's place.
ComponentAmounts workOutLine(Session& session, Row& line);

} // namespace qnvex::salesdocs
