/*
 * Gathers the registrations of the invoice forms in one call, so that windows which forms open by
 * name, such as the book picker that the workstation's choice uses, stand in the same registry.
 */
#include "invoices/forms.h"

#include "invoices/allowances/allowances.h"
#include "invoices/books/forms.h"
#include "invoices/issue/issue_form.h"
#include "invoices/period_list/period_list.h"
#include "invoices/register/forms.h"

namespace qnvex::invoices {

void registerForms(FormRegistry& forms) {
    registerBooks(forms);
    registerBookChoices(forms);
    registerHandlers(forms);
    registerVoids(forms);
    registerIssuedInvoices(forms);
    registerIssue(forms);
    registerBatchIssue(forms);
    registerPeriodList(forms);
    registerUninvoicedList(forms);
    registerIssuedList(forms);
    registerDuplicateList(forms);
    registerNumberStatus(forms);
    registerAllowances(forms);
}

} // namespace qnvex::invoices
