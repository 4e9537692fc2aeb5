/*
 * Gathers the registration of the sales documents' forms, dialogs, queries, prints and reports
 * behind one call. registerForms hands the same FormRegistry to one function after another, and
 * three helpers local to this file bundle the counter documents, counter sales and counter
 * distribution. Nothing is returned and no failure is caught, so an exception from one call leaves
 * the later ones unrun. A new form takes its include above and a call in registerForms or in one
 * of the helpers.
 */
#include "salesdocs/forms.h"
#include "salesdocs/export/export.h"

#include "salesdocs/batch_import/batch_import.h"
#include "salesdocs/cashier/cashier_form.h"
#include "salesdocs/components/components.h"
#include "salesdocs/consignment/consignment.h"
#include "salesdocs/consignment/counter_documents.h"
#include "salesdocs/consignment/distribution.h"
#include "salesdocs/customer_goods/customer_goods.h"
#include "salesdocs/distribution/distribution.h"
#include "salesdocs/order_dialogs/order_dialogs.h"
#include "salesdocs/order_reports/reports.h"
#include "salesdocs/orders/order_form.h"
#include "salesdocs/prints/prints.h"
#include "salesdocs/queries/queries.h"
#include "salesdocs/quotations/quotation_form.h"
#include "salesdocs/returns/return_form.h"
#include "salesdocs/slips/slip_form.h"
#include "salesdocs/touch_ordering/lite_ordering_screen.h"
#include "salesdocs/touch_ordering/ordering_screen.h"
#include "salesdocs/touch_ordering/sales_screen.h"
#include "salesdocs/touch_tables/lite_table_map.h"
#include "salesdocs/touch_tables/table_map.h"

namespace qnvex::salesdocs {
namespace {

// Returns and counts each bring a form, queries and a print; the period lists and stock reports
// are registered once beside them.
void registerCounterDocuments(FormRegistry& forms) {
    registerCounterReturnForm(forms);
    registerCounterReturnQueries(forms);
    registerCounterReturnPrint(forms);
    registerCounterCountForm(forms);
    registerCounterCountQueries(forms);
    registerCounterCountPrint(forms);
    registerCounterPeriodLists(forms);
    registerCounterStockReports(forms);
}

} // namespace

namespace {

// Differs by one letter from registerCounterSaleForm, which it calls first: registerForms has to
// call this plural one, or the queries, print and reports below are left out.
void registerCounterSaleForms(FormRegistry& forms) {
    registerCounterSaleForm(forms);
    registerCounterSaleQueries(forms);
    registerCounterSalePrint(forms);
    registerCounterSaleReport(forms);
    registerConsumerReports(forms);
}

} // namespace

namespace {

// Separate from the registerDistribution calls that end registerForms: neither set stands in for
// the other.
void registerCounterDistributionForms(FormRegistry& forms) {
    registerCounterDistributionForm(forms);
    registerCounterDistributionQueries(forms);
    registerCounterDistributionPrint(forms);
    registerCounterDistributionLists(forms);
}

} // namespace

// The helpers above sit in unnamed namespaces, so this is the one function here that other source
// files can call.
void registerForms(FormRegistry& forms) {
    registerSlipForm(forms);
    registerSalesBatchImport(forms);
    cashier::registerCashierForm(forms);
    touch::registerOrderingScreen(forms);
    touch::registerSalesScreen(forms);
    registerLineDialogs(forms);
    registerSourceDialogs(forms);
    registerSideDialogs(forms);
    registerSalesQueries(forms);
    registerOrderQueries(forms);
    registerQuotationQueries(forms);
    registerSalesPrints(forms);
    registerOrderDialogs(forms);
    registerCustomerGoods(forms);
    registerCustomerGoodsLabels(forms);
    registerUnitDays(forms);
    registerOrderPrints(forms);
    registerQuotationForm(forms);
    registerComponentSheets(forms);
    registerOrderReports(forms);
    registerOrderForm(forms);
    registerReturnForms(forms);
    registerPlacementForm(forms);
    registerPlacementQueries(forms);
    registerPlacementPrint(forms);
    registerCounterDocuments(forms);
    registerCounterSaleForms(forms);
    registerCounterDistributionForms(forms);
    registerExportForms(forms);
    registerExportReports(forms);
    registerReturnDialogs(forms);
    touch_tables::registerTableMap(forms);
    touch_tables::registerLiteTableMap(forms);
    touch::registerLiteOrderingScreen(forms);
    registerDistributionForm(forms);
    registerDistributionQueries(forms);
    registerDistributionReports(forms);
}

} // namespace qnvex::salesdocs
