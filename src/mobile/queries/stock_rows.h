#pragma once

// What the two stock queries share: how they show a goods item and its stock, and the conditions both hold.

#include "platform/store/work_table.h"

namespace qnvex::mobile {

/// The name followed by the specification.
inline constexpr auto namespec = textColumn("namespec", 196);

// The conditions, under the names by which their windows hand them back.
inline constexpr auto kindList = textColumn("txtkindlist", 250);
inline constexpr auto supplierList = textColumn("txtsuplist", 250);
inline constexpr auto placeList = textColumn("txtplacelist", 250);
inline constexpr auto unitChoice = textColumn("txtunit", 1);
inline constexpr auto omitZero = logicalColumn("chkbox1");
inline constexpr auto omitStopped = logicalColumn("chkbox2");

/// The rows with `namespec`, and with their `quantity` in the chosen unit ("1" the large, "2" the middle, otherwise
/// the base unit) beside that unit's name in `unit`. A unit without a factor shows 0.
WorkTable shownInUnit(const WorkTable& rows, const QString& unit);

} // namespace qnvex::mobile
