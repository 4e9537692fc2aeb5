#pragma once

// The prices of goods at a customer's counter: those at which they were last placed there.

#include "platform/store/store.h"

#include <map>

namespace qnvex::salesdocs {

/// Of each customer and goods among the placement lines that `wanted` admits, the last placed (the latest day, and
/// the last saved of a day), with its `saleprice2`, `discrate` and `saleprice`.
std::map<std::pair<QString, QString>, Row> lastPlacements(Store& store, const Condition& wanted);

} // namespace qnvex::salesdocs
