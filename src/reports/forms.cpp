#include "reports/forms.h"

#include "reports/customer_analysis/customer_analysis.h"
#include "reports/sales_details/sales_details.h"

namespace qnvex::reports {

void registerForms(FormRegistry& forms) {
    registerSalesDetails(forms);
    registerCustomerAnalysis(forms);
}

} // namespace qnvex::reports
