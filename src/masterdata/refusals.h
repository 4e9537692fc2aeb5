#pragma once

#include "core/session/refusals.h"

// What the masters and the areas above them repeat when they refuse.

namespace qnvex::refusals {

/// Goods that no warehouse holds, asked for their stock per warehouse.
inline constexpr auto noStockByWarehouse = "無分倉庫存";

} // namespace qnvex::refusals
