#pragma once

#include "sample/masters.h"

namespace qnvex::sample {

/// Quotes, takes orders, buys, sells, moves and counts stock, invoices, takes back and settles week by week until
/// today, saving each document as its form would.
void doBusiness(Session& session, const Size& size, const Masters& masters, Dice& dice);

} // namespace qnvex::sample
