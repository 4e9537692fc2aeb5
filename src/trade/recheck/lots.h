#pragma once

// Lot stock against the warehouses' and against the movements.

#include "trade/movements/movements.h"

namespace qnvex::trade {

/// The columns of the disagreements.
namespace lotcheck {

inline constexpr auto stno = moved::stno;
inline constexpr auto goodno = moved::goodno;
inline constexpr auto lotno = moved::lotno;
/// "庫別" for a warehouse whose lots add up to something else, "批號" for a lot that holds other than its movements.
inline constexpr auto what = textColumn("what", 4);
/// What the lots hold: all of the goods item's in the warehouse, or the one lot's.
inline constexpr auto stored = numberColumn("stored");
/// What it should be: the warehouse's stock, or what the lot's movements add up to.
inline constexpr auto counted = numberColumn("counted");

} // namespace lotcheck

/// Where the lots do not add up to their warehouse's stock, and each lot whose stock is not what its movements add up
/// to, by warehouse, goods and lot. The filter's dates do not apply.
WorkTable lotDisagreements(Session& session, const MovementFilter& filter = {});

/// Rebuilds the lots from the movements, as the posting moves them: each lot takes what its lines moved, the blank lot
/// what moved without one, and a lot row is made where it is missing. A row keeps its dates and price, and one that
/// no line moves holds nothing.
void retotalLots(Session& session);

} // namespace qnvex::trade
