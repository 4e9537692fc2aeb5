#include "salesdocs/forms.h"

#include "salesdocs/orders/order_form.h"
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
    registerOrderForm(forms);
}

} // namespace qnvex::salesdocs
