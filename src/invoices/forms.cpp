#include "invoices/forms.h"

#include "invoices/issue/issue_form.h"

namespace qnvex::invoices {

void registerForms(FormRegistry& forms) {
    registerIssue(forms);
}

} // namespace qnvex::invoices
