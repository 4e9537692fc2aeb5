/*
 * Brings the sales, purchase and salesperson rankings into the registry with one call.
 */
#include "reports/rankings/rankings.h"

namespace qnvex::reports {

void registerRankings(FormRegistry& forms) {
    registerSalesRankings(forms);
    registerPurchaseRankings(forms);
    registerSalespersonReports(forms);
}

} // namespace qnvex::reports
