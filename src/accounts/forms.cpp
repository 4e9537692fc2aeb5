#include "accounts/forms.h"

#include "accounts/statement_forms/statement_forms.h"
#include "accounts/statements/statements.h"

namespace qnvex::accounts {

void registerForms(FormRegistry& forms) {
    registerStatements(forms);
    registerStatementForms(forms);
}

} // namespace qnvex::accounts
