#pragma once

// The stock of each goods item in each warehouse: `stno`, `goodno` and `quantity`, what `goods` says of the item, and
// in `rem` a text that sorts by name. An item that `goods` lacks is listed with blanks, unless `ofGoods`, a test of the
// columns of `goods`, is given.

#include "platform/store/row_stream.h"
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

/// The same without the movements that move nothing and the openings at nothing, read a few goods items at a time as
/// the pages are laid out, each part finished by `finish`: for many goods, whose movements are many more than a page
/// needs. Nothing where every goods item's would be read at once, or where no movement and no opening is there.
std::shared_ptr<RowStream> movementsWithOpeningsStream(Session& session, const trade::MovementFilter& filter,
                                                       RowStream::Finish finish);

} // namespace qnvex::stockdocs
