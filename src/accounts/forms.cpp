#include "accounts/forms.h"

#include "accounts/receivable_reports/aging.h"
#include "accounts/receivable_reports/envelopes.h"
#include "accounts/receivable_reports/summary.h"

namespace qnvex::accounts {

void registerForms(FormRegistry& forms) {
    registerSummary(forms);
    registerAging(forms);
    registerEnvelopes(forms);
}

} // namespace qnvex::accounts
