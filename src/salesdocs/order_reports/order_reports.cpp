/*
 * Passes one form registry to four registering functions in turn, so a single call adds them all.
 */
#include "salesdocs/order_reports/reports.h"

namespace qnvex::salesdocs {

void registerOrderReports(FormRegistry& forms) {
    registerQuotationHistory(forms);
    registerOrderLineReports(forms);
    registerGoodsStatus(forms);
    registerPurchaseArrivals(forms);
}

} // namespace qnvex::salesdocs
