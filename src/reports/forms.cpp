#include "reports/forms.h"

#include "reports/sales_details/sales_details.h"
#include "reports/salespeople/salespeople.h"

namespace qnvex::reports {

void registerForms(FormRegistry& forms) {
    registerSalesDetails(forms);
    registerSalespeople(forms);
}

} // namespace qnvex::reports
