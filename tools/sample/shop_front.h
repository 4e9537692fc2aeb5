#pragma once

#include "sample/masters.h"

namespace qnvex::sample {

/// The shop-front menus of the ordering screen: a noodle shop's own goods and drinks, with sizes, a flavour group and a
/// set meal, sold from the first warehouse.
void addShopFront(Session& session);

} // namespace qnvex::sample
