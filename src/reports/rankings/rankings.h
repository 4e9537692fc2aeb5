#pragma once

// The rankings of customers, goods, suppliers and salespersons, each as a list or a chart, and the salespersons'
// orders.

#include "framework/forms.h"

namespace qnvex::reports {

void registerRankings(FormRegistry& forms);

// Their parts.
void registerSalesRankings(FormRegistry& forms);
void registerPurchaseRankings(FormRegistry& forms);
void registerSalespersonReports(FormRegistry& forms);

} // namespace qnvex::reports
