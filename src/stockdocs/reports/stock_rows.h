#pragma once

// The stock of each goods item in each warehouse: `stno`, `goodno` and `quantity`, what `goods` says of the item, and
// in `rem` a text that sorts by name. An item that `goods` lacks is listed with blanks, unless `ofGoods`, a test of the
// columns of `goods`, is given.

#include "trade/movements/movements.h"

namespace qnvex::stockdocs {

inline constexpr auto nameOrder = textColumn("rem", 50);

/// As the warehouses' counters have it now. The filter's dates do not apply.
WorkTable storedStock(Session& session, const trade::MovementFilter& filter, const Condition& ofGoods = {});
/// As the documents add up, for each pair that has a movement.
WorkTable recomputedStock(Session& session, const trade::MovementFilter& filter, const Condition& ofGoods = {});

/// Every movement of the filter's period after one opening row for each goods item and warehouse, by goods, date and
/// number. The rows have the columns of `trade::moved` and of a sales line, and `ctmname`.
WorkTable movementsWithOpenings(Session& session, const trade::MovementFilter& filter);

} // namespace qnvex::stockdocs
