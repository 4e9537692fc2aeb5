#pragma once

// The sales of goods: their lines goods by goods or by category, and their totals per customer, day and price.

#include "framework/forms.h"

namespace qnvex::reports {

void registerGoodsSales(FormRegistry& forms);

/// The lines, and the totals.
void registerGoodsDetails(FormRegistry& forms);
void registerGoodsTotals(FormRegistry& forms);

} // namespace qnvex::reports
