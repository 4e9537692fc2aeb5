#include "invoices/forms.h"

#include "invoices/period_list/period_list.h"

namespace qnvex::invoices {

void registerForms(FormRegistry& forms) {
    registerPeriodList(forms);
}

} // namespace qnvex::invoices
