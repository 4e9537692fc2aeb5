/*
 * Passes the one form registry to eight registration functions in turn, so that each period report
 * can enter its own forms there.
 */
#include "accounts/receivable_reports/period_reports.h"

namespace qnvex::accounts {

void registerPeriodReports(FormRegistry& forms) {
    registerStatistics(forms);
    registerPeriodReceivables(forms);
    registerAdvances(forms);
    registerSalespersonReceivables(forms);
    registerExpectedPayments(forms);
    registerYearlyReceivables(forms);
    registerAdvanceUse(forms);
    registerPayablesStatistics(forms);
}

} // namespace qnvex::accounts
