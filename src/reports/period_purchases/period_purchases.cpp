/*
 * Hands the registry five form names, each with the function that makes its report kind, passed
 * here without being called.
 */
#include "reports/period_purchases/period_purchases.h"

#include "reports/period_purchases/kinds.h"

namespace qnvex::reports {

void registerPeriodPurchases(FormRegistry& forms) {
    forms.add("pdayprepo", requestsReport);
    forms.add("pcasedaypr", projectRequestsReport);
    forms.add("ptdayi", purchasesReport);
    forms.add("ptinstock", receiptsReport);
    forms.add("pdaysgold", forecastReport);
}

} // namespace qnvex::reports
