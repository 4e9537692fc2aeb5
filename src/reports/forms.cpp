#include "reports/forms.h"

#include "reports/rankings/rankings.h"
#include "reports/sales_details/sales_details.h"

namespace qnvex::reports {

void registerForms(FormRegistry& forms) {
    registerSalesDetails(forms);
    registerRankings(forms);
}

} // namespace qnvex::reports
