/*
 * Enters the forms of receivables and payables in the program's registry, by passing that one
 * registry to the registering function of each group in turn.
 */
#include "accounts/forms.h"

#include "accounts/advances/advances.h"
#include "accounts/cheque_reports/cheque_reports.h"
#include "accounts/cheques/cheques.h"
#include "accounts/collection_reports/collection_reports.h"
#include "accounts/receipt_queries/receipt_queries.h"
#include "accounts/receivable_reports/aging.h"
#include "accounts/receivable_reports/envelopes.h"
#include "accounts/receivable_reports/period_reports.h"
#include "accounts/receivable_reports/summary.h"
#include "accounts/statement_forms/statement_forms.h"
#include "accounts/statements/statements.h"
#include "accounts/supplier_statements/supplier_statements.h"
#include "accounts/write_offs/write_off_form.h"

namespace qnvex::accounts {

// Nothing is kept or checked here; each function called adds its own forms under their names. A
// new group needs its header included above and its call in this list, or its forms are not
// registered from here.
void registerForms(FormRegistry& forms) {
    registerWriteOffForm(forms);
    registerWriteOffDialogs(forms);
    registerWriteOffPrint(forms);
    registerPeriodReports(forms);
    registerAdvanceForms(forms);
    registerSummary(forms);
    registerAging(forms);
    registerEnvelopes(forms);
    registerCollectionReports(forms);
    registerReceiptQueries(forms);
    registerStatements(forms);
    registerStatementForms(forms);
    registerSupplierStatements(forms);
    registerChequeReports(forms);
    // The four calls from here on go to the nested cheques namespace, hence the qualifier, which
    // the cheque reports just above do without.
    cheques::registerChequeForms(forms);
    cheques::registerChequeSearches(forms);
    cheques::registerCashingForms(forms);
    cheques::registerCollectionPrint(forms);
}

} // namespace qnvex::accounts
