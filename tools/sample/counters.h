#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// Goods placed at two customers' counters, from the goods that a warehouse holds most of, one placement with an
/// accessory issued with them, some of them taken back and the other counter counted; the month's end counts them.
/// Made once the business has filled the warehouses.
void addCounterPlacements(Session& session);
/// Two of the first placed goods sold off their counter today, with the sales slip that bills them, to be invoiced.
void addCounterSales(Session& session);
/// Goods moved from one customer's counter to the other's by a distribution that was turned, and another waiting.
void addCounterDistributions(Session& session);

} // namespace qnvex::sample
