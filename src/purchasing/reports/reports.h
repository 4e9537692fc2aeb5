#pragma once

#include "purchasing/forms.h"

namespace qnvex::purchasing {

void registerReceivingReports(FormRegistry& forms);
void registerSlipPrints(FormRegistry& forms);
/// The purchase order's print.
void registerOrderPrints(FormRegistry& forms);
void registerBarcodeLabels(FormRegistry& forms);
/// The reports of purchase orders and the prints of supplier quotations.
void registerPurchaseReports(FormRegistry& forms);
void registerQuotePrints(FormRegistry& forms);
/// Stock against what suppliers still owe and customers are still owed.
void registerGoodsFlowReport(FormRegistry& forms);

} // namespace qnvex::purchasing
