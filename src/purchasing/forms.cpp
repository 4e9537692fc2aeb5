#include "purchasing/forms.h"

#include "purchasing/queries/queries.h"
#include "purchasing/reports/reports.h"
#include "purchasing/slips/slip_form.h"

namespace qnvex::purchasing {

void registerForms(FormRegistry& forms) {
    registerSlipForms(forms);
    registerSlipDialogs(forms);
    registerSlipQueries(forms);
    registerSlipPrints(forms);
    registerReceivingReports(forms);
    registerBarcodeLabels(forms);
}

} // namespace qnvex::purchasing
