#include "accounts/forms.h"

#include "accounts/cheque_reports/cheque_reports.h"
#include "accounts/receivable_reports/period_reports.h"
#include "accounts/write_offs/write_off_form.h"

namespace qnvex::accounts {

void registerForms(FormRegistry& forms) {
    registerWriteOffForm(forms);
    registerWriteOffDialogs(forms);
    registerWriteOffPrint(forms);
    registerPeriodReports(forms);
    registerChequeReports(forms);
}

} // namespace qnvex::accounts
