#include "accounts/forms.h"

#include "accounts/receivable_reports/period_reports.h"

namespace qnvex::accounts {

void registerForms(FormRegistry& forms) {
    registerPeriodReports(forms);
}

} // namespace qnvex::accounts
