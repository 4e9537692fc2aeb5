#pragma once

#include "sample/masters.h"

namespace qnvex::sample {

/// The shop-front menus of the ordering screen: a few goods of the firm as a noodle shop and its drinks, with sizes, a
/// flavour group and a set meal.
void addShopFront(Session& session, const Masters& masters);

} // namespace qnvex::sample
