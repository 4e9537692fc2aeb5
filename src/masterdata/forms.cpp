#include "masterdata/forms.h"

#include "masterdata/expenses/expenses.h"

namespace qnvex::masterdata {

void registerForms(FormRegistry& forms) {
    registerExpenseClaims(forms);
    registerExpenseReports(forms);
}

} // namespace qnvex::masterdata
