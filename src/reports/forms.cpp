#include "reports/forms.h"

#include "reports/sales_details/sales_details.h"
#include "reports/sales_queries/sales_queries.h"

namespace qnvex::reports {

void registerForms(FormRegistry& forms) {
    registerSalesDetails(forms);
    registerSalesQueries(forms);
}

} // namespace qnvex::reports
