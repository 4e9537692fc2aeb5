#include "accounts/forms.h"

#include "accounts/cheques/cheques.h"
#include "accounts/receivable_reports/period_reports.h"
#include "accounts/write_offs/write_off_form.h"

namespace qnvex::accounts {

void registerForms(FormRegistry& forms) {
    registerWriteOffForm(forms);
    registerWriteOffDialogs(forms);
    registerWriteOffPrint(forms);
    registerPeriodReports(forms);
    cheques::registerChequeForms(forms);
    cheques::registerChequeSearches(forms);
    cheques::registerCashingForms(forms);
    cheques::registerCollectionPrint(forms);
}

} // namespace qnvex::accounts
