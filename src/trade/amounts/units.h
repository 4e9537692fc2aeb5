#pragma once

// A line's quantity is in the goods' base unit. It may also be counted in large and middle packages (`pqty1`, `pqty2`,
// loose `pqty4`), in a sales unit (`wtradeqty`) and as a sub-quantity (`subqty`). `item` is the row of `goods`.

#include "core/session/session.h"

namespace qnvex::trade {

/// Derives the sales quantity and the sub-quantity, each while it is 0 and its setting (2:395, 2:396) names a unit.
void convertQuantity(const Session& session, Row& line, const Row& item);
/// Likewise the price of a sales unit.
void convertPrice(const Session& session, Row& line);

/// At save: a unit that the settings do not use repeats the base unit. On a deduction line both always do.
void mirrorUnusedUnits(const Settings& settings, Row& line);

} // namespace qnvex::trade
