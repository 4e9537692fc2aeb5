/*
 * Enters the customer analyses into the form registry, each under its form name with the function
 * that builds it, and looks up customer names for reports whose totals carry only codes.
 */
#include "reports/customer_analysis/customer_analysis.h"

#include "reports/customer_analysis/kinds.h"
#include "schema/tables/ctm.h"

namespace qnvex::reports {

// Only the range entered under `code` is applied, not the customers' list, so the map may hold
// customers that the report leaves out.
std::map<QString, QString> customerNames(Session& session, const Criteria& criteria, const ColumnDef& code) {
    std::map<QString, QString> names;
    const WorkTable customers = session.store.fetch(
        from(ctm::table).select({ctm::ctmno, ctm::ctmname}).where(criteria.range(code, Term(ctm::ctmno))));
    for (const Row& customer : customers)
        names.emplace(customer[ctm::ctmno], customer[ctm::ctmname]);
    return names;
}

void registerCustomerAnalysis(FormRegistry& forms) {
    forms.add("pyearoc", customerYearReport);
    forms.add("pctmtotc", customerProfitReport);
    forms.add("pctmtot2", twoPeriodReport);
    forms.add("poprofit", slipProfitReport);
    forms.add("pyctmcash", yearlyCollectionsReport);
    forms.add("pctmtot5", fivePeriodCollectionsReport);
    forms.add("potaxtot", customerPeriodReport);
    forms.add("pdaystot", customerOrdersYearReport);
    forms.add("pdob", salesReturnsReport);
}

} // namespace qnvex::reports
