#pragma once

#include "sample/masters.h"

namespace qnvex::sample {

/// A few goods lent to the first customer as samples these last days, and part of them brought back.
void lendAndTakeBack(Session& session, const Masters& masters);
/// A unit that each of the second and third customers brought back these last days, exchanged for one of other goods
/// from the same warehouse.
void exchangeGoods(Session& session, const Masters& masters);

} // namespace qnvex::sample
