#include "salesdocs/forms.h"

#include "salesdocs/order_reports/reports.h"
#include "salesdocs/prints/prints.h"
#include "salesdocs/queries/queries.h"
#include "salesdocs/slips/slip_form.h"

namespace qnvex::salesdocs {

void registerForms(FormRegistry& forms) {
    registerSlipForm(forms);
    registerLineDialogs(forms);
    registerSourceDialogs(forms);
    registerSideDialogs(forms);
    registerSalesQueries(forms);
    registerSalesPrints(forms);
    registerOrderReports(forms);
}

} // namespace qnvex::salesdocs
