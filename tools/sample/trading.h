#pragma once

#include "sample/masters.h"

namespace qnvex::sample {

/// Buys, sells, takes back and collects day by day until today, saving each document as its form would.
void doBusiness(Session& session, const Size& size, const Masters& masters, Dice& dice);

} // namespace qnvex::sample
