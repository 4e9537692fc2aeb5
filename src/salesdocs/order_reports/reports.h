#pragma once

#include "salesdocs/forms.h"

namespace qnvex::salesdocs {

/// The reports of quotations and orders: what was quoted, ordered, delivered, bought for an order and is due.
void registerOrderReports(FormRegistry& forms);

void registerQuotationHistory(FormRegistry& forms);
void registerOrderLineReports(FormRegistry& forms);
void registerGoodsStatus(FormRegistry& forms);
void registerPurchaseArrivals(FormRegistry& forms);

} // namespace qnvex::salesdocs
