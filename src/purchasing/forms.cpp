/*
 * Gathers the registration of the purchasing windows into one call. registerForms passes the same
 * registry to one function per group of forms, queries, prints or reports, and each adds its own
 * entries to it.
 */
#include "purchasing/forms.h"

#include "purchasing/consignment_in/consignment_in.h"
#include "purchasing/forecasts/forecasts.h"
#include "purchasing/orders/order_form.h"
#include "purchasing/queries/queries.h"
#include "purchasing/reports/reports.h"
#include "purchasing/requirements/requirement_form.h"
#include "purchasing/requisitions/requisition_form.h"
#include "purchasing/slips/slip_form.h"
#include "purchasing/supplier_quotes/supplier_quotes.h"

namespace qnvex::purchasing {

void registerForms(FormRegistry& forms) {
    registerSlipForms(forms);
    registerSlipDialogs(forms);
    registerSlipQueries(forms);
    registerSlipPrints(forms);
    registerReceivingReports(forms);
    registerPurchaseReports(forms);
    registerBarcodeLabels(forms);
    registerSupplierQuotes(forms);
    registerSupplierQuoteLists(forms);
    registerPurchaseOrderForm(forms);
    registerOrderQueries(forms);
    registerOrderPrints(forms);
    registerRequirementForm(forms);
    registerRequirementQueries(forms);
    registerRequirementPrints(forms);
    registerRequisitionForm(forms);
    registerRequisitionQueries(forms);
    registerRequisitionPrints(forms);
    // The last three calls add gcrate, gcacc and supgold with their pickers, and the settlement's
    // print. Forms refer to their pickers by these registered names, so a form and its picker
    // belong in the same registry.
    registerRateSheets(forms);
    registerSettlementForm(forms);
    registerForecastForm(forms);
}

} // namespace qnvex::purchasing
