#pragma once

#include "core/session/session.h"

namespace qnvex::sample {

/// Goods placed at two customers' counters, from the goods that a warehouse holds most of, one placement with an
/// accessory issued with them, some of them taken back and the other counter counted. Made once the business has filled
/// the warehouses.
void addCounterPlacements(Session& session);

} // namespace qnvex::sample
