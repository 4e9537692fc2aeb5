#include "reports/forms.h"

#include "reports/profit/profit_reports.h"
#include "reports/sales_details/sales_details.h"

namespace qnvex::reports {

void registerForms(FormRegistry& forms) {
    registerSalesDetails(forms);
    registerProfitReports(forms);
}

} // namespace qnvex::reports
