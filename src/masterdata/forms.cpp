#include "masterdata/forms.h"

#include "masterdata/expenses/expenses.h"
#include "masterdata/partners/partners.h"
#include "masterdata/shared/choosers.h"

namespace qnvex::masterdata {

void registerForms(FormRegistry& forms) {
    registerExpenseClaims(forms);
    registerExpenseReports(forms);
    registerChoosers(forms);
    registerPartnerPickers(forms);
}

} // namespace qnvex::masterdata
