#include "accounts/forms.h"

#include "accounts/statement_forms/statement_forms.h"

namespace qnvex::accounts {

void registerForms(FormRegistry& forms) {
    registerStatementForms(forms);
}

} // namespace qnvex::accounts
